#pragma once
// Numbers and colours as the settings file and the layout tables store them.
#include <QColor>
#include <QString>
#include <optional>

namespace qs {

// Strict string-to-integer conversion: optional sign and decimal digits, or
// "$" followed by hexadecimal digits (a 32-bit pattern, so "$FFFF0000" is
// valid). Leading and trailing spaces are allowed; anything else fails.
std::optional<int> strToIntStrict(const QString &text);

// A stored colour value. Values with a zero high byte are 0x00BBGGRR (blue in
// the high byte); values with the high byte 0xFF are 0xAARRGGBB as written by
// colour pickers that store an opaque RGB value (so "$FFFF0000" is red).
QColor colorFromStored(int value);
// The inverse for writers: an opaque colour as "$00BBGGRR".
QString storedColorText(const QColor &color);

// The colour as the back office writes it: the decimal text of 0x00BBGGRR
// ("64507" for the colour "$0000FBFB" stands for). Reads back through
// strToIntStrict and colorFromStored like the "$" form.
QString storedColorDecimal(const QColor &color);

// The rich-text editor's colour table: the question bank stores font
// colours as entry numbers, the question screen draws them. Out of range
// gives black.
QColor editorColor(int index);
int editorColorCount();

// Bold flags compare with the text "粗体".
bool isBoldText(const QString &text);

// A score for display: rounds half away from zero to `decimals` places (0–17),
// on the decimal the value stands for (its shortest round-trip text), so a
// score typed as 2.675 shows 2.68 and 60000 shows 60000.0000.
QString formatScore(double value, int decimals);
// Decimals of a display format such as "0.00" (2) or "0." (0).
int decimalsOfFormat(const QString &format);

// A score as the handsets and score displays take it: rounded half away
// from zero to a whole number (0 when not a number, clamped to int).
int handsetValue(double score);

} // namespace qs
