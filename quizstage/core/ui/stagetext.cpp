/*
 * Shrinks a font, never its frame, until a text laid out with the given alignment and wrap flags
 * fits inside that frame. fitFont reads the starting pixel size, returns it at once when the text
 * already fits, and otherwise bisects between kMinFittedPixelSize and that size. fitLabel feeds it
 * a label's text, contents rectangle, alignment and word-wrap setting, always starting from the
 * caller's base font.
 */
#include "stagetext.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

namespace qs {

namespace {

int pixelSizeOf(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // A font set in points reports no pixel size, so QFontInfo resolves the pixel size it actually
    // gets.
    return QFontInfo(font).pixelSize();
}

bool fits(const QFont &font, const QString &text, const QSize &frame, int flags)
{
    const QRect box = QFontMetrics(font).boundingRect(QRect(QPoint(0, 0), frame), flags, text);
    return box.width() <= frame.width() && box.height() <= frame.height();
}

} // namespace

QFont fitFont(const QFont &font, const QString &text, const QSize &frame, int flags)
{
    QFont result = font;
    const int start = pixelSizeOf(font);
    // Empty text, an empty frame or a start already at the floor is not fitted; the size is still
    // pinned in pixels.
    if (text.isEmpty() || frame.isEmpty() || start <= kMinFittedPixelSize) {
        if (start > 0)
            result.setPixelSize(start);
        return result;
    }
    result.setPixelSize(start);
    if (fits(result, text, frame, flags))
        return result;
    // Bisect on the pixel size: the largest that fits, or the minimum.
    int low = kMinFittedPixelSize; // assumed to fit (or the floor)
    int high = start;              // known not to fit
    // With start 40: mid 24 fits, so low is 24; mid 32 does not, so high is 32; this repeats until
    // the two sizes are adjacent.
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        result.setPixelSize(mid);
        if (fits(result, text, frame, flags))
            low = mid;
        else
            high = mid;
    }
    result.setPixelSize(low);
    return result;
}

void fitLabel(QLabel *label, const QFont &base)
{
    if (!label)
        return;
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    label->setFont(fitFont(base, label->text(), label->contentsRect().size(), flags));
}

} // namespace qs
