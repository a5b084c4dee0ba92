/*
 * Turns groupname, sttx and XS_BSXM into what the audience sees: the groups with their stored
 * totals, pages of them, the ranking with dense ranks on the shown totals, the round-by-round
 * table and the ranking's spreadsheet. Shown totals are produced by formatScore with the contest's
 * decimals and parsed back to a number by roundedTotal, so ranking and sorting use the same value
 * the screen prints. Readers return nullopt and fill `error` when a query fails. The pager and the
 * layouts only clamp plain numbers read from Settings.
 */
#include "standings.h"

#include "core/numbers.h"
#include "core/settings.h"
#include "scorebook.h"

#include <QHash>
#include <QLocale>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// Copies the query's error into `error` when one is given. It always returns false, and the
// callers here return nullopt themselves.
bool failed(const QSqlQuery &q, QString *error)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

// Dense ranks of `shown` among the distinct shown totals, highest first.
QHash<QString, int> denseRanks(QList<double> rounded, int decimals)
{
    // Highest first, so the first distinct text gets rank 1. With two decimals, 90.0, 90.0 and
    // 80.0 give "90.00" rank 1 and "80.00" rank 2; equal texts share a rank and leave no gap.
    std::sort(rounded.begin(), rounded.end(), std::greater<double>());
    QHash<QString, int> ranks;
    int rank = 0;
    for (double value : rounded) {
        const QString text = formatScore(value, decimals);
        if (!ranks.contains(text))
            ranks.insert(text, ++rank);
    }
    return ranks;
}

// Formats and parses back, so the number equals what is shown: 90.004 with two decimals becomes
// "90.00", then 90.0.
double roundedTotal(double value, int decimals) { return formatScore(value, decimals).toDouble(); }

} // namespace

std::optional<QList<StandingGroup>> readStandingGroups(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT groupno, groupname, FenShu FROM groupname ORDER BY rowid"))) {
        failed(q, error);
        return std::nullopt;
    }
    QList<StandingGroup> groups;
    while (q.next())
        groups.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()});
    return groups;
}

QString plainDecimal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // 15 significant digits hide the binary noise of sums (0.1 + 0.2).
    const double clean = QString::number(value, 'g', 15).toDouble();
    // After the 15-digit pass, 0.1 + 0.2 reads as 0.3 and is written "0.3" rather than a long
    // binary tail.
    QString text = QString::number(clean, 'f', QLocale::FloatingPointShortest);
    // A tiny negative sum can round to -0, which would otherwise be shown with a sign.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString shortestTotal(double value, int decimals) { return plainDecimal(roundedTotal(value, decimals)); }

// A negative count becomes 0 and perPage is at least 1, so pageDown always moves forward when it
// succeeds.
StandingPager::StandingPager(int count, int perPage)
    : m_count(std::max(0, count))
    , m_perPage(std::max(1, perPage))
{
}

bool StandingPager::pageDown()
{
    // With 25 items and 10 a page, first goes 0, 10, 20; at 20 the test 30 >= 25 holds, so no
    // further page opens.
    if (m_first + m_perPage >= m_count)
        return false;
    m_first += m_perPage;
    return true;
}

bool StandingPager::pageUp()
{
    if (m_first == 0)
        return false;
    // Clamped at 0 so the first page is never passed.
    m_first = std::max(0, m_first - m_perPage);
    return true;
}

// Starts from the first page and repeats pageDown up to n - 1 times, stopping at the last page.
// With 25 items and 10 a page, showPage(5) leaves first at 20.
void StandingPager::showPage(int n)
{
    m_first = 0;
    for (int i = 1; i < n && pageDown(); ++i) { }
}

// Any value below 1, 0 included, falls back to the struct's default of 2 rows or 5 columns.
BoardLayout BoardLayout::fromSettings(const Settings &settings)
{
    const QString section = QStringLiteral("JF_XS");
    BoardLayout layout;
    layout.rows = settings.readInt(section, QStringLiteral("JF_XS_ZBZMDF_H"));
    layout.columns = settings.readInt(section, QStringLiteral("JF_XS_ZBZMDF_L"));
    // A grid without cards would show nothing at all: keep the defaults.
    if (layout.rows < 1)
        layout.rows = BoardLayout().rows;
    if (layout.columns < 1)
        layout.columns = BoardLayout().columns;
    return layout;
}

QList<StandingGroup> pageOf(const QList<StandingGroup> &groups, const StandingPager &pager)
{
    // QList::mid stops at the list's end, so the last page may be short: mid(20, 10) on 25 groups
    // gives 5 of them.
    return groups.mid(pager.first(), pager.perPage());
}

