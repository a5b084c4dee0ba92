#pragma once
// What the audience sees of the score sheet: the scoreboard's pages of group
// cards, the team ranking (list and round-by-round table) and its export.
// Read models only: screens, the command line and statistics share them.
//
// Ranks are dense and count the totals as they are shown (rounded to the
// score format), so 90.004 and 89.996 with two decimals both rank 1 and 80
// ranks 2.
#include "core/sheets/sheetfiles.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

class Settings;

// One row of groupname, in table order.
struct StandingGroup
{
    int groupNo = 0;
    QString name;
    double total = 0; // FenShu
};

// Every group in table order; nullopt (with `error`) when the table cannot be read.
std::optional<QList<StandingGroup>> readStandingGroups(QSqlDatabase db, QString *error = nullptr);

// A shown total: rounded to `decimals` (half away from zero), then written
// in its shortest form (90.00 -> "90", 85.50 -> "85.5").
QString shortestTotal(double value, int decimals);
// A plain number in its shortest decimal form (15 significant digits).
QString plainDecimal(double value);

// Paging over a list of `count` items, `perPage` at a time. Page Down does
// nothing when no item follows the page shown; Page Up never goes before the
// first page.
class StandingPager
{
public:
    StandingPager(int count, int perPage);
    int first() const { return m_first; } // 0-based index of the page's first item
    int perPage() const { return m_perPage; }
    bool pageDown();
    bool pageUp();
    // The page after n - 1 Page Downs from the first (n < 1 counts as 1).
    void showPage(int n);

private:
    int m_count;
    int m_perPage;
    int m_first = 0;
};

// The scoreboard's grid: rows x columns cards a page.
struct BoardLayout
{
    int rows = 2;    // JF_XS_ZBZMDF_H
    int columns = 5; // JF_XS_ZBZMDF_L
    int perPage() const { return rows * columns; }
    static BoardLayout fromSettings(const Settings &settings);
};

// The groups of the page that starts at `first`.
QList<StandingGroup> pageOf(const QList<StandingGroup> &groups, const StandingPager &pager);

// One row of the ranking list.
struct RankedGroup
{
    int groupNo = 0;
    QString name;
    double fenShu = 0; // as stored
    double total = 0;  // rounded to the score format
    QString shown;     // shortest text of the rounded total
    int rank = 0;      // dense, on the shown totals
};

// The groups by shown total (highest first), equal totals by group number.
QList<RankedGroup> rankGroups(const QList<StandingGroup> &groups, int decimals);

// The ranking list's geometry, in stage pixels.
struct RankingLayout
{
    int top = 80;            // JF_PM_TOP
    int rowGap = 10;         // JF_PM_HJ
    int rowHeight = 38;      // JF_PM_G
    int rows = 102;          // JF_PM_H, rows a page
    bool showNumbers = true; // JF_PM_Visible
    bool list = true;        // JF_PM_HJF: list, else the round table
    static constexpr int kStageHeight = 768;
    // Top of row i (0 is the header).
    int rowTop(int i) const { return top + i * (rowGap + rowHeight); }
    // Rows a page: at most `rows`, and only those that end on the stage.
    int rowsPerPage() const;
    static RankingLayout fromSettings(const Settings &settings);
};

// The round-by-round table: the header, then one text row per group.
struct RoundTable
{
    QStringList header; // "编号", "名称", the rounds, "最后得分", "排名"
    QList<QStringList> rows;
};
std::optional<RoundTable> readRoundTable(QSqlDatabase db, int decimals, QString *error = nullptr);

// The export: A1 the title, row 5 the headers, from row 6 the ranking in
// list order with its ranks.
QString exportTitle(const QString &company);
SheetTable rankingSheet(const QList<RankedGroup> &ranking, const QString &company);
SheetWriteResult exportRanking(SheetFiles &files, const QString &path, const QList<RankedGroup> &ranking, const QString &company);

} // namespace qs
