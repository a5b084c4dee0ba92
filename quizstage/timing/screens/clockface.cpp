/*
 * Finds where a one-line label's text actually inks: it places the baseline of a vertically
 * centred line using the font metrics, then shifts the text's tight bounds onto it, falling back
 * to the whole line box when the text has no ink.
 */
#include "clockface.h"

#include <QFontMetrics>

namespace qs {

QRect inkBand(const QLabel *label)
{
    if (!label)
        return {};
    const QFontMetrics metrics(label->font());
    const QRect contents = label->contentsRect();
    const int baseline = contents.top() + (contents.height() - metrics.height()) / 2 + metrics.ascent();
    const QRect ink = metrics.tightBoundingRect(label->text());
    if (ink.isEmpty())
        return QRect(contents.left(), baseline - metrics.ascent(), contents.width(), metrics.height());
    return QRect(contents.left(), baseline + ink.top(), contents.width(), ink.height());
}

} // namespace qs
