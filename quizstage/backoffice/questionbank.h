#pragma once
// The question bank: the rows of table `question` of one round, as the back
// office lists, adds, modifies, deletes and clears them. Every value is a
// bound parameter.
#include "core/contestvalues.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

struct QuestionFonts
{
    QString name;
    QString size;
    QString color;        // entry number of the editor's colour table, as text
    bool enabled = false; // "是否启用"
};

struct QuestionRecord
{
    qint64 id = 0;        // 0 for a new question
    QString round;        // tx
    QString group;        // xz: "1".."8" for the group categories, else empty
    QString number;       // stno, digits
    QString type;         // "单选题"...
    QString templateCode; // tss: "0".."4" or a typed text
    QString file;         // wenjian
    QString question;     // plain text
    QString answer;       // plain text
    QuestionFonts questionFonts;
    QuestionFonts answerFonts;
};

// The round list of the bank: name and category, in `txno` order.
struct BankRound
{
    QString name;
    int category = 0; // sttx.lb
};

// The question types the editor offers (any typed text is accepted too).
QStringList questionTypes();
// Template captions in code order: "默认题" is "0" ... "PPT题" is "4".
QStringList templateCaptions();
// The code stored for a template caption; another typed text is stored as
// typed.
QString templateCode(const QString &caption);
// The caption of a stored code; empty for a code outside "0".."4" (the
// selector then keeps its default).
QString templateCaption(const QString &code);
// Whether a round of this category lists questions (0..5), and whether its
// questions carry a group (2 and 4).
bool categoryListsQuestions(int category);
bool categoryHasGroups(int category);

// Messages of the question bank.
namespace bankmessages {
inline const QString kGroupEmpty = QStringLiteral("添加试题失败,题组不能为空！请重新添加！");
inline const QString kPostFailed = QStringLiteral("添加试题失败，请重新添加！");
inline const QString kNoRecord = QStringLiteral("无记录！");
inline const QString kConfirmDelete = QStringLiteral("确认删除吗？");
inline const QString kConfirmClear = QStringLiteral("确定要清空所有试题？,选择是清空,否取消");
} // namespace bankmessages

class QuestionBank
{
public:
    explicit QuestionBank(QSqlDatabase db);

    QList<BankRound> rounds(QString *error = nullptr) const;
    std::optional<BankRound> round(const QString &name, QString *error = nullptr) const;
    // The questions of a round ordered by group, then number (list order).
    QList<QuestionRecord> questions(const QString &round, QString *error = nullptr) const;
    // The number "添加" proposes: the last listed question's number + 1, or 1.
    static QString proposedNumber(const QList<QuestionRecord> &list);

    // Appends a question; fails (nothing written) on a database error.
    bool add(const QuestionRecord &question, QString *error = nullptr) const;
    // Rewrites the question with `question.id`.
    bool modify(const QuestionRecord &question, QString *error = nullptr) const;
    bool remove(qint64 id, QString *error = nullptr) const;
    // Deletes every question of the round; the number deleted, -1 on error
    // (then nothing is deleted).
    int clear(const QString &round, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};

} // namespace qs
