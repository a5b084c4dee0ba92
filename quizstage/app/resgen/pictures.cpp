/*
 * Paints the stage artwork into images. paintBackdrop fills an opaque image from a Backdrop, one
 * layer at a time. Each helper draws one optional layer and returns early when its field turns
 * that layer off, so the call order in paintBackdrop decides what covers what. paintButton draws a
 * glossy face from a ButtonLook. Several layers use fixed y positions (floor 612, sparkles above
 * 680, command bar from 700) that fit the default 1024 by 768 size.
 */
#include "pictures.h"

#include "core/ui/stageframes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cmath>

namespace qs::resgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

void paintPattern(QPainter &p, const Backdrop &b, const QSize &size)
{
    p.save();
    p.setPen(QPen(b.patternColor, 1.2));
    p.setBrush(Qt::NoBrush);
    switch (b.pattern) {
    case Pattern::None:
        break;
    case Pattern::Hexagons: {
        // Hexagons of radius 34 put their columns sqrt(3)·34 ≈ 58.9 px apart and their rows 1.5·34
        // = 51 px apart. Odd rows shift half a column so the cells interlock. Starting at -1 and
        // running one cell past the size leaves no gaps at the edges.
        const double r = 34;
        const double w = std::sqrt(3.0) * r;
        for (int row = -1; row * 1.5 * r < size.height() + r; ++row) {
            for (int col = -1; col * w < size.width() + w; ++col) {
                // For row -1, row % 2 is -1, which also counts as true, so that row is shifted
                // like the other odd rows.
                const QPointF c(col * w + (row % 2 ? w / 2 : 0), row * 1.5 * r);
                QPolygonF hex;
                for (int k = 0; k < 6; ++k)
                    hex << c + QPointF(r * std::cos(kPi / 3 * k + kPi / 6), r * std::sin(kPi / 3 * k + kPi / 6));
                p.drawPolygon(hex);
            }
        }
        break;
    }
    case Pattern::Dots:
        p.setPen(Qt::NoPen);
        p.setBrush(b.patternColor);
        // Dots sit on a 22 px grid, with alternate rows offset by 11 px. Row y=8 starts at x=8,
        // and row y=30 (30/22 = 1) starts at x=19.
        for (int y = 8; y < size.height(); y += 22)
            for (int x = ((y / 22) % 2) * 11 + 8; x < size.width(); x += 22)
                p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        break;
    case Pattern::Diagonals:
        // Each line climbs at 45 degrees from the bottom edge to the top, 26 px apart. Starting at
        // minus the height lets lines that begin left of the image still cross its lower-left
        // corner.
        for (int x = -size.height(); x < size.width(); x += 26)
            p.drawLine(QPointF(x, size.height()), QPointF(x + size.height(), 0));
        break;
    case Pattern::Rings:
        for (int r = 60; r < 1100; r += 48)
            p.drawEllipse(b.glowCentre, r, r);
        break;
    }
    p.restore();
}

void paintRays(QPainter &p, const Backdrop &b, const QSize &size)
{
    if (b.rays <= 0)
        return;
    p.save();
    const QPointF origin(size.width() / 2.0, -140);
    QRadialGradient fade(origin, size.height() * 1.25);
    fade.setColorAt(0, QColor(255, 255, 255, 36));
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(fade);
    // The fan spans 0.62π (about 112 degrees) centred on π/2, which points straight down because y
    // grows downward. Each ray owns an equal slot and fills it only from 20% to 62%. With 4 rays a
    // slot is about 28 degrees and a wedge about 11.7 degrees.
    const double spread = kPi * 0.62;
    const double start = kPi / 2 - spread / 2;
    for (int i = 0; i < b.rays; ++i) {
        const double a0 = start + spread * (i + 0.2) / b.rays;
        const double a1 = start + spread * (i + 0.62) / b.rays;
        const double len = size.height() * 1.6;
        QPolygonF wedge;
        wedge << origin << origin + QPointF(std::cos(a0) * len, std::sin(a0) * len)
              << origin + QPointF(std::cos(a1) * len, std::sin(a1) * len);
        p.drawPolygon(wedge);
    }
    p.restore();
}

