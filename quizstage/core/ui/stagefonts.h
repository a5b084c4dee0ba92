#pragma once
// Fonts of the stage. The settings name Windows fonts ("黑体", "宋体",
// "Times New Roman", "黑Times New Roman"); all of them map to one installed
// sans face, so Chinese text never shows as boxes and the stage never mixes
// families. Sizes are points at 96 dpi, so a
// caption has the same pixel height on every display.
#include <QFont>
#include <QString>

namespace qs {

// The one family every stage text is drawn in.
QString stageFamily();

// Registers the substitutions and sets the application font. Call once
// after the application object exists.
void installStageFonts();

// A font for a stage caption: the stage family whatever family is stored,
// size in points (as the settings give it), bold flag.
QFont stageFont(const QString &family, int sizePt, bool bold);
// Pixel height of a point size on the stage (96 dpi).
int stagePixelSize(int sizePt);

} // namespace qs
