/*
 * Implements a transparent caption that turns mouse press, release, enter and leave into signals,
 * with an optional auto-size mode and an optional fitted font, plus free helpers that apply a
 * stored caption style and centre a caption. setText, resizeEvent and setFittedFont all end in
 * refit, which shrinks the font only when fitting is on and auto-size is off, because an
 * auto-sized label grows to its text instead.
 */
#include "stagelabel.h"

#include "core/numbers.h"
#include "stagefonts.h"
#include "stagegeometry.h"
#include "stagetext.h"

#include <QMouseEvent>

namespace qs {

StageLabel::StageLabel(QWidget *parent)
    : QLabel(parent)
{
    // With a translucent, unfilled background, whatever lies under the caption on the stage
    // (usually the background picture) shows around the text.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

StageLabel::StageLabel(const QString &text, QWidget *parent)
    : StageLabel(parent)
{
    setText(text);
}

void StageLabel::setText(const QString &text)
{
    QLabel::setText(text);
    // The resize comes before refit; for an auto-sized label refit does nothing, so the new size
    // alone decides.
    if (m_autoSize)
        adjustSize();
    refit();
}

void StageLabel::setFittedFont(const QFont &base)
{
    m_fitted = true;
    m_fitBase = base;
    refit();
}

void StageLabel::refit()
{
    // Auto-size wins over fitting: one sizes the label to the text, the other sizes the text to
    // the label, and doing both would let them chase each other.
    if (m_fitted && !m_autoSize)
        fitLabel(this, m_fitBase);
}

void StageLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void StageLabel::setAutoSize(bool on)
{
    m_autoSize = on;
    // Turning auto-size off keeps the current size and does not refit until the next text or size
    // change.
    if (on)
        adjustSize();
}

void StageLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        event->accept();
}

void StageLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A click needs the release inside the label, so pressing and dragging off the caption before
    // letting go emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void StageLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    emit entered();
}

void StageLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit left();
}

void setCaptionColor(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    // Both roles are set so the colour holds whichever of them the style draws the label text
    // with.
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    label->setPalette(p);
}

void applyCaptionStyle(QLabel *label, const QString &fontName, int sizePt, int storedColor, bool bold)
{
    if (!label)
        return;
    label->setFont(stageFont(fontName, sizePt, bold));
    setCaptionColor(label, colorFromStored(storedColor));
    // A new font changes the text's extent, so an auto-sized StageLabel is resized; any other
    // label keeps its size.
    if (auto *stageLabel = qobject_cast<StageLabel *>(label); stageLabel && stageLabel->autoSize())
        stageLabel->adjustSize();
}

void applyCaptionStyle(QLabel *label, const TShuXing &style)
{
    applyCaptionStyle(label, style.FontName, style.FontSize, style.FontColor, style.Bold);
}

void centreHorizontally(QWidget *caption)
{
    if (!caption)
        return;
    const int parentWidth
        = caption->parentWidget() && caption->parentWidget()->width() > 0 ? caption->parentWidget()->width() : kStageWidth;
    caption->move((parentWidth - caption->width()) / 2, caption->y());
}

} // namespace qs
