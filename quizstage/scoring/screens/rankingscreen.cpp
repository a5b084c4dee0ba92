/*
 * Shows the team ranking on stage, either as a paged list of caption rows or as a scrolled table
 * of per-round scores. build reads the section's background and music, and takes the decimals from
 * the admin row's ScoreFormat. It then ranks the standing groups into m_ranking, which the list
 * pages and the Excel export both use. The layout setting picks buildList or buildTable. Page Up
 * and Page Down scroll the table by a page when m_grid exists; otherwise they step the list's
 * pager and refill the rows through showPage.
 */
#include "rankingscreen.h"

#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/sheets/sheetfiles.h"
#include "core/ui/shippedvalue.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"
#include "scoring/scorebook.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>

namespace qs {

namespace {

// Every setting this screen reads lives in this section, apart from the export title.
const QString kSection = QStringLiteral("JF_PM");
const QString kExport = QStringLiteral("成绩导出");

// One row of the list: a stage card (the header a dark glass) behind its
// four captions, or, when the organiser chose a cell colour, that colour
// with the gold edge of the stage.
class RankingRow : public QWidget
{
public:
    // Transparent for mouse events, so clicks and the context menu go to the stage beneath the
    // row.
    RankingRow(QWidget *parent, StageFrame frame, const QColor &fill)
        : QWidget(parent)
        , m_frame(frame)
        , m_fill(fill)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // An invalid fill means the organiser kept the shipped colour, so the row is drawn as a
        // stage frame instead.
        if (!m_fill.isValid()) {
            paintStageFrame(painter, rect(), m_frame);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // The radius is a quarter of the row height, capped at 10; a 38-pixel row gets 9.5.
        const qreal radius = std::min<qreal>(10, height() * 0.25);
        // The header row (Glass) gets the bright gold edge and group rows (Card) the deep gold.
        painter.setPen(QPen(m_frame == StageFrame::Glass ? stagecolor::gold : stagecolor::goldDeep, 2));
        painter.setBrush(m_fill);
        // Inset by one pixel so the 2-pixel pen is not clipped at the widget's border.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

private:
    StageFrame m_frame;
    QColor m_fill;
};

} // namespace

RankingScreen::RankingScreen(StageContext &context, QWidget *parent)
    : StandingsScreen(context, parent)
{
    setWindowTitle(QStringLiteral("团体分排名"));
}

int RankingScreen::inp(int)
{
    // The argument is ignored; the screen is built fresh before the modal run, whose result is
    // returned.
    build();
    return runModal();
}

void RankingScreen::build()
{
    const ProgramFolder &folder = context().folder();
    const Settings settings(folder);
    loadStretchedPicture(background(),
                         existingPicture(folder, settings.readString(kSection, QStringLiteral("JF_PM_BJ")),
                                         QStringLiteral("Res/images/团体计分背景.jpg")));
    playMusic(settings.readFile(kSection, QStringLiteral("JF_PM_YY")));

    // 2 decimals stand when the admin table cannot be read; otherwise they follow the stored
    // ScoreFormat.
    int decimals = 2;
    if (const auto score = ScoreSettings::fromAdminRow(context().db()))
        decimals = decimalsOfFormat(score->scoreFormat);
    m_layout = RankingLayout::fromSettings(settings);
    // A failed standings read ranks an empty list, so the screen still opens with no groups.
    m_ranking = rankGroups(readStandingGroups(context().db()).value_or(QList<StandingGroup>()), decimals);
    if (m_layout.list)
        buildList();
    else
        buildTable(decimals);

    // The export action hangs on the background and is reached through its context menu.
    auto *exportAction = new QAction(kExport, background());
    connect(exportAction, &QAction::triggered, this, [this] { exportScores(); });
    background()->setContextMenuPolicy(Qt::ActionsContextMenu);
    background()->addAction(exportAction);

    addClosingCorner();
}

void RankingScreen::buildList()
{
    const Settings settings(context().folder());
    auto read = [&](const char *key) { return settings.readInt(kSection, QLatin1String(key)); };
    auto shipped = [&](const char *key) { return isShippedValue(settings, kSection, QLatin1String(key)); };
    // Negative stored widths count as 0, so a column simply disappears instead of overlapping its
    // neighbour.
    const int widths[4] = {std::max(0, read("JF_PM_HTK")), std::max(0, read("JF_PM_MZK")), std::max(0, read("JF_PM_FSK")),
                           std::max(0, read("JF_PM_MCK"))};
    const int left = read("JF_PM_LEFT");
    // The shipped red rows with green text clash with the stage: they are
    // drawn as stage cards; colours the organiser chose are kept.
    const QColor fill = shipped("JF_PM_BCOLOR") ? QColor() : colorFromStored(read("JF_PM_BCOLOR"));
    // Without an organiser colour, each row takes its frame's own text colour (see the value_or
    // below).
    const std::optional<QColor> textColor
        = shipped("JF_PM_COLOR") ? std::nullopt : std::optional<QColor>(colorFromStored(read("JF_PM_COLOR")));
    // The shipped 10 pt is too small for the hall on a 38-pixel row: the
    // stage look sizes the text by the row; a size the organiser set stays.
    const int rowHeight = m_layout.rowHeight;
    const QFont base = shipped("JF_PM_SIZE")
        ? [&] {
              QFont f = stageFont(QString(), 12, settings.readBold(kSection, QStringLiteral("JF_PM_BOLD")));
              // The text takes 11/20 of the row height, for example 38 * 11 / 20 = 20 pixels, but
              // never less than kMinFittedPixelSize.
              f.setPixelSize(std::max(kMinFittedPixelSize, rowHeight * 11 / 20));
              return f;
          }()
        : stageFont(settings.readString(kSection, QStringLiteral("JF_PM_NAME")), read("JF_PM_SIZE"),
                    settings.readBold(kSection, QStringLiteral("JF_PM_BOLD")));
    const int rowWidth = widths[0] + widths[1] + widths[2] + widths[3];

    const int rows = m_layout.rowsPerPage();
    // rows + 1 panels: panel 0 is the header, and panels 1..rows hold one page of groups.
    for (int i = 0; i <= rows; ++i) {
        const StageFrame frame = i == 0 ? StageFrame::Glass : StageFrame::Card;
        auto *panel = new RankingRow(stage(), frame, fill);
        panel->setGeometry(left, m_layout.rowTop(i), rowWidth, rowHeight);
        const QColor color = textColor.value_or(stageFrameText(frame));
        std::array<QLabel *, 4> row {};
        int x = 0;
        // The four cells lie side by side in their panel, each starting where the previous one's
        // width ends.
        for (int c = 0; c < 4; ++c) {
            auto *cell = new StageLabel(panel);
            cell->setGeometry(x, 0, widths[c], rowHeight);
            cell->setContentsMargins(4, 0, 4, 0);
            cell->setAlignment(Qt::AlignCenter);
            setCaptionColor(cell, color);
            cell->setFittedFont(base);
            x += widths[c];
            row[c] = cell;
        }
        m_rows << panel;
        m_cells << row;
    }
    // The number caption is blank when numbers are hidden, matching the blank number cells in
    // showPage.
    const QStringList header {m_layout.showNumbers ? QStringLiteral("号台") : QString(), QStringLiteral("名称"),
                              QStringLiteral("成绩"), QStringLiteral("名次")};
    for (int c = 0; c < 4; ++c)
        m_cells[0][c]->setText(header[c]);
    // The pager counts the ranked groups in pages of `rows`, which showPage reads through first().
    m_pager = StandingPager(int(m_ranking.size()), rows);
    showPage();
}

void RankingScreen::buildTable(int decimals)
{
    // The grid on a stage board, as tall as its rows (up to the command
    // band); Page Down and Page Up move it a page at a time.
    constexpr int kMargin = 14;
    // The board's inner area, 964 by 632 pixels at (30, 54), is the most the grid may occupy.
    const QRect room(16 + kMargin, 40 + kMargin, 992 - 2 * kMargin, 660 - 2 * kMargin);
    m_board = new StagePanel(StageFrame::Board, stage());
    m_grid = new QTableWidget(stage());
    styleStageTable(m_grid);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideNone);
    QFont font = stageFont(QString(), 13, false);
    m_grid->setFont(font);
    m_grid->horizontalHeader()->setFont(stageFont(QString(), 13, true));
    // When the round table cannot be read, the grid keeps no columns or rows, and the sizing loops
    // below do nothing.
    const std::optional<RoundTable> table = readRoundTable(context().db(), decimals);
    if (table) {
        m_grid->setColumnCount(int(table->header.size()));
        m_grid->setHorizontalHeaderLabels(table->header);
        m_grid->setRowCount(int(table->rows.size()));
        for (int r = 0; r < table->rows.size(); ++r) {
            const QStringList &cells = table->rows[r];
            for (int c = 0; c < cells.size(); ++c) {
                auto *item = new QTableWidgetItem(cells[c]);
                item->setTextAlignment(Qt::AlignCenter);
                m_grid->setItem(r, c, item);
            }
        }
    }
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
    FitGridColumns(m_grid);
    // The stage font is wider than 8 pixels a byte: no column narrower than
    // its longest text with the cell's padding.
    const QFontMetrics metrics(m_grid->horizontalHeader()->font());
    int total = 0;
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        int need = metrics.horizontalAdvance(m_grid->horizontalHeaderItem(c)->text());
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (const QTableWidgetItem *item = m_grid->item(r, c))
                need = std::max(need, metrics.horizontalAdvance(item->text()));
        // Each column gets at least its widest text (header or cell) plus 16 pixels of padding,
        // but never less than FitGridColumns gave it.
        m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), need + 16));
        total += m_grid->columnWidth(c);
    }
    // Too many rounds narrow the columns and the font together; a narrow
    // table widens its columns to the board.
    if (total > 0) {
        // factor scales the summed widths to the board. For example, 1928 pixels of columns give
        // 0.5, halving font and columns, while 482 give 2, which only widens the columns.
        const double factor = double(room.width()) / total;
        if (factor < 1) {
            font.setPixelSize(std::max(kMinFittedPixelSize, int(font.pixelSize() * factor)));
            m_grid->setFont(font);
            QFont head = m_grid->horizontalHeader()->font();
            head.setPixelSize(font.pixelSize());
            m_grid->horizontalHeader()->setFont(head);
        }
        int used = 0;
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            // The last column takes what the truncated widths leave, so the columns fill the board
            // exactly.
            const int w = c + 1 == m_grid->columnCount() ? room.width() - used : int(m_grid->columnWidth(c) * factor);
            m_grid->setColumnWidth(c, w);
            used += w;
        }
    }
    const int rowHeight = QFontMetrics(m_grid->font()).height() + 12;
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    const int headerHeight = QFontMetrics(m_grid->horizontalHeader()->font()).height() + 14;
    m_grid->horizontalHeader()->setFixedHeight(headerHeight);
    // At least one row per page. For example, 632 pixels of room, a 34-pixel header and 30-pixel
    // rows give (632 - 34) / 30 = 19.
    m_tableRowsPerPage = std::max(1, (room.height() - headerHeight) / rowHeight);
    const int shownRows = std::min<int>(m_tableRowsPerPage, m_grid->rowCount());
    // The grid and its board shrink to the rows shown, so a short table leaves no empty board.
    const int height = headerHeight + shownRows * rowHeight;
    m_grid->setGeometry(room.x(), room.y(), room.width(), height);
    m_board->setGeometry(room.x() - kMargin, room.y() - kMargin, room.width() + 2 * kMargin, height + 2 * kMargin);
}

