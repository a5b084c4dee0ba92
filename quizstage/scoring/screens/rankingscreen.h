#pragma once
// TF_ZuPaiMing ("团体分排名"): the groups by total with their rank, a page at
// a time, or the round-by-round table; the background menu exports the
// ranking to a workbook.
#include "scoring/standings.h"
#include "standingsscreen.h"

#include <QList>
#include <array>

class QLabel;
class QTableWidget;

namespace qs {

class SheetFiles;

class RankingScreen : public StandingsScreen
{
    Q_OBJECT
public:
    explicit RankingScreen(StageContext &context, QWidget *parent = nullptr);

    int inp(int mode = 1);
    void build();
    void pageDown();
    void pageUp();
    // "成绩导出": asks for the file and writes it through `files` (the disk by default).
    void exportScores(SheetFiles *files = nullptr);

    // The captions of list row i (0 the header).
    QStringList rowTexts(int i) const;
    int rowCount() const { return int(m_cells.size()); }
    QTableWidget *roundGrid() const { return m_grid; }
    // The table's first row on the board (0 in list mode).
    int firstTableRow() const { return m_tableFirst; }
    // Whether list row i (0 the header) is drawn.
    bool rowShown(int i) const { return i >= 0 && i < m_rows.size() && !m_rows[i]->isHidden(); }

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void buildList();
    void buildTable(int decimals);
    void showPage();
    void scrollTable(int rows);

    RankingLayout m_layout;
    QList<RankedGroup> m_ranking;
    StandingPager m_pager {0, 1};
    QList<std::array<QLabel *, 4>> m_cells;
    QList<QWidget *> m_rows;
    QTableWidget *m_grid = nullptr;
    QWidget *m_board = nullptr;
    int m_tableRowsPerPage = 1;
    int m_tableFirst = 0;
};

} // namespace qs
