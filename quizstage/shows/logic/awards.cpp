/*
 * Manages the award ceremony's data. It reads and replaces the prize rows of table jp, parses
 * pasted prize lines, and turns a ranking into award levels stored in groupname.MC. It reads each
 * level's winners back, maps keys A to L to prize rows and loads the JB_BJ settings.
 * assignAwardLevels ties these together: it reads the prizes and groups, ranks them with
 * rankGroups, expands the prize counts with awardLevels and writes MC. Both writers use one
 * WriteTransaction. A failed statement is recorded with tx.fail, commit is attempted only when
 * every statement succeeded, and error and failure are then taken from the transaction.
 */
#include "awards.h"

#include "core/settings.h"
#include "core/sqltext.h"
#include "core/writetransaction.h"
#include "scoring/standings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

// Accepts a null `error`, as every caller here allows.
void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

std::optional<QList<Prize>> readPrizes(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    // rowid breaks ties between rows with the same bh, so duplicates keep their insertion order.
    if (!q.exec(QStringLiteral("SELECT bh, jx, sl, jp FROM jp ORDER BY bh, rowid"))) {
        setError(error, q.lastError().text());
        return std::nullopt;
    }
    QList<Prize> out;
    while (q.next())
        out.append(Prize {q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString()});
    return out;
}

// For example, "一等奖\t2\t电脑\r" gives bh 1, award 一等奖, count 2, prize 电脑. Fields after the second
// are joined back with tabs, so a prize may contain tabs. An empty text, or one that is only a
// line break, gives an empty list. An empty line in the middle is refused because its award is
// empty.
std::optional<QList<Prize>> parsePrizeLines(const QString &text, int *badLine)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line break
    QList<Prize> out;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QStringList fields = line.split(QLatin1Char('\t'));
        Prize p;
        p.bh = i + 1;
        p.award = fields.value(0).trimmed();
        const QString count = fields.value(1).trimmed();
        // Only ASCII digits pass. "-1", "2.5" and an empty count are refused, and toInt still
        // fails (ok false) on a number too large for int. A line with no tab has one field and is
        // refused as well.
        bool ok = !count.isEmpty();
        for (const QChar c : count)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        p.count = ok ? count.toInt(&ok) : 0;
        p.prize = fields.mid(2).join(QLatin1Char('\t')).trimmed();
        if (p.award.isEmpty() || !ok || fields.size() < 2) {
            if (badLine)
                *badLine = i + 1;
            return std::nullopt;
        }
        out.append(p);
    }
    return out;
}

// Deletes every row and inserts `prizes`, using bh as both id and bh. If the DELETE or prepare
// fails, the loop stops at once. An empty list leaves the table empty.
bool replacePrizes(QSqlDatabase db, const QList<Prize> &prizes, QString *error, SqliteFailure *failure)
{
    WriteTransaction tx(db);
    bool ok = tx.isOpen();
    if (ok) {
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("DELETE FROM jp"))
            && q.prepare(QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (?, ?, ?, ?, ?)"));
        for (const Prize &p : prizes) {
            if (!ok)
                break;
            q.bindValue(0, p.bh);
            q.bindValue(1, p.bh);
            q.bindValue(2, boundText(p.award));
            q.bindValue(3, p.count);
            q.bindValue(4, boundText(p.prize));
            ok = q.exec();
        }
        if (!ok)
            tx.fail(q.lastError());
    }
    if (ok && tx.commit())
        return true;
    setError(error, tx.error());
    if (failure)
        *failure = tx.failure();
    return false;
}

// For example, counts {1, 2} and 5 contestants give {1, 2, 2, 3, 3}; with 2 contestants they give
// {1, 2}. Places left once the counts run out get counts.size() + 1. Zero or fewer contestants
// give an empty list.
QList<int> awardLevels(const QList<int> &counts, int contestants)
{
    QList<int> out;
    out.reserve(std::max(0, contestants));
    for (int k = 0; k < counts.size() && out.size() < contestants; ++k)
        for (int n = 0; n < counts.at(k) && out.size() < contestants; ++n)
            out.append(k + 1);
    while (out.size() < contestants)
        out.append(int(counts.size()) + 1);
    return out;
}

