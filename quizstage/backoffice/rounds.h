#pragma once
// The round list (table `sttx`) as the back office adds, modifies, deletes
// and resets it. A round's questions, items and score rows refer to it by
// name, so a rename carries them along and a delete or reset keeps every
// contestant's total right, each in one transaction. Every value is a bound
// parameter.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qs {

struct RoundRecord
{
    QString number;                         // txno, digits
    QString name;                           // sttx
    QString time = QStringLiteral("01:00"); // dtsj, MM:SS
    QString points = QStringLiteral("10");  // fz, digits
    int category = 0;                       // lb, 0..8
    QString hide = QStringLiteral("消失");  // xs: "消失" or "不消失"
    QString ppt;                            // ppt, a presentation file
    QString ratio = QStringLiteral("1");    // jfb, digits and one point
};

namespace roundmessages {
inline const QString kTimeInvalid = QStringLiteral("时间输入无效！");
inline const QString kRatioFormat = QStringLiteral("请输入正确的格式");
inline const QString kDigitsOnly = QStringLiteral("只能输入数字");
inline const QString kAddFailed = QStringLiteral("添加题型失败，请重新添加！");
inline const QString kModifyFailed = QStringLiteral("修改题型失败，请重新修改！");
inline const QString kHasContent = QStringLiteral("请先删除该类试题!");
inline const QString kNoRecord = QStringLiteral("无记录！");
inline const QString kConfirmDelete = QStringLiteral("确认删除吗？");
inline const QString kNameEmpty = QStringLiteral("环节名称不能为空！");
inline const QString kNameTaken = QStringLiteral("环节名称已存在！");
inline const QString kNoSuchRound = QStringLiteral("没有该环节！");
inline const QString kCategoryLegend1 = QStringLiteral(" 0：抢答；1：选题；2：选组；3：风险；");
inline const QString kCategoryLegend2 = QStringLiteral("4：快答；5：共答；6：评分；7：表决；8：PPT");
} // namespace roundmessages

// "MM:SS" with minutes 0..59 and seconds 0..59, digits only.
bool roundTimeValid(const QString &time);
// Digits with at most one decimal point, at least one digit ("1", "1.5").
bool roundRatioValid(const QString &ratio);
// What the "计分比例" field lets through as typed: digits and points.
bool roundRatioCharAllowed(QChar c);
// The first refusal of a record about to be written (time, ratio, digits,
// name, category), empty when it may be written.
QString roundRecordProblem(const RoundRecord &record);

class RoundStore
{
public:
    explicit RoundStore(QSqlDatabase db);

    // All rounds in txno order.
    QList<RoundRecord> rounds(QString *error = nullptr) const;
    std::optional<RoundRecord> round(const QString &name, QString *error = nullptr) const;
    // The number of questions (categories 0..5 and 8), scoring items (6) or
    // voting items (7) of a round.
    int contentCount(const QString &name, QString *error = nullptr) const;

    // Each returns false with the operator's message in `message` (one of
    // roundmessages) and writes nothing; `error` receives the database's
    // text when there is one.
    bool add(const RoundRecord &record, QString *message, QString *error = nullptr) const;
    // Rewrites the round named `name` (its number stays). A new name is
    // carried to its questions, items and score rows, unless another round
    // still bears the old one.
    bool modify(const QString &name, const RoundRecord &record, QString *message, QString *error = nullptr) const;
    // Deletes an empty round and its score rows and rewrites the totals of
    // the contestants who had them. Refused with kHasContent while the
    // round holds questions or items.
    bool remove(const QString &name, QString *message, QString *error = nullptr) const;
    // A new run of the contest: every question unselected, the score sheet
    // emptied, and each contestant's final-score row and FenShu set to the
    // sheet's total (the base score). Backs the database up first.
    bool reset(QString *message, QString *error = nullptr) const;

private:
    QSqlDatabase m_db;
};

} // namespace qs
