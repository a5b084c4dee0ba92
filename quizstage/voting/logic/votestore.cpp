/*
 * Saves one vote item's ballots and books its score in a single score transaction, and reads
 * stored ballots back. SaveVotes loads the score settings and opens the transaction. For
 * ballot-storing types it writes each ballot to the member's gz row and to a TP_BSXM row. Then,
 * for every type, it computes ItemScore, and when the item has a target group it books ratio ×
 * score as that group's round score. Each failure returns before commit with ok false and error
 * set. readStoredBallots feeds storedBallotTexts and storedVoters.
 */
#include "votestore.h"

#include "core/contestvalues.h"
#include "core/sqltext.h"
#include "scoring/scorebook.h"
#include "scoring/scoretransaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace qs {

namespace {

// The category number under which the round score is set and journalled.
constexpr int kVoteCategory = int(RoundCategory::Vote);
const QString kCause = QStringLiteral("SaveVotes");

QString queryError(const QSqlQuery &q) { return q.lastError().text(); }

bool prepare(QSqlQuery &q, const QString &sql, QString &error)
{
    if (q.prepare(sql))
        return true;
    error = queryError(q);
    return false;
}

// Binds values positionally through boundValue, so the same prepared statement can be reused for
// every ballot, each call overwriting the previous call's values.
bool run(QSqlQuery &q, const QVariantList &values, QString &error)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, boundValue(values.at(i)));
    if (q.exec())
        return true;
    error = queryError(q);
    return false;
}

// Only these two types write ballots; every other type goes straight to scoring.
bool storesBallots(const VoteItem &item) { return item.type == votetype::vote() || item.type == votetype::election(); }

// Parses a keypad column leniently: " 7 " gives 7, while "" or "x" gives nullopt and the row is
// skipped by callers.
std::optional<int> keypadNumber(const QVariant &v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

SaveVotesResult SaveVotes(QSqlDatabase db, const VoteItem &item, const QString &round, const QStringList &ballots)
{
    SaveVotesResult r;
    ScoreSettings settings;
    // fromAdminRow is given r.error, so a failed settings read returns with its message and ok
    // still false.
    if (const std::optional<ScoreSettings> s = ScoreSettings::fromAdminRow(db, &r.error))
        settings = *s;
    else
        return r;
    ScoreBook book(db, settings);
    ScoreTransaction tx(db);
    if (!tx.isOpen()) {
        r.error = tx.error();
        return r;
    }

    if (storesBallots(item)) {
        bool ok = false;
        const QString name = book.GetGroupName(item.number, &ok);
        // The round number is only looked up once the group name was read; a failure in either
        // leaves ok false and reports the book's last error.
        const QString roundNo = ok ? book.GetRoundNo(round, &ok) : QString();
        if (!ok) {
            r.error = book.lastError();
            return r;
        }
        // The members by keypad and the item's stored rows by keypad, read
        // once: each ballot is then one or two writes by rowid.
        QHash<QString, qint64> members;
        QHash<QString, qint64> rows;
        {
            QSqlQuery q(db);
            // Members are keyed by trimmed, uppercased ComID; with ORDER BY rowid the first row of
            // a duplicated ComID wins.
            if (!q.exec(QStringLiteral("SELECT ComID, rowid FROM gz ORDER BY rowid"))) {
                r.error = queryError(q);
                return r;
            }
            while (q.next()) {
                const QString id = q.value(0).toString().trimmed().toUpper();
                if (!members.contains(id))
                    members.insert(id, q.value(1).toLongLong());
            }
            // Rows are keyed by GZBH exactly as stored, so they match only the plain digits that
            // QString::number writes for a keypad; the first rowid per keypad wins.
            q.prepare(QStringLiteral("SELECT GZBH, rowid FROM TP_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE ORDER BY rowid"));
            q.addBindValue(item.number);
            q.addBindValue(round);
            if (!q.exec()) {
                r.error = queryError(q);
                return r;
            }
            while (q.next()) {
                const QString keypad = q.value(0).toString();
                if (!keypad.isEmpty() && !rows.contains(keypad))
                    rows.insert(keypad, q.value(1).toLongLong());
            }
        }
        // The three statements are prepared once and reused for each ballot.
        QSqlQuery member(db), update(db), insert(db);
        if (!prepare(member, QStringLiteral("UPDATE gz SET TP = ? WHERE rowid = ?"), r.error)
            || !prepare(update, QStringLiteral("UPDATE TP_BSXM SET GZDA = ? WHERE rowid = ?"), r.error)
            || !prepare(insert,
                        QStringLiteral("INSERT INTO TP_BSXM (bh1, name, bh2, bsxm, GZBH, GZDA) VALUES (?, ?, ?, ?, ?, ?)"),
                        r.error))
            return r;
        // An empty round number is stored as NULL in bh2, otherwise as an integer, e.g. "3" gives
        // 3.
        const QVariant roundNoValue = roundNo.isEmpty() ? QVariant() : QVariant(roundNo.toInt());
        // Keypad k is at index k−1: ballots ["A", "", "B"] write keypad 1 with A, skip keypad 2
        // and write keypad 3 with B.
        for (int k = 1; k <= ballots.size(); ++k) {
            const QString &ballot = ballots.at(k - 1);
            if (ballot.isEmpty())
                continue;
            const QString keypad = QString::number(k);
            const auto m = members.constFind(keypad);
            if (m == members.cend())
                continue; // a keypad bound to nobody
            // The member's TP is written before the TP_BSXM row; a failure at either write returns
            // without counting that ballot.
            if (!run(member, {ballot, m.value()}, r.error))
                return r;
            const auto row = rows.constFind(keypad);
            // An existing row of the keypad is updated in place, otherwise a new row is inserted.
            // Each keypad occurs once in the loop, so the rows map needs no refresh after an
            // insert.
            if (row != rows.cend() ? !run(update, {ballot, row.value()}, r.error)
                                   : !run(insert, {item.number, name, roundNoValue, round, keypad, ballot}, r.error))
                return r;
            ++r.stored;
        }
    }

    bool ok = false;
    // electorate is ballots.size(), so only keypads 1 … that count enter the score.
    r.itemScore = ItemScore(db, item, round, int(ballots.size()), &ok);
    if (!ok) {
        r.error = QStringLiteral("cannot read the item's score");
        return r;
    }
    if (const std::optional<int> group = item.targetGroup()) {
        const double ratio = book.GetRoundRatio(round, &ok);
        if (!ok) {
            r.error = book.lastError();
            return r;
        }
        // For example, a ratio of 0.5 and an item score of 80 book 40.
        r.roundScore = ratio * r.itemScore;
        double previous = 0;
        // Steps run in order: set the round score (receiving the old one), refresh the group
        // total, then journal. The journal entry is written only on a change and carries the
        // difference, e.g. 30 → 40 journals +10.
        if (!book.SetRoundScore(*group, round, kVoteCategory, r.roundScore, &previous) || !book.RefreshGroupTotal(*group)
            || (previous != r.roundScore
                && !book.AppendJournal(*group, round, kVoteCategory, QStringLiteral("FS"), r.roundScore - previous, kCause))) {
            r.error = book.lastError();
            return r;
        }
    }
    if (!tx.commit()) {
        r.error = tx.error();
        return r;
    }
    r.ok = true;
    return r;
}

// For electorate 3 with rows keypad 1 FS 8, keypad 2 FS 0 and keypad 4 FS 10, keypad 4 is dropped
// and the sum is 8. With average scoring, only the one nonzero row counts, so the result is again
// 8.
double ItemScore(QSqlDatabase db, const VoteItem &item, const QString &round, int electorate, bool *ok)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT GZBH, FS FROM TP_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE"));
    q.addBindValue(item.target.trimmed());
    q.addBindValue(round);
    // ok reflects only whether the query ran; on failure no rows are read and the result is 0.
    const bool done = q.exec();
    if (ok)
        *ok = done;
    double sum = 0;
    int scored = 0;
    while (done && q.next()) {
        const std::optional<int> k = keypadNumber(q.value(0));
        if (!k || *k < 1 || *k > electorate)
            continue;
        const double fs = q.value(1).toDouble();
        sum += fs;
        if (fs != 0)
            ++scored;
    }
    if (item.scoring == votetype::average())
        return scored == 0 ? 0 : sum / scored;
    return sum;
}

