#pragma once
// The question screen's command table: the captions of its command bar per
// mode and round category, and the keys that run the same commands.
#include "core/contestvalues.h"

#include <QList>
#include <QString>

namespace qs {

namespace command {
inline QString read() { return QStringLiteral("读题"); }
inline QString next() { return QStringLiteral("下一题"); }
inline QString previous() { return QStringLiteral("上一题"); }
inline QString random() { return QStringLiteral("随机"); }
inline QString answer() { return QStringLiteral("答案"); }
inline QString play() { return QStringLiteral("播放"); }
inline QString reset() { return QStringLiteral("复位"); }
inline QString back() { return QStringLiteral("返回"); }
inline QString ready() { return QStringLiteral("预备"); }
inline QString timing() { return QStringLiteral("计时"); }
inline QString pause() { return QStringLiteral("计时暂停"); }
inline QString score() { return QStringLiteral("成绩"); }
inline QString add() { return QStringLiteral("加分"); }
inline QString deduct() { return QStringLiteral("减分"); }
inline QString foul() { return QStringLiteral("违例"); }
} // namespace command

struct BarItem
{
    enum class Kind { Caption, ContestantBox, PointsBox };
    Kind kind = Kind::Caption;
    QString caption;

    friend bool operator==(const BarItem &, const BarItem &) = default;
};

// The command bar of modes "NOT" and "PPT", left to right.
QList<BarItem> questionBarItems(const QString &screenMode, const QString &category);

// The command of a key (Qt::Key), empty for keys without one. Esc is
// "返回".
QString questionCommandForKey(int key);

// The keys of the question screen as the operator's sheet lists them: the
// key's name and its command, read from questionCommandForKey.
struct QuestionKey
{
    QString key;
    QString command;
};
QList<QuestionKey> questionKeyTable();

// Commands that belong to the buzz-in, timing and scoring logic.
bool isControlCommand(const QString &command);

} // namespace qs
