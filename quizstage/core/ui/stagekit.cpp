/*
 * Helpers the stage screens share for reading settings and for laying out captions and commands.
 * SectionReader reads one settings section, converting numbers and colours strictly and falling
 * back to the given default. readTileGrid uses it on a group of keys with a common prefix, whose
 * defaults come from the settings catalogue. The command helpers measure captions in the stage
 * font to size a command bar's items. PictureButton stacks a stretched picture under a clickable
 * caption that turns red while the pointer is over it.
 */
#include "stagekit.h"

#include "commandbar.h"
#include "core/numbers.h"
#include "stagefonts.h"
#include "stagepicture.h"

#include <QFontMetrics>
#include <QLabel>

namespace qs {

QString SectionReader::text(const QString &key, const QString &defaultValue) const
{
    return m_settings.readString(m_section, key, defaultValue);
}

int SectionReader::number(const QString &key, int defaultValue) const
{
    // The default goes in as text too, so a missing key and a value that does not convert both
    // give defaultValue: with default 5, "12" reads 12 and "abc" reads 5.
    return strToIntStrict(text(key, QString::number(defaultValue))).value_or(defaultValue);
}

int SectionReader::color(const QString &key, const QString &defaultValue) const
{
    // A default that does not convert gives 0, which is then also the result for a stored colour
    // that does not convert.
    const int fallback = strToIntStrict(defaultValue).value_or(0);
    return strToIntStrict(text(key, defaultValue)).value_or(fallback);
}

bool SectionReader::bold(const QString &key, const QString &defaultValue) const { return isBoldText(text(key, defaultValue)); }

void applyStyle(QLabel *label, const CaptionStyle &style)
{
    applyCaptionStyle(label, style.fontName, style.size, style.color, style.bold);
}

QString existingPicture(const ProgramFolder &folder, const QString &stored, const QString &fallback)
{
    // The stored name wins when it is not blank and the file exists in the folder; otherwise the
    // fallback, if it exists; otherwise an empty string.
    if (!stored.trimmed().isEmpty() && folder.fileExists(stored))
        return folder.resolve(stored);
    if (!fallback.isEmpty() && folder.fileExists(fallback))
        return folder.resolve(fallback);
    return QString();
}

TileGrid readTileGrid(const Settings &settings, const ProgramFolder &folder, const QString &section, const QString &prefix,
                      const QString &fallbackPicture)
{
    const SectionReader s(settings, section);
    auto key = [&](const char *suffix) { return prefix + QLatin1String(suffix); };
    auto fallback = [&](const char *suffix) { return Settings::catalogueDefault(section, key(suffix)); };
    // Each number defaults to the catalogue value of the same key, or 0 when that does not
    // convert; with prefix P, P_HJ and P_LJ feed the row and column gaps, P_H and P_L the counts,
    // and P_K and P_G the tile size.
    auto number = [&](const char *suffix) { return s.number(key(suffix), strToIntStrict(fallback(suffix)).value_or(0)); };
    TileGrid g;
    g.picture = existingPicture(folder, s.text(key("_BJ"), fallback("_BJ")), fallbackPicture);
    g.left = number("_LEFT");
    g.top = number("_TOP");
    g.rowGap = number("_HJ");
    g.colGap = number("_LJ");
    // Negative counts read as 0, so a bad setting gives an empty grid rather than a negative
    // count.
    g.rows = qMax(0, number("_H"));
    g.cols = qMax(0, number("_L"));
    g.width = number("_K");
    g.height = number("_G");
    g.style = CaptionStyle {s.text(key("_NAME"), fallback("_NAME")), number("_SIZE"), s.color(key("_COLOR"), fallback("_COLOR")),
                            s.bold(key("_BOLD"), fallback("_BOLD"))};
    return g;
}

int commandItemWidth(const QStringList &captions, const TShuXing &style)
{
    const QFontMetrics metrics(stageFont(style.FontName, style.FontSize, style.Bold));
    // Starts from the style's button width and widens it to the widest caption plus 12 pixels, so
    // an item is never narrower than the style asks.
    int width = style.ButtonWidth;
    for (const QString &c : captions)
        width = qMax(width, metrics.horizontalAdvance(c) + 12);
    return width;
}

int commandMinItemWidth(const QStringList &captions, const TShuXing &style)
{
    QFont font = stageFont(style.FontName, style.FontSize, style.Bold);
    // Measures in a font no larger than kMinCommandPixelSize, with 4 pixels of margin per caption;
    // an empty list gives a width of 1.
    font.setPixelSize(qMin(font.pixelSize(), kMinCommandPixelSize));
    const QFontMetrics metrics(font);
    int width = 1;
    for (const QString &c : captions)
        width = qMax(width, metrics.horizontalAdvance(c) + 4);
    return width;
}

CommandRowLayout commandRowLayout(const QStringList &captions, const TShuXing &style, int gapCount, int itemWidth)
{
    // A width of zero or less asks for the measured width.
    if (itemWidth <= 0)
        itemWidth = commandItemWidth(captions, style);
    return CommandRowLayout::fitted(int(captions.size()), itemWidth, commandMinItemWidth(captions, style), style, gapCount);
}

void placeCommandItem(QWidget *item, const QRect &geometry)
{
    if (!item)
        return;
    item->setGeometry(geometry);
    // Only direct children are resized, each to fill the item from its own top-left corner.
    for (QWidget *child : item->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setGeometry(0, 0, geometry.width(), geometry.height());
}

void placeCommandRow(CommandBar *bar, const QStringList &names, const TShuXing &style, int gapCount)
{
    bar->place(commandRowLayout(names, style, gapCount));
}

PictureButton::PictureButton(QWidget *parent, const QRect &geometry, const QString &pictureFile, const CaptionStyle &style)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setGeometry(geometry);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without a picture file, the button is only its caption.
    if (!pictureFile.isEmpty()) {
        m_picture = new QLabel(this);
        m_picture->setGeometry(0, 0, geometry.width(), geometry.height());
        // The picture lets mouse events through; the caption on top takes the hover and the
        // clicks.
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        loadStretchedPicture(m_picture, pictureFile);
    }
    m_caption = new StageLabel(this);
    m_caption->setGeometry(0, 0, geometry.width(), geometry.height());
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setCursor(Qt::PointingHandCursor);
    applyStyle(m_caption, style);
    // The colour the caption returns to when the pointer leaves; setNormalColor replaces it.
    m_normal = colorFromStored(style.color);
    // Hovering turns the caption red and leaving restores m_normal; a click on the caption is
    // passed on as the button's clicked.
    connect(m_caption, &StageLabel::entered, this, [this] { setCaptionColor(m_caption, Qt::red); });
    connect(m_caption, &StageLabel::left, this, [this] { setCaptionColor(m_caption, m_normal); });
    connect(m_caption, &StageLabel::clicked, this, &PictureButton::clicked);
}

void PictureButton::setText(const QString &text) { m_caption->setText(text); }

QString PictureButton::text() const { return m_caption->text(); }

void PictureButton::setNormalColor(const QColor &color)
{
    m_normal = color;
    setCaptionColor(m_caption, color);
}

} // namespace qs
