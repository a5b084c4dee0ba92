#pragma once
// The frames of the stage picture: the cream ribbon with gold lines of the
// title, the light board of the question boards, cards for tiles and score
// cells, and the state frames (winner, foul, warning, dark glass). Drawn
// with transparency and rounded corners, so a frame sits on any background
// without a dark square around it. Used by the screens at run time and by
// the generator of the built-in pictures, so both look alike.
#include <QColor>
#include <QRectF>

class QPainter;

namespace qs {

namespace stagecolor {
inline const QColor gold {232, 190, 90};
inline const QColor goldDeep {176, 128, 36};
inline const QColor cream {255, 246, 214};
inline const QColor paper {255, 252, 242};
inline const QColor ink {31, 42, 68};      // dark navy text on cream
inline const QColor light {255, 250, 235}; // text on dark or coloured frames
inline const QColor alert {190, 30, 45};   // fouls
inline const QColor warn {236, 110, 20};   // the last seconds of a clock
inline const QColor glass {14, 28, 64};    // dark translucent panels
} // namespace stagecolor

enum class StageFrame {
    Band,   // cream ribbon, double gold line, gold corner brackets, gloss
    Board,  // light board with a gold rule, for text and grids
    Card,   // small cream card with a gold edge: tiles, score cells, rows
    Glass,  // dark translucent glass with a gold edge: running clocks, panels on light art
    Winner, // bright gold with a glow: who won the buzz
    Alert,  // deep red with a light edge: fouls, errors of a contestant
    Warn,   // amber: the last ten seconds of a clock
};

// Paints a frame filling `rect` (its soft shadow stays inside). `radius`
// below zero takes the frame's own rounding; a valid `accent` replaces the
// gold of the lines (a gold background wants red lines).
void paintStageFrame(QPainter &painter, const QRectF &rect, StageFrame frame, qreal radius = -1, const QColor &accent = QColor());

// The text colour that reads on a frame.
QColor stageFrameText(StageFrame frame);

} // namespace qs
