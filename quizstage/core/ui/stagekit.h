#pragma once
// The stage kit: small pieces stage screens share. Settings of a section
// read with their defaults (a value that does not convert takes the default,
// so a mistyped setting never stops the show), caption styles from the
// settings, picture tiles and their grids, and the placement of command rows.
#include "commandrowlayout.h"
#include "stagelabel.h"

#include "core/programfolder.h"
#include "core/records.h"
#include "core/settings.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QLabel;

namespace qs {

class CommandBar;

// Settings of one screen section, read the moment they are asked for.
class SectionReader
{
public:
    SectionReader(const Settings &settings, const QString &section)
        : m_settings(settings)
        , m_section(section)
    {
    }

    QString text(const QString &key, const QString &defaultValue) const;
    int number(const QString &key, int defaultValue) const;
    // A stored colour value (decimal or "$00BBGGRR"), as an integer.
    int color(const QString &key, const QString &defaultValue) const;
    bool bold(const QString &key, const QString &defaultValue) const;

private:
    const Settings &m_settings;
    QString m_section;
};

// A caption style: font, size in points, stored colour, bold.
struct CaptionStyle
{
    QString fontName;
    int size = 12;
    int color = 0;
    bool bold = false;
};
void applyStyle(QLabel *label, const CaptionStyle &style);

// A stored picture path that exists, else the fallback (program folder
// relative), else "".
QString existingPicture(const ProgramFolder &folder, const QString &stored, const QString &fallback);

// A grid of picture tiles as the settings describe one with an element
// prefix ("HJ_XT_TH", "HJ_HJ_AN"): picture _BJ, position _LEFT/_TOP, gaps
// _HJ/_LJ, rows and columns _H/_L, cell size _K/_G and the caption font
// _NAME/_SIZE/_COLOR/_BOLD, each with the catalogue's default.
struct TileGrid
{
    QString picture;
    int left = 0;
    int top = 0;
    int rowGap = 0;
    int colGap = 0;
    int rows = 0;
    int cols = 0;
    int width = 0;
    int height = 0;
    CaptionStyle style;

    QRect cell(int row, int col) const
    {
        return QRect(left + col * (colGap + width), top + row * (rowGap + height), width, height);
    }
};
TileGrid readTileGrid(const Settings &settings, const ProgramFolder &folder, const QString &section, const QString &prefix,
                      const QString &fallbackPicture);

// The item width of a command row: the style's width, widened so that the
// longest caption fits (a narrow width in the settings would clip it).
int commandItemWidth(const QStringList &captions, const TShuXing &style);
// The smallest pixel size a command caption shrinks to and still reads from
// the hall (the style's own size when that is smaller).
inline constexpr int kMinCommandPixelSize = 12;
// The narrowest item a command row shrinks to: the longest caption still
// fits it at the readable minimum size.
int commandMinItemWidth(const QStringList &captions, const TShuXing &style);
// A command row of these captions as the stage lays it out: items of
// `itemWidth` (0: commandItemWidth) centred as if the row had `gapCount`
// gaps (screens differ in how they centre their rows) when that lies on the
// stage, else shrunk and wrapped (CommandRowLayout::fitted).
CommandRowLayout commandRowLayout(const QStringList &captions, const TShuXing &style, int gapCount, int itemWidth = 0);
// Moves a command bar item (a picture panel or a bare caption) and sizes
// what it holds to fill it.
void placeCommandItem(QWidget *item, const QRect &geometry);
// Lays out a command bar's items as commandRowLayout(names, style, gapCount).
void placeCommandRow(CommandBar *bar, const QStringList &names, const TShuXing &style, int gapCount);

// A cell with a stretched picture and a centred caption, or, without a
// picture, a bare caption of the cell's size. The caption turns red under
// the mouse and takes its colour back when the mouse leaves.
class PictureButton : public QFrame
{
    Q_OBJECT
public:
    PictureButton(QWidget *parent, const QRect &geometry, const QString &pictureFile, const CaptionStyle &style);

    StageLabel *caption() const { return m_caption; }
    QLabel *picture() const { return m_picture; }
    void setText(const QString &text);
    QString text() const;
    // The colour the caption returns to after a hover.
    void setNormalColor(const QColor &color);

signals:
    void clicked();

private:
    QLabel *m_picture = nullptr;
    StageLabel *m_caption = nullptr;
    QColor m_normal;
};

} // namespace qs