// Ranks and sort both use the rounded total, so with two decimals 90.004 and 89.996 both rank 1
// and are ordered by group number.
QList<RankedGroup> rankGroups(const QList<StandingGroup> &groups, int decimals)
{
    QList<RankedGroup> ranked;
    QList<double> rounded;
    for (const StandingGroup &g : groups) {
        const double total = roundedTotal(g.total, decimals);
        // fenShu keeps the stored value; total and shown hold the rounded one.
        ranked.append({g.groupNo, g.name, g.total, total, plainDecimal(total), 0});
        rounded.append(total);
    }
    const QHash<QString, int> ranks = denseRanks(rounded, decimals);
    for (RankedGroup &r : ranked)
        r.rank = ranks.value(formatScore(r.total, decimals));
    std::stable_sort(ranked.begin(), ranked.end(), [](const RankedGroup &a, const RankedGroup &b) {
        if (a.total != b.total)
            return a.total > b.total;
        return a.groupNo < b.groupNo;
    });
    return ranked;
}

// With the defaults (top 80, gap 10, height 38), row i starts at 80 + 48 * i; row 13 ends at 742
// and fits, row 14 would end at 790 past 768, so 13 rows. At least 1 is returned even when no row
// fits.
int RankingLayout::rowsPerPage() const
{
    int n = 0;
    // Row 0 is the header; row i (1..rows) holds a group when it ends on the stage.
    while (n < rows && rowTop(n + 1) + rowHeight <= kStageHeight)
        ++n;
    return std::max(1, n);
}

// rowHeight below 1, rowGap below 0 and rows below 1 fall back to the defaults; top is used as
// read.
RankingLayout RankingLayout::fromSettings(const Settings &settings)
{
    const QString section = QStringLiteral("JF_PM");
    RankingLayout layout;
    layout.top = settings.readInt(section, QStringLiteral("JF_PM_TOP"));
    layout.rowGap = settings.readInt(section, QStringLiteral("JF_PM_HJ"));
    layout.rowHeight = settings.readInt(section, QStringLiteral("JF_PM_G"));
    layout.rows = settings.readInt(section, QStringLiteral("JF_PM_H"));
    layout.showNumbers = settings.readBool(section, QStringLiteral("JF_PM_Visible"));
    layout.list = settings.readBool(section, QStringLiteral("JF_PM_HJF"));
    const RankingLayout defaults;
    if (layout.rowHeight < 1)
        layout.rowHeight = defaults.rowHeight;
    if (layout.rowGap < 0)
        layout.rowGap = defaults.rowGap;
    if (layout.rows < 1)
        layout.rows = defaults.rows;
    return layout;
}

