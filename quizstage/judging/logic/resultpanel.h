#pragma once
// The lines of the result panel of a scoring round, as the stage shows them
// and the admin tool prints them.
#include "judgeresult.h"
#include "judgingrules.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

namespace resultcaption {
inline QString highest() { return QStringLiteral("最高分"); }
inline QString lowest() { return QStringLiteral("最低分"); }
inline QString average() { return QStringLiteral("平均分"); }
inline QString total() { return QStringLiteral("总分"); }
} // namespace resultcaption

bool isResultCaption(const QString &caption);
// "平均分" or "总分": the result is stored.
bool isStoringCaption(const QString &caption);

struct ResultPanelText
{
    QStringList lines;
    // The judge whose photo shows beside the highest or lowest scores.
    std::optional<int> photoJudge;
    // Which line is the value line (-1: none); it has the value font.
    int valueLine = -1;
};

// "最高分" / "最低分": the caption, then the dropped highest (lowest)
// scores in JudgeScoreFormat, as many as `lineCount` - 1 allows.
ResultPanelText droppedScoresText(const QString &caption, const JudgeResult &result, const JudgingRules &rules, int lineCount);
// "平均分" / "总分": "N号", the group's name, the round, "评委" + caption (only
// with `showCaption`), the value in ScoreFormat.
ResultPanelText resultValueText(const QString &caption, int group, const QString &groupName, const QString &round, double value,
                                const JudgingRules &rules, bool showCaption);
// The value a storing caption stands for.
double resultValue(const QString &caption, const JudgeResult &result);

} // namespace qs
