#pragma once
// Text that fits its frame. Stage fonts carry pixel sizes, and settings may
// ask for a size far larger than the frame a text gets ("时间到" in 160 pt
// on a 120-pixel disc); these shrink the font, never the frame, until the
// text's box lies inside the frame.
#include <QFont>
#include <QSize>
#include <QString>

class QLabel;

namespace qs {

// Smallest pixel size a fitted text goes down to; below it the text is
// drawn at this size and may be cut by the frame.
inline constexpr int kMinFittedPixelSize = 8;

// The largest font no bigger than `font` whose text, laid out with `flags`
// (Qt::AlignmentFlag | Qt::TextWordWrap ...), fits `frame`. The pixel size
// is read whether the font was set in pixels or points.
QFont fitFont(const QFont &font, const QString &text, const QSize &frame, int flags = Qt::AlignCenter);

// Fits a plain-text label's font to its contents rectangle, starting from
// `base` (the style's font: refitting always starts there, so a text that
// gets shorter grows back). Word wrap follows the label's setting.
void fitLabel(QLabel *label, const QFont &base);

} // namespace qs
