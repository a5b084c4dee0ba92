/*
 * Implements the shared click catcher: an invisible, backgroundless widget over a stage rectangle
 * that turns a press and release inside it into clicked, and a double click into doubleClicked. It
 * also wires one up as a raised close area and copies a settings text style into a caption style
 * field by field.
 */
#include "showkit.h"

#include "core/ui/stagescreen.h"

#include <QMouseEvent>

namespace qs {

StageCatcher::StageCatcher(QWidget *parent, const QRect &area)
    : QWidget(parent)
{
    setGeometry(area);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    show();
}

// Accepting the press keeps it from the widgets below, so this widget also gets the release.
void StageCatcher::mousePressEvent(QMouseEvent *event) { event->accept(); }

void StageCatcher::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release after dragging outside the rectangle emits nothing.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void StageCatcher::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked();
}

StageCatcher *addCloseArea(StageScreen *screen, const QRect &area)
{
    auto *corner = new StageCatcher(screen->stage(), area);
    // Raised above widgets created earlier; widgets created later still stack above it.
    corner->raise();
    QObject::connect(corner, &StageCatcher::clicked, screen, [screen] { screen->done(0); });
    return corner;
}

CaptionStyle captionStyleOf(const ShowTextStyle &style)
{
    return CaptionStyle {style.fontName, style.size, style.color, style.bold};
}

} // namespace qs
