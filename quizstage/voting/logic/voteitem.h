#pragma once
// A voting item (TP_XM row) and the rules its ballots are counted by, the
// voting rounds and the audience (gz) as the voting screens read them.
//
// A ballot is the text of the option keys a keypad sent ("A", "AC"); an
// empty ballot is no choice. An option's key is its text up to the first
// "." ("A.赞成" -> "A"), trimmed; an option without "." has no key.
#include <QImage>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

namespace votetype {
inline QString vote() { return QStringLiteral("投票表决"); }
inline QString election() { return QStringLiteral("差额投票"); }
inline QString audienceScoring() { return QStringLiteral("观众打分"); }
inline QString gradeScoring() { return QStringLiteral("等级打分"); } // DF_LB
inline QString average() { return QStringLiteral("平均分"); }        // JF_FS
} // namespace votetype

// The key of one option text: up to its first ".", trimmed; "" without ".".
QString voteOptionKey(const QString &option);
// The options of a TP_SZ text (core/commatext.h), empty entries dropped.
QStringList voteOptions(const QString &optionsText);

struct VoteItem
{
    QString round;             // TX
    int number = 0;            // BH
    QStringList options;       // TP_SZ
    QString type;              // TP_LX
    QString scoringKind;       // DF_LB
    QString scoring;           // JF_FS
    bool limitChoices = false; // XXIS
    int maxChoices = 0;        // XXS
    QString target;            // PFDX: the group the item scores
    QString text;              // RICH_MEMO as stored (rich text)

    // The keys of the options that have one, in option order.
    QStringList keys() const;
    // All keys joined in reverse option order (A, B, C give "CBA").
    QString keyString() const;
    // The group number PFDX names; nullopt when it names none.
    std::optional<int> targetGroup() const;
    // The round rows the item's detail reads (bh1): the item itself, or for
    // "观众打分" with "等级打分" the group it scores.
    QString detailRowKey() const;
    // RICH_MEMO without its markup.
    QString plainText() const;
    // The first picture embedded in RICH_MEMO (the back office's "插图"
    // stores it in the document as a data: URI); null when there is none.
    QImage picture() const;
};

// Reads item `number` of `round`; nullopt when there is none (ok false on a
// database error).
std::optional<VoteItem> loadVoteItem(QSqlDatabase db, const QString &round, int number, bool *ok = nullptr);
// Every item of the round, by number.
QList<VoteItem> loadVoteItems(QSqlDatabase db, const QString &round, bool *ok = nullptr);
// Whether TP_XM holds any item.
bool hasVoteItems(QSqlDatabase db);
// The rounds of category 7 (表决), in round order.
QStringList voteRounds(QSqlDatabase db, bool *ok = nullptr);
// The round's time (sttx.dtsj), "" when there is none.
QString voteRoundTime(QSqlDatabase db, const QString &round);

// One audience member (gz row).
struct AudienceMember
{
    int number = 0; // bh
    QString name;
    QString keypad; // ComID
    QString vote;   // TP
};
// The audience in number order.
QList<AudienceMember> loadAudience(QSqlDatabase db, bool *ok = nullptr);
// The size of the electorate N: the number of gz rows.
int audienceCount(QSqlDatabase db);

} // namespace qs