std::optional<QList<AwardLine>> assignAwardLevels(QSqlDatabase db, int decimals, QString *error, SqliteFailure *failure)
{
    const auto prizes = readPrizes(db, error);
    const auto groups = readStandingGroups(db, error);
    // Both lists are read before the check; either failing returns nullopt without opening a
    // transaction.
    if (!prizes || !groups)
        return std::nullopt;
    const QList<RankedGroup> ranking = rankGroups(*groups, decimals);
    QList<int> counts;
    for (const Prize &p : *prizes)
        counts << p.count;
    const QList<int> levels = awardLevels(counts, int(ranking.size()));

    QList<AwardLine> out;
    WriteTransaction tx(db);
    bool ok = tx.isOpen();
    if (ok) {
        QSqlQuery q(db);
        ok = q.prepare(QStringLiteral("UPDATE groupname SET MC = ? WHERE groupno = ?"));
        for (int i = 0; ok && i < ranking.size(); ++i) {
            const int level = levels.at(i);
            q.bindValue(0, level);
            q.bindValue(1, ranking.at(i).groupNo);
            ok = q.exec();
            // Levels start at 1, so level - 1 is a valid index whenever level is at most the prize
            // count. The level for everyone else gets an empty award.
            out.append(AwardLine {level, level <= prizes->size() ? prizes->at(level - 1).award : QString(), ranking.at(i).groupNo,
                                  ranking.at(i).name});
        }
        if (!ok)
            tx.fail(q.lastError());
    }
    if (ok && tx.commit())
        return out;
    setError(error, tx.error());
    if (failure)
        *failure = tx.failure();
    return std::nullopt;
}

// Orders by the raw stored total, not the rounded one. A failing query gives an empty list, the
// same as a level with no winners.
QList<Winner> readWinners(QSqlDatabase db, int level)
{
    QList<Winner> out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT groupno, groupname FROM groupname WHERE MC = ? ORDER BY FenShu DESC, groupno"));
    q.addBindValue(level);
    if (q.exec())
        while (q.next())
            out.append(Winner {q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// Case is ignored: 'b' gives 2 when there are at least 2 prizes. Keys past L, or past the prize
// count, give -1, so at most 12 prizes have keys.
int awardOfKey(QChar key, int prizeCount)
{
    const QChar upper = key.toUpper();
    if (upper < QLatin1Char('A') || upper > QLatin1Char('L'))
        return -1;
    const int i = upper.unicode() - 'A' + 1;
    return i <= prizeCount ? i : -1;
}

// Each number, and each style's size and colour, records any conversion problem and keeps the
// value readInt returns. The font name and bold are read without a problem check. The two shown
// flags are on only for the exact texts 标题 and 奖品. stepByStep defaults to "0" and is on only for
// "1".
AwardSettings AwardSettings::read(const Settings &settings)
{
    AwardSettings s;
    const QString sec = section();
    auto key = [](const char *k) { return QStringLiteral("JB_BJ_") + QLatin1String(k); };
    auto number = [&](const char *k) {
        QString problem;
        const int v = settings.readInt(sec, key(k), &problem);
        if (!problem.isEmpty())
            s.problems << problem;
        return v;
    };
    auto style = [&](const char *part) {
        ShowTextStyle t;
        t.fontName = settings.readString(sec, key(part) + QStringLiteral("_NAME"));
        QString problem;
        t.size = settings.readInt(sec, key(part) + QStringLiteral("_SIZE"), &problem);
        if (!problem.isEmpty())
            s.problems << problem;
        problem.clear();
        t.color = settings.readInt(sec, key(part) + QStringLiteral("_COLOR"), &problem);
        if (!problem.isEmpty())
            s.problems << problem;
        t.bold = settings.readBold(sec, key(part) + QStringLiteral("_BOLD"));
        return t;
    };
    s.background = settings.readString(sec, key("BJ"));
    s.sound = settings.readString(sec, key("YY"));
    s.titleShown = settings.readString(sec, key("BT_CHK")) == QStringLiteral("标题");
    s.titleTop = number("BT_TOP");
    s.title = style("BT");
    s.prizeShown = settings.readString(sec, key("JP_CHK")) == QStringLiteral("奖品");
    s.tableLeft = number("JP_LEFT");
    s.tableTop = number("JP_TOP");
    s.rowStep = number("JP_HJ");
    s.colStep = number("JP_LJ");
    s.table = style("JP");
    s.winnersTop = number("MC_LEFT");
    s.winnerStep = number("MC_HJ");
    s.winners = style("MC");
    s.stepByStep = settings.readString(sec, stepKey(), QStringLiteral("0")) == QStringLiteral("1");
    return s;
}

} // namespace qs