void paintTitleBand(QPainter &p, const Backdrop &b)
{
    if (b.titleBand.isEmpty())
        return;
    const QRectF r = b.titleBand;
    p.save();
    // The frame takes its shadow from inside its rectangle: give it room below.
    paintStageFrame(p, r.adjusted(-6, 0, 6, 12), StageFrame::Band, -1, b.accent);

    if (b.bandDividerY > 0) {
        const double y = b.bandDividerY;
        const double cx = r.center().x();
        // The rule fades in from transparent 60 px inside each band edge to full accent at the
        // centre. It is drawn as two segments leaving a 44 px gap for a diamond 28 px wide and 22
        // px tall.
        QLinearGradient rule(QPointF(r.left() + 60, y), QPointF(r.right() - 60, y));
        rule.setColorAt(0, withAlpha(b.accent, 0));
        rule.setColorAt(0.5, b.accent);
        rule.setColorAt(1, withAlpha(b.accent, 0));
        p.setPen(QPen(QBrush(rule), 2));
        p.drawLine(QPointF(r.left() + 60, y), QPointF(cx - 22, y));
        p.drawLine(QPointF(cx + 22, y), QPointF(r.right() - 60, y));
        QPolygonF diamond;
        diamond << QPointF(cx, y - 11) << QPointF(cx + 14, y) << QPointF(cx, y + 11) << QPointF(cx - 14, y);
        p.setPen(QPen(b.accent.darker(120), 1.5));
        p.setBrush(b.accent);
        p.drawPolygon(diamond);
        p.setBrush(QColor(255, 255, 255, 150));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(cx - 3, y - 3), 3, 3);
    }
    p.restore();
}

void paintBoard(QPainter &p, const Backdrop &b)
{
    if (b.board.isEmpty())
        return;
    paintStageFrame(p, QRectF(b.board).adjusted(-6, 0, 6, 14), StageFrame::Board, -1, b.accent);
}

void paintMenuBand(QPainter &p, const Backdrop &b, const QSize &size)
{
    if (!b.menuBand)
        return;
    p.save();
    const QRectF band(0, 700, size.width(), size.height() - 700);
    QLinearGradient g(band.topLeft(), band.bottomLeft());
    g.setColorAt(0, QColor(0, 0, 0, 90));
    g.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(band, g);
    QLinearGradient line(QPointF(0, 700), QPointF(size.width(), 700));
    line.setColorAt(0, withAlpha(b.accent, 0));
    line.setColorAt(0.5, withAlpha(b.accent, 230));
    line.setColorAt(1, withAlpha(b.accent, 0));
    p.setPen(QPen(QBrush(line), 2));
    p.drawLine(QPointF(0, 700), QPointF(size.width(), 700));
    p.restore();
}

void paintSparkles(QPainter &p, const Backdrop &b, const QSize &size)
{
    if (b.sparkles <= 0)
        return;
    // Seeding from b.seed gives the same sparkle positions on every run for the same backdrop.
    QRandomGenerator rng(b.seed);
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < b.sparkles; ++i) {
        // Sparkles stay above y 680, clear of the command bar line at 700. Each has a core of 1 to
        // 4.5 px, a glow three times that, and a peak alpha of 150 to 249.
        const QPointF c(rng.bounded(size.width()), rng.bounded(680));
        const double r = 1.0 + rng.bounded(3.5);
        QRadialGradient g(c, r * 3);
        g.setColorAt(0, QColor(255, 255, 240, 150 + rng.bounded(100)));
        g.setColorAt(1, QColor(255, 255, 240, 0));
        p.setBrush(g);
        p.drawEllipse(c, r * 3, r * 3);
    }
    p.restore();
}
} // namespace

