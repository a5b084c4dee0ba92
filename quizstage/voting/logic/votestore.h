#pragma once
// Storing a vote (SaveVotes) and reading stored ballots back.
//
// A vote of type "投票表决" or "差额投票" stores each non-empty ballot: the
// audience member whose ComID is the keypad number gets it as TP (a keypad
// bound to nobody stores nothing), and TP_BSXM keeps one row per item, round
// and keypad (GZBH) with the ballot in GZDA. Then, for every type, the
// item's score (ItemScore) times the round's ratio becomes the round row of
// group PFDX in XS_BSXM (category 7, the voting round's own), and the
// group's final-score row and FenShu follow. All of it is one transaction
// through the score book: written entirely or not at all.
#include "voteitem.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

// The operator's message of a failed save, and its title.
inline QString saveVotesFailedText() { return QStringLiteral("程序出现错误"); }
inline QString saveVotesFailedTitle() { return QStringLiteral("提示!"); }

struct SaveVotesResult
{
    bool ok = false;
    QString error;  // why it failed (for the log)
    int stored = 0; // ballots written
    double itemScore = 0;
    double roundScore = 0; // ratio × item score, as booked
};

// `ballots` holds keypad 1 at index 0 (keypads 1 … N).
SaveVotesResult SaveVotes(QSqlDatabase db, const VoteItem &item, const QString &round, const QStringList &ballots);

// The item's score: over the TP_BSXM rows of (bh1 = PFDX, round) of keypads
// 1 … electorate, the sum of FS; for "平均分" that sum over the number of
// rows whose FS is not 0 (0 when none).
double ItemScore(QSqlDatabase db, const VoteItem &item, const QString &round, int electorate, bool *ok = nullptr);

// One stored ballot.
struct StoredBallot
{
    int keypad = 0; // GZBH
    QString ballot; // GZDA
};
// The stored ballots of (bh1 = rowKey, round), in keypad order; rows
// without a keypad number (the audience screen's rows) are left out.
QList<StoredBallot> readStoredBallots(QSqlDatabase db, const QString &rowKey, const QString &round, bool *ok = nullptr);
// The stored ballots of an item as one text per keypad 1 … electorate
// ("结果"): what the box is filled with.
QStringList storedBallotTexts(QSqlDatabase db, const VoteItem &item, const QString &round, int electorate, bool *ok = nullptr);
// Keypad numbers with a non-empty stored ballot for the item (MarkVoters).
QSet<int> storedVoters(QSqlDatabase db, const VoteItem &item, const QString &round);

} // namespace qs
