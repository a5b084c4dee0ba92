#pragma once
// Small pieces the quiz screens share: settings read with their defaults
// (a value that does not convert takes the default, so a mistyped setting
// never stops the show), caption styles from the settings, and the picture
// buttons of the round menu and the question board.
#include "core/programfolder.h"
#include "core/records.h"
#include "core/settings.h"
#include "core/ui/stagelabel.h"

#include <QFrame>
#include <QString>
#include <QStringList>

class QLabel;

namespace qs {

// Settings of one screen section, read the moment they are asked for.
class SectionReader
{
public:
    SectionReader(const Settings &settings, const QString &section) : m_settings(settings), m_section(section) {}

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

// The item width of a command row: the style's width, widened so that the
// longest caption fits (a narrow width in the settings would clip it).
int commandItemWidth(const QStringList &captions, const TShuXing &style);
// Moves a command bar item (a picture panel or a bare caption) and sizes
// what it holds to fill it.
void placeCommandItem(QWidget *item, const QRect &geometry);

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
