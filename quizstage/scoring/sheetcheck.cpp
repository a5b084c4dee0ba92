/*
 * Checks a contest database's score sheet and returns every problem found as one line of text. It
 * runs SQLite's integrity check first, then builds a ScoreBook from the admin row to recompute
 * each group's total. That total is compared with groupname.FenShu and with the group's
 * final-score rows. Finally it sums the round rows of XS_BSXM and the changes in qs_score_journal
 * per group, round and category, and compares the two sums in both directions. A query that fails
 * ends the check early, returning the problems gathered so far plus the error text.
 */
#include "sheetcheck.h"

#include "scorebook.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace qs {

namespace {
// Tolerance is relative to `a` with a floor of 1e-6: same(100, 100.00005) holds because the limit
// is 1e-4, and same(0, 5e-7) holds because the floor is 1e-6.
bool same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a)); }
} // namespace

QStringList checkScoreSheet(QSqlDatabase db)
{
    QStringList problems;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA integrity_check")))
        return {QStringLiteral("integrity_check failed to run: ") + q.lastError().text()};
    while (q.next())
        if (q.value(0).toString() != QLatin1String("ok"))
            problems << QStringLiteral("integrity_check: ") + q.value(0).toString();

    // Without readable settings no total can be recomputed, so the check stops after the integrity
    // messages.
    const std::optional<ScoreSettings> settings = ScoreSettings::fromAdminRow(db);
    if (!settings)
        return problems << QStringLiteral("the admin row cannot be read");
    // The book uses the contest's own scoring mode, so `total` is the value the program itself
    // would write for the group.
    ScoreBook book(db, *settings);

    if (!q.exec(QStringLiteral("SELECT groupno, FenShu FROM groupname ORDER BY groupno")))
        return problems << q.lastError().text();
    // All groups are read before the loop, so q's result is finished before CalcGroupTotal and the
    // per-group query run their own statements.
    QList<QPair<int, QVariant>> groups;
    while (q.next())
        groups.append({q.value(0).toInt(), q.value(1)});
    for (const auto &[group, fenShu] : groups) {
        bool ok = false;
        const double total = book.CalcGroupTotal(group, &ok);
        if (!ok || !std::isfinite(total))
            problems << QStringLiteral("group %1: no finite total").arg(group);
        // A null FenShu counts as a mismatch even when the total is 0. A group can get both this
        // problem and the one above.
        if (fenShu.isNull() || !std::isfinite(fenShu.toDouble()) || !same(fenShu.toDouble(), total))
            problems << QStringLiteral("group %1: FenShu %2, total %3").arg(group).arg(fenShu.toString()).arg(total);
        QSqlQuery f(db);
        // A single statement gives the final-score rows' count, MIN(FS) and MAX(FS), plus the
        // count of all the group's rows; bh1 is bound twice for the two placeholders.
        f.prepare(QStringLiteral("SELECT COUNT(*), MIN(FS), MAX(FS), "
                                 "(SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = ?) FROM XS_BSXM WHERE bh1 = ? AND bsxm = ?"));
        f.addBindValue(group);
        f.addBindValue(group);
        f.addBindValue(finalScoreItemName());
        if (!f.exec() || !f.next()) {
            problems << f.lastError().text();
            continue;
        }
        const int rows = f.value(0).toInt();
        // A group without any row on the sheet has no final row yet.
        if (rows > 1 || (rows == 0 && f.value(3).toInt() > 0))
            problems << QStringLiteral("group %1: %2 final-score rows").arg(group).arg(rows);
        // Requiring both MIN and MAX to equal the total means every final row matches, including
        // duplicates already reported above.
        if (rows >= 1 && (!same(f.value(1).toDouble(), total) || !same(f.value(2).toDouble(), total)))
            problems << QStringLiteral("group %1: final row %2, total %3").arg(group).arg(f.value(1).toDouble()).arg(total);
    }

    // Every round row equals the journal's changes of it.
    if (!q.exec(QStringLiteral("SELECT bh1, bsxm, lb, TOTAL(FS), TOTAL(JJF), COUNT(*) FROM XS_BSXM WHERE bsxm <> '最后得分' "
                               "GROUP BY bh1, bsxm, lb")))
        return problems << q.lastError().text();
    // Key is "group|round|category", for example "3|R|5". TOTAL gives 0.0 when FS or JJF is null
    // in every row, so an empty row counts as zero.
    QHash<QString, QPair<double, double>> sheet;
    while (q.next()) {
        const QString key = QStringLiteral("%1|%2|%3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toInt());
        // Duplicate rows are reported here, and their values are still summed into one entry, so
        // the journal comparison sees their sum.
        if (q.value(5).toInt() != 1)
            problems << QStringLiteral("row %1 is there %2 times").arg(key).arg(q.value(5).toInt());
        if (!std::isfinite(q.value(3).toDouble()) || !std::isfinite(q.value(4).toDouble()))
            problems << QStringLiteral("row %1 is not finite").arg(key);
        sheet.insert(key, {q.value(3).toDouble(), q.value(4).toDouble()});
    }
    // Entries whose field is neither FS nor JJF add to neither sum. A null category reads as 0
    // through toInt, the same as in the sheet key.
    if (!q.exec(QStringLiteral("SELECT groupno, \"round\", category, TOTAL(CASE WHEN field = 'FS' THEN amount END), "
                               "TOTAL(CASE WHEN field = 'JJF' THEN amount END) FROM qs_score_journal "
                               "GROUP BY groupno, \"round\", category")))
        return problems << q.lastError().text();
    QHash<QString, QPair<double, double>> journal;
    while (q.next()) {
        const QString key = QStringLiteral("%1|%2|%3").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toInt());
        journal.insert(key, {q.value(3).toDouble(), q.value(4).toDouble()});
    }
    for (auto it = sheet.cbegin(); it != sheet.cend(); ++it) {
        // A key missing from the journal compares against (0, 0): a sheet row whose FS and JJF are
        // both 0 passes, while a row with FS 4 and no journal entry is reported.
        const QPair<double, double> j = journal.value(it.key());
        if (!same(it.value().first, j.first) || !same(it.value().second, j.second))
            problems << QStringLiteral("row %1: sheet %2/%3, journal %4/%5")
                            .arg(it.key())
                            .arg(it.value().first)
                            .arg(it.value().second)
                            .arg(j.first)
                            .arg(j.second);
    }
    // A key whose changes net to nothing needs no row: a round removed or a
    // sheet wiped is journalled under its round as the totals' move.
    for (auto it = journal.cbegin(); it != journal.cend(); ++it)
        if (!sheet.contains(it.key()) && !(same(it.value().first, 0) && same(it.value().second, 0)))
            problems << QStringLiteral("journal row %1 has no sheet row").arg(it.key());
    // Empty when every check passed.
    return problems;
}

} // namespace qs