// Keeps the first row per keypad number, then sorts numerically: rows "3", "1", "3" give keypads 1
// and 3, with keypad 3 taking the first row's ballot.
QList<StoredBallot> readStoredBallots(QSqlDatabase db, const QString &rowKey, const QString &round, bool *ok)
{
    QList<StoredBallot> out;
    QSet<int> seen;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT GZBH, GZDA FROM TP_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE ORDER BY rowid"));
    q.addBindValue(rowKey);
    q.addBindValue(round);
    const bool done = q.exec();
    if (ok)
        *ok = done;
    while (done && q.next()) {
        const std::optional<int> k = keypadNumber(q.value(0));
        if (!k)
            continue;
        // A keypad stored twice keeps its first row, as the lookups do.
        if (seen.contains(*k))
            continue;
        seen.insert(*k);
        out << StoredBallot {*k, q.value(1).toString()};
    }
    // Numeric keys put keypad 10 after keypad 9, which a text sort would not.
    std::stable_sort(out.begin(), out.end(), [](const StoredBallot &a, const StoredBallot &b) { return a.keypad < b.keypad; });
    return out;
}

// Builds one empty text per keypad, then fills the stored ones; keypads outside 1 … electorate are
// dropped, and electorate 0 gives an empty list.
QStringList storedBallotTexts(QSqlDatabase db, const VoteItem &item, const QString &round, int electorate, bool *ok)
{
    QStringList ballots;
    for (int k = 0; k < electorate; ++k)
        ballots << QString();
    for (const StoredBallot &b : readStoredBallots(db, QString::number(item.number), round, ok))
        if (b.keypad >= 1 && b.keypad <= electorate)
            ballots[b.keypad - 1] = b.ballot;
    return ballots;
}

// No ok flag is requested, so a failed read yields an empty set.
QSet<int> storedVoters(QSqlDatabase db, const VoteItem &item, const QString &round)
{
    QSet<int> out;
    for (const StoredBallot &b : readStoredBallots(db, QString::number(item.number), round))
        if (!b.ballot.isEmpty())
            out.insert(b.keypad);
    return out;
}

} // namespace qs
