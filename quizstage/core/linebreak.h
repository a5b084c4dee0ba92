#pragma once
// Chinese line breaking: a line never ends with an opening bracket or
// quote, and never starts with closing punctuation (，。、；：？！ closing
// brackets and quotes ...). Between two Chinese characters a line may end
// anywhere; a Latin word or number stays whole. Text layouts that break by
// their own rules get the rule through word joiners (bindPunctuation).
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace qs {

// May not end a line: （ [ “ 《 ...
bool isOpeningPunctuation(QChar c);
// May not start a line: ， 。 ） ” 》 ...
bool isClosingPunctuation(QChar c);

// Whether a line may end between text[pos - 1] and text[pos]
// (0 < pos < text.size()).
bool mayBreakAt(QStringView text, qsizetype pos);

// The text in lines no wider than `maxWidth` as `widthOf` measures them,
// ending each line at the last place it may end. A line with no such place
// is cut where it is full (the text is never lost); line feeds end lines;
// spaces at a line's end are dropped.
QStringList breakLines(QStringView text, int maxWidth, const std::function<int(QStringView)> &widthOf);

// The word joiner (U+2060): an invisible mark across which no layout ends a
// line.
inline constexpr char16_t kWordJoiner = 0x2060;

// One change to a text: `removeLength` characters at `position` replaced
// by `insert`.
struct TextEdit
{
    qsizetype position = 0;
    qsizetype removeLength = 0;
    QString insert;
};
// The changes, in text order, that carry mayBreakAt into a text layout: a
// word joiner before each closing and after each opening mark where a
// layout would end a line, and no-break spaces for the spaces next to them
// ("（ ）"), since layouts end a line after any space.
QList<TextEdit> punctuationEdits(QStringView text);
// The text with those changes made.
QString bindPunctuation(QStringView text);

} // namespace qs
