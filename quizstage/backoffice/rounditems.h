#pragma once
// The items of a scoring round (PF_XM) and of a voting round (TP_XM) as
// the back office lists, adds, modifies, deletes and clears them. The rich
// text of an item is kept as UTF-8 Qt HTML, as the stage screens read it.
// Every value is a bound parameter.
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

enum class ItemKind { Scoring, Voting };

struct RoundItem
{
    qint64 rowid = 0;    // 0 for a new item
    QString round;       // TX
    QString number;      // BH, digits
    QString target;      // PFDX: the scored contestant, or the proposed number
    QByteArray document; // RICH_MEMO
    // Voting items only.
    bool multiple = false;                    // TP_LX: "差额投票" when ticked, else "投票表决"
    QStringList options;                      // TP_SZ
    QString scoring = QStringLiteral("总分"); // JF_FS
    QString rangeLow = QStringLiteral("1");   // MAX_S, left of "至"
    QString rangeHigh = QStringLiteral("4");  // XXS, right of "至"

    QString voteType() const;
};

namespace itemmessages {
inline const QString kScoringCaption = QStringLiteral("添加综合评分选项");
inline const QString kVotingCaption = QStringLiteral("表决项添加或修改");
inline const QString kAddFailed = QStringLiteral("添加失败，请重新添加！");
inline const QString kModifyFailed = QStringLiteral("修改失败，请仔细检查！");
inline const QString kNoRecord = QStringLiteral("无记录！");
inline const QString kConfirmDelete = QStringLiteral("确认删除吗？");
inline const QString kConfirmClear = QStringLiteral("确定要清空所有内容？,选择是清空,否取消");
inline const QString kDigitsOnly = QStringLiteral("只能输入数字");
inline const QString kRangeInvalid = QStringLiteral("选项范围不正确！");
inline const QString kNotItemRound = QStringLiteral("该环节不是评分或表决环节！");
} // namespace itemmessages

// The item kind of a round category: 6 scoring, 7 voting; false for others.
bool itemKindOfCategory(int category, ItemKind *kind);

class RoundItemStore
{
public:
    RoundItemStore(QSqlDatabase db, ItemKind kind);

    ItemKind kind() const { return m_kind; }
    // The round's items by number.
    QList<RoundItem> items(const QString &round, QString *error = nullptr) const;
    // The number "添加" proposes: the last item's number + 1, or 1.
    static QString proposedNumber(const QList<RoundItem> &list);
    // Every groupno of GroupName in order (the "被评分对象" selector).
    QStringList groupNumbers(QString *error = nullptr) const;

    // False with the operator's message; nothing written then.
    bool add(const RoundItem &item, QString *message, QString *error = nullptr) const;
    // Rewrites the item with `item.rowid`.
    bool modify(const RoundItem &item, QString *message, QString *error = nullptr) const;
    bool remove(qint64 rowid, QString *error = nullptr) const;
    // Deletes every item of the round; the number deleted, -1 on error.
    int clear(const QString &round, QString *error = nullptr) const;

private:
    QString check(const RoundItem &item) const;
    QSqlDatabase m_db;
    ItemKind m_kind;
};

} // namespace qs
