#include "rankingscreen.h"

#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/sheets/sheetfiles.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "scoring/scorebook.h"

#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

namespace qs {

namespace {

const QString kSection = QStringLiteral("JF_PM");
const QString kExport = QStringLiteral("成绩导出");

} // namespace

RankingScreen::RankingScreen(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("团体分排名"));
}

int RankingScreen::inp(int)
{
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
    const QString music = settings.readFile(kSection, QStringLiteral("JF_PM_YY"));
    if (!music.isEmpty() && QFileInfo::exists(music))
        context().sound.PlaySound(music);

    int decimals = 2;
    if (const auto score = ScoreSettings::fromAdminRow(context().db()))
        decimals = decimalsOfFormat(score->scoreFormat);
    m_layout = RankingLayout::fromSettings(settings);
    m_ranking = rankGroups(readStandingGroups(context().db()).value_or(QList<StandingGroup>()), decimals);
    if (m_layout.list)
        buildList();
    else
        buildTable(decimals);

    auto *exportAction = new QAction(kExport, background());
    connect(exportAction, &QAction::triggered, this, [this] { exportScores(); });
    background()->setContextMenuPolicy(Qt::ActionsContextMenu);
    background()->addAction(exportAction);

    auto *corner = new StageLabel(stage());
    corner->setGeometry(924, 668, 100, 100);
    connect(corner, &StageLabel::clicked, this, [this] { done(0); });
}

void RankingScreen::buildList()
{
    const Settings settings(context().folder());
    auto read = [&](const char *key) { return settings.readInt(kSection, QLatin1String(key)); };
    const int widths[4] = {read("JF_PM_HTK"), read("JF_PM_MZK"), read("JF_PM_FSK"), read("JF_PM_MCK")};
    const int left = read("JF_PM_LEFT");
    const QColor cellColor = colorFromStored(read("JF_PM_BCOLOR"));
    CaptionStyle style;
    style.fontName = settings.readString(kSection, QStringLiteral("JF_PM_NAME"));
    style.size = read("JF_PM_SIZE");
    style.color = read("JF_PM_COLOR");
    style.bold = settings.readBold(kSection, QStringLiteral("JF_PM_BOLD"));

    const int rows = m_layout.rowsPerPage();
    for (int i = 0; i <= rows; ++i) {
        std::array<QLabel *, 4> row {};
        int x = left;
        for (int c = 0; c < 4; ++c) {
            auto *cell = new QLabel(stage());
            cell->setGeometry(x, m_layout.rowTop(i), std::max(0, widths[c]), m_layout.rowHeight);
            cell->setAlignment(Qt::AlignCenter);
            cell->setAutoFillBackground(true);
            QPalette palette = cell->palette();
            palette.setColor(QPalette::Window, cellColor);
            cell->setPalette(palette);
            applyStyle(cell, style);
            x += std::max(0, widths[c]);
            row[c] = cell;
        }
        m_cells << row;
    }
    const QStringList header {m_layout.showNumbers ? QStringLiteral("号台") : QString(), QStringLiteral("名称"),
                              QStringLiteral("成绩"), QStringLiteral("名次")};
    for (int c = 0; c < 4; ++c)
        m_cells[0][c]->setText(header[c]);
    m_pager = StandingPager(int(m_ranking.size()), rows);
    showPage();
}

void RankingScreen::buildTable(int decimals)
{
    m_grid = new QTableWidget(stage());
    m_grid->setGeometry(16, 60, 992, 640);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    const std::optional<RoundTable> table = readRoundTable(context().db(), decimals);
    if (!table)
        return;
    m_grid->setColumnCount(int(table->header.size()));
    m_grid->setRowCount(int(table->rows.size()) + 1);
    auto put = [this](int r, const QStringList &cells) {
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    };
    put(0, table->header);
    for (int r = 0; r < table->rows.size(); ++r)
        put(r + 1, table->rows[r]);
    FitGridColumns(m_grid);
    // Many rounds: narrow the columns and the font together so that every
    // column stays on the stage.
    int total = 0;
    for (int c = 0; c < m_grid->columnCount(); ++c)
        total += m_grid->columnWidth(c);
    const int room = m_grid->width() - 2 * m_grid->frameWidth();
    if (total > room && total > 0) {
        const double factor = double(room) / total;
        QFont font = m_grid->font();
        font.setPointSizeF(std::max(6.0, font.pointSizeF() * factor));
        m_grid->setFont(font);
        for (int c = 0; c < m_grid->columnCount(); ++c)
            m_grid->setColumnWidth(c, int(m_grid->columnWidth(c) * factor));
    }
}

void RankingScreen::showPage()
{
    for (int i = 1; i < m_cells.size(); ++i) {
        const int index = m_pager.first() + i - 1;
        QStringList texts(4);
        if (index < m_ranking.size()) {
            const RankedGroup &g = m_ranking[index];
            texts = {m_layout.showNumbers ? QStringLiteral("%1号").arg(g.groupNo) : QString(), g.name, g.shown,
                     QString::number(g.rank)};
        }
        for (int c = 0; c < 4; ++c)
            m_cells[i][c]->setText(texts[c]);
    }
}

void RankingScreen::pageDown()
{
    if (m_pager.pageDown())
        showPage();
}

void RankingScreen::pageUp()
{
    if (m_pager.pageUp())
        showPage();
}

void RankingScreen::exportScores(SheetFiles *files)
{
    const QString path = context().dialogs().saveFile(kExport, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    if (path.isEmpty())
        return;
    DiskSheetFiles disk;
    const Settings settings(context().folder());
    const SheetWriteResult written = exportRanking(files ? *files : disk, path, m_ranking,
                                                   settings.readString(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_DWBT")));
    if (!written.ok())
        context().dialogs().warning(written.error, kExport);
}

QStringList RankingScreen::rowTexts(int i) const
{
    QStringList out;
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
    case Qt::Key_Escape:
        done(0);
        return true;
    default:
        return StageScreen::FormKeyDown(event);
    }
}

} // namespace qs
