/*
 * Paints a lamp and its caption on a rounded card. setLit stores the state and repaints only when
 * it changes. sizeHint sizes the widget to the caption in the lamp font.
 */
#include "portlamp.h"

#include "core/ui/stagefonts.h"
#include "core/ui/stageframes.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRadialGradient>

namespace qs {

namespace {
constexpr int kLampPx = 14;
constexpr int kPad = 6;
QFont lampFont() { return stageFont(QString(), 11, true); }
} // namespace

PortLamp::PortLamp(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(caption);
    resize(sizeHint());
}

void PortLamp::setLit(bool lit)
{
    // Setting the same state again does not repaint.
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

QSize PortLamp::sizeHint() const
{
    const QFontMetrics fm(lampFont());
    // Example: a caption 40 px wide and a font 16 px high give 6+14+5+40+6 = 71 by max(14,16)+8 =
    // 24.
    return QSize(kPad + kLampPx + 5 + fm.horizontalAdvance(m_caption) + kPad, std::max(kLampPx, fm.height()) + 8);
}

void PortLamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A radius of half the height rounds the card's ends fully.
    paintStageFrame(p, rect(), StageFrame::Card, height() / 2.0);
    const QRectF lamp(kPad, (height() - kLampPx) / 2.0, kLampPx, kLampPx);
    if (m_lit) {
        // The gradient's centre is set up and left of the lamp's middle, which gives a highlight.
        QRadialGradient glow(lamp.center() - QPointF(2, 2), kLampPx * 0.7);
        glow.setColorAt(0, QColor(255, 190, 180));
        glow.setColorAt(0.45, QColor(235, 30, 30));
        glow.setColorAt(1, QColor(150, 0, 0));
        p.setBrush(glow);
        p.setPen(QPen(QColor(120, 0, 0), 1));
    } else {
        p.setBrush(QColor(190, 190, 190, 120));
        p.setPen(QPen(QColor(110, 110, 110), 2));
    }
    p.drawEllipse(lamp.adjusted(1, 1, -1, -1));
    p.setFont(lampFont());
    p.setPen(m_lit ? stagecolor::ink : QColor(110, 110, 110));
    // The text starts 5 px right of the lamp and keeps only half the padding on the right.
    p.drawText(QRectF(lamp.right() + 5, 0, width() - lamp.right() - 5 - kPad / 2.0, height()), Qt::AlignVCenter | Qt::AlignLeft,
               m_caption);
}

} // namespace qs
