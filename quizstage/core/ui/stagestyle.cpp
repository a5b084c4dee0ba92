/*
 * Gives stage panels, item views and combo boxes their look: a translucent panel that paints its
 * frame with paintStageFrame on every paint, and style-sheet helpers built from the stagecolor
 * palette. The scroll-bar rules are shared text that the combo and scroll-area helpers append to
 * their own sheets.
 */
#include "stagestyle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace qs {

namespace {

QString rgba(const QColor &c, int alpha = -1)
{
    // An alpha of -1 keeps the colour's own alpha; any other value replaces it, as gold at 200 for
    // the scroll handle.
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha < 0 ? c.alpha() : alpha);
}

QString scrollBarSheet()
{
    using namespace stagecolor;
    // The arrow buttons are sized to zero and the track is transparent, so only the rounded gold
    // handle shows.
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }"
                          "QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }"
                          "QScrollBar::handle { background: %1; border-radius: 4px; min-height: 24px; min-width: 24px; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(rgba(gold, 200));
}

} // namespace

StagePanel::StagePanel(StageFrame frame, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void StagePanel::setFrame(StageFrame frame)
{
    // Setting the same frame skips the repaint; setRadius repaints on every call.
    if (frame == m_frame)
        return;
    m_frame = frame;
    update();
}

void StagePanel::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void StagePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStageFrame(painter, rect(), m_frame, m_radius);
}

void styleStageTable(QAbstractItemView *view)
{
    if (!view)
        return;
    using namespace stagecolor;
    // The view only displays: it has no visible scroll bars and takes no focus, selection or
    // editing.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view and its viewport stay transparent, so between rows the stage shows through; rows
    // get nearly opaque backgrounds (alpha 238) from the sheet.
    view->viewport()->setAutoFillBackground(false);
    view->setAttribute(Qt::WA_TranslucentBackground);
    // The table-only settings apply only to a QTableView; other views get just the common settings
    // and the sheet.
    if (auto *table = qobject_cast<QTableView *>(view)) {
        table->setShowGrid(false);
        table->setCornerButtonEnabled(false);
        table->verticalHeader()->setVisible(false);
        table->horizontalHeader()->setHighlightSections(false);
    }
    // This replaces any sheet the view had; the alternate-row rule takes effect because
    // alternating colours were switched on above.
    view->setStyleSheet(
        QStringLiteral("QAbstractItemView { background: transparent; border: none; color: %1; }"
                       "QAbstractItemView::item { background: %2; border-bottom: 1px solid %3; padding: 0 6px; }"
                       "QAbstractItemView::item:alternate { background: %4; }"
                       "QHeaderView { background: transparent; }"
                       "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %5, stop:1 %6);"
                       " color: %1; border: none; border-right: 1px solid %7; border-bottom: 2px solid %8;"
                       " padding: 4px 6px; font-weight: bold; }")
            .arg(ink.name(), rgba(paper, 238), rgba(gold, 150), rgba(cream, 238), QColor(255, 232, 160).name(), gold.name(),
                 rgba(goldDeep, 120), goldDeep.name()));
}

void styleStageCombo(QComboBox *combo)
{
    if (!combo)
        return;
    using namespace stagecolor;
    combo->setFocusPolicy(Qt::NoFocus);
    // The 28-pixel right padding leaves room for the 26-pixel drop-down, and the arrow is a
    // triangle drawn from borders in the deep gold. This sheet replaces any the combo had.
    combo->setStyleSheet(QStringLiteral("QComboBox { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
                                        " color: %3; border: 2px solid %4; border-radius: 8px; padding: 2px 28px 2px 10px; }"
                                        "QComboBox::drop-down { border: none; width: 26px; }"
                                        "QComboBox::down-arrow { width: 0; height: 0; border-left: 7px solid transparent;"
                                        " border-right: 7px solid transparent; border-top: 9px solid %4; }"
                                        "QComboBox QAbstractItemView { background: %1; color: %3; border: 2px solid %4;"
                                        " selection-background-color: %5; selection-color: %3; outline: none; }")
                             .arg(paper.name(), cream.name(), ink.name(), goldDeep.name(), gold.name())
                         + scrollBarSheet());
}

void styleStageScrollBars(QAbstractScrollArea *area)
{
    if (area)
        area->setStyleSheet(area->styleSheet() + scrollBarSheet());
}

} // namespace qs