void RankingScreen::showPage()
{
    for (int i = 1; i < m_cells.size(); ++i) {
        // Cell row i (1-based, under the header) shows ranking entry first() + i - 1.
        const int index = m_pager.first() + i - 1;
        // Four empty texts, so a row past the last group is cleared rather than keeping the
        // previous page's texts.
        QStringList texts(4);
        const bool used = index < m_ranking.size();
        if (used) {
            const RankedGroup &g = m_ranking[index];
            texts = {m_layout.showNumbers ? QStringLiteral("%1号").arg(g.groupNo) : QString(), g.name, g.shown,
                     QString::number(g.rank)};
        }
        for (int c = 0; c < 4; ++c)
            m_cells[i][c]->setText(texts[c]);
        // A row without a group is blank: no empty card on the stage.
        m_rows[i]->setVisible(used);
    }
}

void RankingScreen::pageDown()
{
    // In table mode the pager is unused and the grid scrolls instead.
    if (m_grid) {
        scrollTable(m_tableRowsPerPage);
        return;
    }
    if (m_pager.pageDown())
        showPage();
}

void RankingScreen::pageUp()
{
    if (m_grid) {
        scrollTable(-m_tableRowsPerPage);
        return;
    }
    if (m_pager.pageUp())
        showPage();
}