// Builds one row per group number found on the sheet or in groupname. Round columns follow sttx, a
// cell sums FS + JJF of the group's rows for that round, "最后得分" holds the final row's value, and
// the rank comes from groupname totals.
std::optional<RoundTable> readRoundTable(QSqlDatabase db, int decimals, QString *error)
{
    const QString finalName = finalScoreItemName();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Round names by their highest number; the final-score row is no round.
    if (!q.exec(QStringLiteral("SELECT sttx, MAX(txno) AS top FROM sttx WHERE sttx IS NOT NULL "
                               "GROUP BY sttx ORDER BY top, sttx"))) {
        failed(q, error);
        return std::nullopt;
    }
    QStringList rounds;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // Case-insensitive, so a round named like the final row in other letter case is still left
        // out.
        if (name.compare(finalName, Qt::CaseInsensitive) != 0)
            rounds << name;
    }
    // Keyed by the lowercased name, so sheet rows find their column whatever their letter case.
    QHash<QString, int> roundColumn;
    for (int i = 0; i < rounds.size(); ++i)
        roundColumn.insert(rounds[i].toLower(), i);

    struct Row
    {
        int groupNo = 0;
        QString name;
        QList<double> rounds;
        double last = 0;
    };
    // The name of each group number from its first groupname row, read
    // once (groupno has no index: a lookup per score row scans the table).
    QHash<int, QVariant> groupNames;
    if (!q.exec(QStringLiteral("SELECT groupno, groupname FROM groupname ORDER BY rowid"))) {
        failed(q, error);
        return std::nullopt;
    }
    while (q.next()) {
        const int groupNo = q.value(0).toInt();
        if (!q.value(0).isNull() && !groupNames.contains(groupNo))
            groupNames.insert(groupNo, q.value(1));
    }
    QMap<int, Row> rows; // by group number, numerically
    // COALESCE makes a null FS or JJF count as 0, so a row with FS 5 and JJF null adds 5.
    if (!q.exec(QStringLiteral("SELECT bh1, name, bsxm, COALESCE(FS, 0) + COALESCE(JJF, 0) FROM XS_BSXM ORDER BY rowid"))) {
        failed(q, error);
        return std::nullopt;
    }
    while (q.next()) {
        const int groupNo = q.value(0).toInt();
        // Rows are made on first sight. A null bh1 reads as 0, so such rows collect under number 0
        // with the name on the sheet row.
        Row &row = rows[groupNo];
        if (row.rounds.isEmpty()) {
            row.groupNo = groupNo;
            // The groupname name wins; when bh1 is null or the number has no groupname row, the
            // name stored on the sheet row is used.
            const QVariant name = q.value(0).isNull() ? QVariant() : groupNames.value(groupNo);
            row.name = name.isNull() ? q.value(1).toString() : name.toString();
            row.rounds = QList<double>(rounds.size(), 0.0);
        }
        const QString item = q.value(2).toString();
        const double value = q.value(3).toDouble();
        if (item.compare(finalName, Qt::CaseInsensitive) == 0) {
            row.last = value;
            continue;
        }
        // A row whose round is not in sttx has no column and adds nothing to the table.
        const auto column = roundColumn.constFind(item.toLower());
        if (column != roundColumn.constEnd())
            row.rounds[*column] += value; // two rows of one round name add up
    }

    // Ranks count every group's shown total, so every contestant has its
    // row, also one that never scored (its total is its FenShu).
    const std::optional<QList<StandingGroup>> groups = readStandingGroups(db, error);
    if (!groups)
        return std::nullopt;
    for (const StandingGroup &g : *groups) {
        if (rows.contains(g.groupNo))
            continue;
        Row &row = rows[g.groupNo];
        row.groupNo = g.groupNo;
        row.name = g.name;
        row.rounds = QList<double>(rounds.size(), 0.0);
        // A group with no sheet row shows its FenShu as final score, and all its round cells are
        // 0.
        row.last = g.total;
    }
    QList<double> totals;
    for (const StandingGroup &g : *groups)
        totals << roundedTotal(g.total, decimals);
    // Ranks come only from groupname totals; a row whose shown final value matches none of them
    // gets rank 0 from the default below.
    const QHash<QString, int> ranks = denseRanks(totals, decimals);

    QList<Row> ordered = rows.values();
    // Ordered by the final row's value, highest first, with equal values by group number.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Row &a, const Row &b) {
        if (a.last != b.last)
            return a.last > b.last;
        return a.groupNo < b.groupNo;
    });

    RoundTable table;
    table.header << QStringLiteral("编号") << QStringLiteral("名称") << rounds << QStringLiteral("最后得分")
                 << QStringLiteral("排名");
    for (const Row &row : ordered) {
        QStringList cells {QString::number(row.groupNo), row.name};
        for (double value : row.rounds)
            cells << plainDecimal(value);
        cells << plainDecimal(row.last)
              << QString::number(ranks.value(formatScore(roundedTotal(row.last, decimals), decimals), 0));
        table.rows << cells;
    }
    return table;
}

// Twelve spaces, then the company, then a fixed suffix.
QString exportTitle(const QString &company) { return QString(12, QLatin1Char(' ')) + company + QStringLiteral("******知识竞赛"); }

// Indices are 0-based: the title goes to row 0, the headers to row 4, and groups from row 5 on.
// The score column takes the stored FenShu, not the rounded total.
SheetTable rankingSheet(const QList<RankedGroup> &ranking, const QString &company)
{
    SheetTable table(QStringLiteral("Sheet1"));
    table.setText(0, 0, exportTitle(company));
    const QStringList headers {QStringLiteral("号台"), QStringLiteral("组名"), QStringLiteral("成绩"), QStringLiteral("排名")};
    for (int c = 0; c < headers.size(); ++c)
        table.setText(4, c, headers[c]);
    int row = 5;
    for (const RankedGroup &g : ranking) {
        table.setNumber(row, 0, g.groupNo);
        table.setText(row, 1, g.name);
        table.setNumber(row, 2, g.fenShu);
        table.setNumber(row, 3, g.rank);
        ++row;
    }
    return table;
}

SheetWriteResult exportRanking(SheetFiles &files, const QString &path, const QList<RankedGroup> &ranking, const QString &company)
{
    return files.write(path, rankingSheet(ranking, company));
}

} // namespace qs
