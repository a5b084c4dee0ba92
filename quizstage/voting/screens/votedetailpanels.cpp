/*
 * Builds the two detail views of a vote item. OptionDetailPanel keeps a fixed three-caption
 * header. Each showDetail call deletes and recreates one row per option: an option label, a count
 * label and a read-only memo of names, spaced kRowStep pixels apart. VoterDetailPanel fills a
 * three-column read-only table with number, name and ballot. Both attach a right-click menu whose
 * one action emits exportRequested, leaving the export to the listener. The data last shown is
 * kept so an export writes exactly what is on screen.
 */
#include "votedetailpanels.h"

#include "core/ui/stagefonts.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagetext.h"

#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace qs {

namespace {

// Vertical pitch between option rows, shared by the labels and the memo of each row.
constexpr int kRowStep = 50;

// Each right-click builds a local menu and exec blocks until the user chooses or dismisses it;
// `request` runs only when the action is chosen. `receiver` is the connection's context, so the
// handler goes away with it.
void offerExport(QWidget *widget, QObject *receiver, std::function<void()> request)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, receiver, [widget, request](const QPoint &at) {
        QMenu menu;
        menu.addAction(QStringLiteral("导出到Excel"), request);
        menu.exec(widget->mapToGlobal(at));
    });
}

// A fixed-size, left-aligned label in the stage ink with a 16 pt font fitted to `rect`; the parent
// owns the returned label.
StageLabel *caption(QWidget *parent, const QString &text, const QRect &rect)
{
    auto *l = new StageLabel(text, parent);
    l->setAutoSize(false);
    l->setGeometry(rect);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, stagecolor::ink);
    l->setPalette(p);
    l->setFittedFont(stageFont(QStringLiteral("宋体"), 16, false));
    l->show();
    return l;
}

} // namespace

OptionDetailPanel::OptionDetailPanel(QWidget *parent)
    : StagePanel(StageFrame::Board, parent)
{
    caption(this, QStringLiteral("选项"), QRect(20, 20, 100, 30));
    caption(this, QStringLiteral("数量"), QRect(125, 20, 55, 30));
    caption(this, QStringLiteral("观众明细"), QRect(180, 20, 200, 30));
    // A right-click on the panel's own background offers the export too, not only on the memos.
    offerExport(this, this, [this] { emit exportRequested(); });
}

void OptionDetailPanel::showDetail(const QList<OptionDetail> &details)
{
    // The row widgets are children of the panel, so they must be deleted, not just forgotten, or
    // the old rows would stay painted under the new ones. The header captions are not in these
    // lists and survive.
    qDeleteAll(m_rowLabels);
    qDeleteAll(m_memos);
    m_rowLabels.clear();
    m_memos.clear();
    m_details = details;
    for (int j = 0; j < details.size(); ++j) {
        const OptionDetail &d = details.at(j);
        // Row j's labels start at 64 + 50·j (row 0 at 64, row 1 at 114), 4 px above the memo at 60
        // + 50·j, so each 30 px label centres roughly on the 46 px memo.
        m_rowLabels << caption(this, d.option, QRect(20, 76 + kRowStep * j - 12, 118, 30));
        m_rowLabels << caption(this, QString::number(d.count), QRect(140, 76 + kRowStep * j - 12, 38, 30));
        auto *memo = new QPlainTextEdit(this);
        memo->setReadOnly(true);
        // The memo is at most 540 px wide and shrinks with the panel: a 700 px panel gives 510.
        memo->setGeometry(180, 60 + kRowStep * j, qMin(540, width() - 190), 46);
        memo->setFont(stageFont(QStringLiteral("宋体"), 10, false));
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setPlainText(d.namesText());
        memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(255, 252, 242, 230); color: rgb(31, 42, 68); "
                                           "border: 1px solid rgb(232, 190, 90); border-radius: 4px; }"));
        styleStageScrollBars(memo);
        // With a custom policy on the memo, a right-click there offers the same export instead of
        // the edit's own menu.
        offerExport(memo, this, [this] { emit exportRequested(); });
        memo->show();
        m_memos << memo;
    }
}

VoterDetailPanel::VoterDetailPanel(QWidget *parent)
    : StagePanel(StageFrame::Board, parent)
{
    // Three columns matching voterDetailHeaders; NoEditTriggers keeps cells read-only.
    m_grid = new QTableWidget(this);
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels(voterDetailHeaders());
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setFont(stageFont(QString(), 14, false));
    m_grid->horizontalHeader()->setFont(stageFont(QString(), 14, true));
    styleStageTable(m_grid);
    m_grid->setColumnWidth(0, 60);
    m_grid->setColumnWidth(1, 120);
    m_grid->setColumnWidth(2, 120);
    offerExport(m_grid, this, [this] { emit exportRequested(); });
}

void VoterDetailPanel::showDetail(const QList<VoterRow> &rows)
{
    m_rows = rows;
    // setRowCount trims or adds rows, and setItem replaces and deletes any earlier item, so
    // showing a new list does not leave stale cells.
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const VoterRow &v = rows.at(r);
        const QStringList cells {QString::number(v.number), v.name, v.ballot};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(Qt::AlignCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

void VoterDetailPanel::resizeEvent(QResizeEvent *event)
{
    StagePanel::resizeEvent(event);
    // The grid is placed only here, 12 px in from each side of the panel.
    m_grid->setGeometry(12, 12, width() - 24, height() - 24);
}

} // namespace qs
