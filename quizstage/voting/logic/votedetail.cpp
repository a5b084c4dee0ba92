/*
 * Rebuilds a vote's two detail views from its stored ballots and lays them out as sheet tables.
 * The database overload of optionDetail reads the ballots for the item's detailRowKey and the
 * audience names, then passes both to the pure overload, which sorts voters into options by item
 * type. voterDetail walks audience numbers 1 to audienceCount and pairs each with its name and
 * ballot. The sheet builders then take these lists and write caption and header rows, followed by
 * one row per entry.
 */
#include "votedetail.h"

#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

// The two kinds of item accepted here are counted by the same rules; "差额投票" has its own branch,
// and any other type leaves every option empty.
bool voteStyle(const VoteItem &item)
{
    return item.type == votetype::vote()
        || (item.type == votetype::audienceScoring() && item.scoringKind == votetype::gradeScoring());
}

// A ballot inside the key string as a whole; an empty ballot never is.
bool insideKeys(const QString &ballot, const QString &keyString) { return !ballot.isEmpty() && keyString.contains(ballot); }

void addTimes(OptionDetail &d, const QString &name, int times)
{
    for (int i = 0; i < times; ++i)
        d.names << name;
}

// Counts the key's characters that occur somewhere in the ballot, so repeats in the ballot add
// nothing: key "A" on ballot "AA" gives 1, and key "AB" on ballot "BC" gives 1.
int keyCharactersIn(const QString &key, const QString &ballot)
{
    int n = 0;
    for (const QChar c : key)
        if (ballot.contains(c))
            ++n;
    return n;
}

} // namespace

QList<OptionDetail> optionDetail(const VoteItem &item, const QList<StoredBallot> &stored, const QHash<int, QString> &names)
{
    QList<OptionDetail> out;
    const QString keyString = item.keyString();
    const QStringList keys = item.keys();
    for (const QString &option : item.options) {
        OptionDetail d;
        d.option = option;
        const QString key = voteOptionKey(option);
        if (voteStyle(item)) {
            // With options "A.赞成", "B.反对", "弃权", the key string is "BA". "A" is keyed; "弃权" has no
            // key, so it collects every ballot that is not a substring of "BA", such as "" or "X",
            // but not "A".
            const bool keyed = !key.isEmpty() && keyString.contains(key);
            for (const StoredBallot &b : stored) {
                const QString name = names.value(b.keypad);
                if (keyed)
                    addTimes(d, name, keyCharactersIn(key, b.ballot));
                else if (!insideKeys(b.ballot, keyString))
                    d.names << name;
            }
        } else if (item.type == votetype::election()) {
            const bool keyed = !key.isEmpty() && keys.contains(key);
            // With key string "CBA" and XXIS set with XXS 2, "ABC" is too long; without XXIS, only
            // ballots longer than 3 are.
            auto tooLong = [&](const QString &b) {
                return b.size() > keyString.size() || (item.limitChoices && b.size() > item.maxChoices);
            };
            // Each ballot character is compared with whole keys, so a character counts as known
            // only when some key is exactly that one character.
            auto foreign = [&](const QString &b) {
                for (const QChar c : b)
                    if (!keys.contains(QString(c)))
                        return true;
                return false;
            };
            // Only valid ballots are split among keyed options. Every option without a key
            // receives the same list of invalid ballots.
            if (keyed) {
                for (const StoredBallot &b : stored)
                    if (!b.ballot.isEmpty() && !tooLong(b.ballot) && !foreign(b.ballot))
                        addTimes(d, names.value(b.keypad), keyCharactersIn(key, b.ballot));
            } else {
                // Each invalid ballot once, grouped by the first reason.
                for (const StoredBallot &b : stored)
                    if (b.ballot.isEmpty())
                        d.names << names.value(b.keypad);
                // The three loop conditions exclude each other, so each invalid ballot is listed
                // exactly once, in the order empty, too long, foreign.
                for (const StoredBallot &b : stored)
                    if (!b.ballot.isEmpty() && tooLong(b.ballot))
                        d.names << names.value(b.keypad);
                for (const StoredBallot &b : stored)
                    if (!b.ballot.isEmpty() && !tooLong(b.ballot) && foreign(b.ballot))
                        d.names << names.value(b.keypad);
            }
        }
        // The count is the number of listed names, so a voter listed twice for one option counts
        // twice.
        d.count = int(d.names.size());
        out << d;
    }
    return out;
}

QHash<int, QString> audienceNames(QSqlDatabase db)
{
    QHash<int, QString> names;
    QSqlQuery q(db);
    // Rows come in rowid order and the contains check skips later rows, so the first row wins for
    // a repeated bh. A failed query gives an empty hash, and every name then reads as "".
    if (q.exec(QStringLiteral("SELECT bh, name FROM gz ORDER BY rowid")))
        while (q.next())
            if (!names.contains(q.value(0).toInt()))
                names.insert(q.value(0).toInt(), q.value(1).toString());
    return names;
}

QList<OptionDetail> optionDetail(QSqlDatabase db, const VoteItem &item, const QString &round, bool *ok)
{
    return optionDetail(item, readStoredBallots(db, item.detailRowKey(), round, ok), audienceNames(db));
}

QList<VoterRow> voterDetail(QSqlDatabase db, const VoteItem &item, const QString &round, bool *ok)
{
    // N is the gz row count, not the highest bh. Ballots whose keypad falls outside 1..N get no
    // row.
    const int n = audienceCount(db);
    const QHash<int, QString> names = audienceNames(db);
    QHash<int, QString> ballots;
    // QHash::insert replaces, so when a keypad has several stored ballots, the last one read is
    // shown.
    for (const StoredBallot &b : readStoredBallots(db, item.detailRowKey(), round, ok))
        ballots.insert(b.keypad, b.ballot);
    QList<VoterRow> rows;
    for (int k = 1; k <= n; ++k)
        rows << VoterRow {k, names.value(k), ballots.value(k)};
    return rows;
}

QStringList optionDetailHeaders() { return {QStringLiteral("选项"), QStringLiteral("数量"), QStringLiteral("观众明细")}; }

QStringList voterDetailHeaders() { return {QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("结果")}; }

SheetTable optionDetailSheet(const VoteItem &item, const QString &round, const QList<OptionDetail> &details)
{
    SheetTable t;
    t.appendTexts({QStringLiteral("编号:") + QString::number(item.number), QStringLiteral("投票环节:") + round});
    t.appendTexts(optionDetailHeaders());
    for (const OptionDetail &d : details)
        t.appendRow({SheetCell::fromText(d.option), SheetCell::fromNumber(d.count), SheetCell::fromText(d.namesText())});
    return t;
}

SheetTable voterDetailSheet(const QList<VoterRow> &rows)
{
    SheetTable t;
    t.appendTexts(voterDetailHeaders());
    for (const VoterRow &r : rows)
        t.appendRow({SheetCell::fromNumber(r.number), SheetCell::fromText(r.name), SheetCell::fromText(r.ballot)});
    return t;
}

} // namespace qs
