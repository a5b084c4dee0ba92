#pragma once
// Fonts of the stage. The settings name Windows fonts ("黑体", "宋体",
// "Times New Roman", "黑Times New Roman"); they map to installed fonts so
// Chinese text never shows as boxes. Sizes are points at 96 dpi, so a
// caption has the same pixel height on every display.
#include <QFont>
#include <QString>

namespace qs {

// Registers the substitutions and sets the application font. Call once
// after the application object exists.
void installStageFonts();

// A font for a stage caption: family as stored, size in points (as the
// settings give it), bold flag.
QFont stageFont(const QString &family, int sizePt, bool bold);
// Pixel height of a point size on the stage (96 dpi).
int stagePixelSize(int sizePt);

} // namespace qs
