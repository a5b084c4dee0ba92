#pragma once
// The stage: every stage screen lays out its content on a 1024 x 768 panel,
// and every stored coordinate is in that space whatever the display.
#include <QPoint>
#include <QRect>
#include <QSize>

class QTableWidget;
class QWidget;

namespace qs {

inline constexpr int kStageWidth = 1024;
inline constexpr int kStageHeight = 768;
inline constexpr QSize kStageSize {kStageWidth, kStageHeight};

// Where the stage panel sits on a display of `screenSize`: centred, the
// halves rounded toward zero (1280 x 1024 gives left 128, top 128).
QRect centredStageRect(const QSize &screenSize);

// The uniform scale and placement of the whole stage filling a display
// (letterboxed): used when the stage is scaled instead of centred.
struct StageScaling
{
    double factor = 1.0;
    QRect target; // where the stage lands on the display, in display pixels
};
StageScaling stageScalingFor(const QSize &screenSize);

// Sizes a panel to 1024 x 768, centres it on the display and makes it
// visible. A panel placed in a stage screen's window (which fills the
// display) is centred in that window; a panel placed on a screen's stage
// covers the stage; a panel without parent is centred on its display.
void CenterStagePanel(QWidget *panel);
void CenterStagePanel(QWidget *panel, const QSize &screenSize);

// Sets every column to 8 x (byte length in GBK of the longest text in the
// column, header included) + 3 pixels.
void FitGridColumns(QTableWidget *grid);
int fittedColumnWidth(int longestAnsiBytes);

} // namespace qs
