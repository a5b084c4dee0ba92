#pragma once
// Stage backgrounds and button pictures, drawn: gradients, light rays,
// subtle patterns, title bands and content boards; glossy buttons.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace qs::resgen {

enum class Pattern { None, Hexagons, Dots, Diagonals, Rings };

struct Backdrop
{
    QColor top;
    QColor bottom;
    QColor glow; // radial light behind the centre of the stage
    QPointF glowCentre {512, 300};
    double glowRadius = 520;
    int rays = 0; // light rays fanning from above the stage
    Pattern pattern = Pattern::None;
    QColor patternColor {255, 255, 255, 18};
    QRect titleBand; // a light ribbon for titles (empty: none)
    QColor bandTint {255, 246, 214};
    int bandDividerY = 0;         // an ornamental gold rule across the band (0: none)
    QRect board;                  // a light board for text (empty: none)
    QColor accent {232, 190, 90}; // gold lines
    bool menuBand = true;         // the darker band of the command bar (y 700..768)
    QColor floorLight;            // a pool of light on the stage floor (invalid: none)
    int sparkles = 0;
    quint32 seed = 1;
};

QImage paintBackdrop(const Backdrop &b, const QSize &size = QSize(1024, 768));

struct ButtonLook
{
    QColor light;         // top of the face
    QColor base;          // middle
    QColor dark;          // bottom and border
    QColor outside;       // behind the rounded corners
    double radius = 0.28; // of the smaller side
    bool round = false;   // a disc instead of a rounded rectangle
};

QImage paintButton(const ButtonLook &look, const QSize &size);

} // namespace qs::resgen