void RankingScreen::scrollTable(int rows)
{
    // Whole rows: the first row shown moves by a page, and the last page
    // starts where its rows just fill the board.
    const int last = std::max(0, m_grid->rowCount() - m_tableRowsPerPage);
    // The first row shown is clamped to [0, rowCount - rowsPerPage]. For example, with 45 rows and
    // 19 per page the limit is 26, so a Page Down from 19 stops at 26 rather than 38.
    m_tableFirst = std::clamp(m_tableFirst + rows, 0, last);
    m_grid->scrollToTop();
    m_grid->verticalScrollBar()->setValue(m_tableFirst);
}

void RankingScreen::exportScores(SheetFiles *files)
{
    const QString path = context().dialogs().saveFile(kExport, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    // An empty path means the save dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    DiskSheetFiles disk;
    const Settings settings(context().folder());
    // A caller may pass its own SheetFiles; without one the export goes to disk. The sheet's title
    // comes from JB_QS / JB_QS_DWBT.
    const SheetWriteResult written = exportRanking(files ? *files : disk, path, m_ranking,
                                                   settings.readString(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_DWBT")));
    if (!written.ok())
        context().dialogs().warning(written.error, kExport);
}

QStringList RankingScreen::rowTexts(int i) const
{
    QStringList out;
    // Row 0 holds the header captions; an index outside the built rows yields an empty list.
    if (i >= 0 && i < m_cells.size())
        for (QLabel *cell : m_cells[i])
            out << cell->text();
    return out;
}

bool RankingScreen::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
        pageUp();
        return true;
    case Qt::Key_PageDown:
        pageDown();
        return true;
    default:
        // Every key but Page Up and Page Down goes to the standings screen's own handling.
        return StandingsScreen::FormKeyDown(event);
    }
}

} // namespace qs
