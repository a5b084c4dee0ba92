/*
 * Paints the stage frames in layers, inside a save and restore of the painter: a stacked
 * translucent shadow, a halo for the winner, a three-stop vertical gradient face with its edge, an
 * inset inner line, a top gloss and, on the band, corner brackets. faceOf supplies each frame's
 * colours, edge width, inner line and gloss strength. defaultRadius derives the rounding from the
 * face's smaller side. An accent recolours the gold lines of the band, board and card only.
 * stageFrameText picks the matching text colour: light on glass, alert and warn, ink on the
 * others.
 */
#include "stageframes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>

namespace qs {

namespace {

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

// Caps the rounding per frame and scales it with the smaller side, so small frames keep square-ish
// corners: a band 60 pixels high gets min(26, 60 x 0.3) = 18.
qreal defaultRadius(StageFrame frame, const QRectF &r)
{
    const qreal side = std::min(r.width(), r.height());
    switch (frame) {
    case StageFrame::Band:
        return std::min<qreal>(26, side * 0.3);
    case StageFrame::Board:
        return std::min<qreal>(18, side * 0.2);
    default:
        return std::min<qreal>(12, side * 0.22);
    }
}

// A soft shadow below the face, inside the frame's rectangle.
void paintShadow(QPainter &p, const QRectF &face, qreal radius, int depth)
{
    p.setPen(Qt::NoPen);
    // Each pass draws an alpha-10 rectangle shifted down and half a pixel wider on each side than
    // the last, so the layers add up darkest where they all overlap.
    for (int i = 0; i < depth; ++i) {
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(face.adjusted(-i * 0.5, i * 0.5 + 2, i * 0.5, i * 0.5 + 2), radius + i * 0.5, radius + i * 0.5);
    }
}

void paintGloss(QPainter &p, const QRectF &face, qreal radius, int alpha)
{
    // The white fades from the given alpha at the top to nothing at half height; the gloss
    // rectangle starts 3 pixels down, ends at half height and is inset up to 10 pixels on each
    // side.
    QLinearGradient gloss(face.topLeft(), QPointF(face.left(), face.top() + face.height() * 0.5));
    gloss.setColorAt(0, QColor(255, 255, 255, alpha));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    const qreal inset = std::min<qreal>(10, face.width() * 0.05);
    p.drawRoundedRect(face.adjusted(inset, 3, -inset, -face.height() * 0.5), radius * 0.8, radius * 0.8);
}

void paintBrackets(QPainter &p, const QRectF &face, const QColor &accent)
{
    // Arms are a quarter of the smaller side, capped at 46; under 10 no brackets are drawn. A 100
    // x 60 face gives arms of 15.
    const qreal arm = std::min<qreal>(46.0, std::min(face.width(), face.height()) * 0.25);
    if (arm < 10)
        return;
    p.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRectF c = face.adjusted(16, 16, -16, -16);
    const QPointF corners[4] = {c.topLeft(), c.topRight(), c.bottomRight(), c.bottomLeft()};
    // For each corner, in the order of `corners`, the two directions run along its edges into the
    // face, so each bracket is an L shape with its bend on the corner.
    const QPointF dirs[4][2] = {{{1, 0}, {0, 1}}, {{-1, 0}, {0, 1}}, {{-1, 0}, {0, -1}}, {{1, 0}, {0, -1}}};
    for (int i = 0; i < 4; ++i) {
        QPolygonF bracket;
        bracket << corners[i] + dirs[i][0] * arm << corners[i] << corners[i] + dirs[i][1] * arm;
        p.drawPolyline(bracket);
    }
}

// A frame's face: three gradient stops from top to bottom, the edge pen colour and width, an
// optional inner line and the gloss strength.
struct Face
{
    QColor top;
    QColor middle;
    QColor bottom;
    QColor edge;
    qreal edgeWidth;
    QColor innerLine; // invalid: none
    int gloss;        // alpha of the gloss, 0: none
};

Face faceOf(StageFrame frame)
{
    using namespace stagecolor;
    switch (frame) {
    case StageFrame::Band:
        return {cream.lighter(104), QColor(255, 255, 250), cream.darker(108), gold, 3, withAlpha(gold.lighter(120), 200), 150};
    case StageFrame::Board:
        return {
            QColor(255, 255, 255, 246), QColor(250, 250, 246, 246), QColor(238, 243, 250, 246), gold, 4, withAlpha(gold, 120), 0};
    case StageFrame::Card:
        return {paper, cream, cream.darker(106), goldDeep, 2, withAlpha(gold, 150), 110};
    case StageFrame::Glass:
        return {withAlpha(glass.lighter(160), 215),
                withAlpha(glass, 215),
                withAlpha(glass.darker(130), 225),
                gold,
                2,
                withAlpha(gold, 90),
                50};
    case StageFrame::Winner:
        return {QColor(255, 236, 150), gold, goldDeep, QColor(255, 250, 220), 3, withAlpha(Qt::white, 170), 170};
    case StageFrame::Alert:
        return {alert.lighter(135), alert, alert.darker(150), light, 3, withAlpha(light, 110), 70};
    case StageFrame::Warn:
        return {warn.lighter(130), warn, warn.darker(140), light, 3, withAlpha(light, 120), 90};
    }
    // Reached only for a value outside the enum: a face with invalid colours, zero edge width, no
    // inner line and no gloss.
    return {};
}

} // namespace

QColor stageFrameText(StageFrame frame)
{
    switch (frame) {
    case StageFrame::Glass:
    case StageFrame::Alert:
    case StageFrame::Warn:
        return stagecolor::light;
    default:
        return stagecolor::ink;
    }
}

void paintStageFrame(QPainter &p, const QRectF &rect, StageFrame frame, qreal radius, const QColor &accent)
{
    // Frames under 4 pixels wide or high are not drawn at all.
    if (rect.width() < 4 || rect.height() < 4)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The shadow depth is a twelfth of the smaller side, kept within 2 to 8. A 300 x 60 rect gives
    // 5, so the face is inset 2.5 on the left and right, 1 at the top and 6 at the bottom, leaving
    // room for the shadow below it.
    const int shadow = std::clamp(int(std::min(rect.width(), rect.height()) / 12), 2, 8);
    const QRectF face = rect.adjusted(shadow * 0.5, 1, -shadow * 0.5, -shadow - 1);
    // A negative radius takes the frame's default, computed from the face rather than the whole
    // rect.
    const qreal r = radius >= 0 ? radius : defaultRadius(frame, face);
    paintShadow(p, face, r, shadow);

    if (frame == StageFrame::Winner) {
        // A halo, so the winner reads from the back of the hall.
        QRadialGradient halo(face.center(), std::max(face.width(), face.height()) * 0.7);
        halo.setColorAt(0, QColor(255, 245, 200, 120));
        halo.setColorAt(1, QColor(255, 245, 200, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawRoundedRect(face, r, r);
    }

    Face f = faceOf(frame);
    // Only the gold-lined frames take the accent; the inner line gets the accent's colour but
    // keeps its own alpha, so a band's inner line stays at 200.
    const bool goldLines = frame == StageFrame::Band || frame == StageFrame::Board || frame == StageFrame::Card;
    if (accent.isValid() && goldLines) {
        f.edge = accent;
        f.innerLine = withAlpha(accent, f.innerLine.alpha());
    }
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0, f.top);
    fill.setColorAt(0.45, f.middle);
    fill.setColorAt(1, f.bottom);
    p.setBrush(fill);
    p.setPen(QPen(f.edge, f.edgeWidth));
    // The face is shrunk by half the pen width, so the edge stroke stays inside the face
    // rectangle.
    const qreal half = f.edgeWidth / 2;
    p.drawRoundedRect(face.adjusted(half, half, -half, -half), r, r);
    if (f.innerLine.isValid()) {
        // The inner line sits 6 pixels in (9 on the board), or an eighth of the smaller side if
        // that is less, and is dropped below 3; its radius shrinks with the inset but stays at
        // least 2.
        const qreal inset = std::min<qreal>(frame == StageFrame::Board ? 9 : 6, std::min(face.width(), face.height()) / 8);
        if (inset >= 3) {
            p.setPen(QPen(f.innerLine, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(face.adjusted(inset, inset, -inset, -inset), std::max<qreal>(2, r - inset * 0.7),
                              std::max<qreal>(2, r - inset * 0.7));
        }
    }
    if (f.gloss > 0)
        paintGloss(p, face, r, f.gloss);
    // The brackets take the accent when one is given, gold otherwise.
    if (frame == StageFrame::Band)
        paintBrackets(p, face, accent.isValid() ? accent : stagecolor::gold);
    p.restore();
}

} // namespace qs