QImage paintBackdrop(const Backdrop &b, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, b.top);
    base.setColorAt(1, b.bottom);
    p.fillRect(image.rect(), base);
    if (b.glow.isValid()) {
        QRadialGradient glow(b.glowCentre, b.glowRadius);
        glow.setColorAt(0, b.glow);
        glow.setColorAt(1, withAlpha(b.glow, 0));
        p.fillRect(image.rect(), glow);
    }
    paintPattern(p, b, size);
    paintRays(p, b, size);
    // A vignette keeps the edges calm.
    QRadialGradient vignette(QPointF(size.width() / 2.0, size.height() / 2.0), size.width() * 0.75);
    // At 1024 by 768 the radius is 768. The image stays clear out to 461 px from the centre and
    // reaches alpha 120 at 768, so a corner 640 px away gets about alpha 70.
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 120));
    p.fillRect(image.rect(), vignette);
    if (b.floorLight.isValid()) {
        // An ellipse of light where the stage floor would be.
        p.save();
        // Scaling y by 0.16 squashes the 470 px circle into an ellipse 940 px wide and about 150
        // px tall, centred at y 612.
        p.translate(size.width() / 2.0, 612);
        p.scale(1.0, 0.16);
        QRadialGradient pool(QPointF(0, 0), 470);
        pool.setColorAt(0, b.floorLight);
        pool.setColorAt(0.55, withAlpha(b.floorLight, b.floorLight.alpha() / 3));
        pool.setColorAt(1, withAlpha(b.floorLight, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(pool);
        p.drawEllipse(QPointF(0, 0), 470, 470);
        p.restore();
    }
    paintSparkles(p, b, size);
    paintTitleBand(p, b);
    paintBoard(p, b);
    paintMenuBand(p, b, size);
    return image;
}

QImage paintButton(const ButtonLook &look, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // The image has no alpha, so this fill is what shows outside the rounded shape or disc.
    image.fill(look.outside);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The corner radius is a fraction of the shorter side. A 200 by 60 image gives a 197 by 57
    // face and, with the default 0.28, corners of about 16 px.
    const double radius = std::min(r.width(), r.height()) * look.radius;
    QPainterPath shape;
    if (look.round)
        shape.addEllipse(r);
    else
        shape.addRoundedRect(r, radius, radius);

    QLinearGradient face(r.topLeft(), r.bottomLeft());
    face.setColorAt(0.0, look.light);
    face.setColorAt(0.5, look.base);
    // Stops at 0.5 and 0.51 make a near-hard step to a slightly darker base. This splits the face
    // into a lighter upper half and a darker lower half.
    face.setColorAt(0.51, look.base.darker(106));
    face.setColorAt(1.0, look.dark);
    p.setPen(QPen(look.dark.darker(130), std::max(1.5, std::min(r.width(), r.height()) * 0.03)));
    p.setBrush(face);
    p.drawPath(shape);

    // Inner rim and gloss.
    const double inset = std::min(r.width(), r.height()) * 0.07;
    const QRectF inner = r.adjusted(inset, inset, -inset, -inset);
    QPainterPath rim;
    if (look.round)
        rim.addEllipse(inner);
    else
        rim.addRoundedRect(inner, radius * 0.8, radius * 0.8);
    p.setPen(QPen(QColor(255, 255, 255, 110), std::max(1.0, inset * 0.35)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rim);

    QRectF glossRect(inner.left(), inner.top(), inner.width(), inner.height() * 0.48);
    QPainterPath gloss;
    if (look.round)
        gloss.addEllipse(glossRect.adjusted(inner.width() * 0.08, 0, -inner.width() * 0.08, 0));
    else
        gloss.addRoundedRect(glossRect, radius * 0.7, radius * 0.7);
    QLinearGradient shine(glossRect.topLeft(), glossRect.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, 190));
    shine.setColorAt(1, QColor(255, 255, 255, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawPath(gloss);
    return image;
}

} // namespace qs::resgen
