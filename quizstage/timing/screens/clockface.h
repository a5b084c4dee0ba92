#pragma once
// The clocks' frames hug the ink of their digits: a line box of the stage
// face is mostly empty above the digits, and a frame around it would sit
// the clock low.
#include <QLabel>
#include <QRect>

namespace qs {

// The band a vertically centred one-line caption inks, from the top of its
// tallest glyph to the bottom of its lowest, across its contents' width; in
// the caption's coordinates.
QRect inkBand(const QLabel *label);

} // namespace qs
