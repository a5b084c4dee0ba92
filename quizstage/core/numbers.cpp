/*
 * Converts between the text forms used by the settings and layout tables and in-memory numbers and
 * colours: strict integer parsing with a "$" hex form, a byte-order swap between 0x00BBGGRR and
 * opaque 0xFFRRGGBB colours, score rounding for display and for handsets, and a fixed
 * sixteen-entry colour table. The functions share no state. colorFromStored reverses
 * storedColorText and storedColorDecimal for opaque colours, and strToIntStrict reads both written
 * forms back.
 */
#include "numbers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace qs {

std::optional<int> strToIntStrict(const QString &input)
{
    // Trimming first lets " 12 " pass, while inner spaces still fail the character checks below.
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    if (text.startsWith(QLatin1Char('$'))) {
        const QString digits = text.mid(1);
        // More than eight hex digits cannot fit in 32 bits, so they are refused before conversion;
        // "$FFFF0000" has eight and passes.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (QChar c : digits)
            if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                return std::nullopt;
        // Parsing as unsigned lets patterns with the top bit set convert, and the cast keeps the
        // bit pattern, so "$FFFFFFFF" gives -1.
        const uint value = digits.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return static_cast<int>(value);
    }
    // A lone sign is refused, and the loop then admits only ASCII digits after it.
    int start = (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (int i = start; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    // toInt fails on values beyond int range, such as "3000000000", so overflow gives nullopt
    // instead of a wrapped value.
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QColor colorFromStored(int value)
{
    const auto bits = static_cast<quint32>(value);
    // A high byte of 0xFF marks 0xAARRGGBB, so 0xFFFF0000 gives red 255, green 0, blue 0. Any
    // other high byte is ignored and the low three bytes are read as blue, green, red.
    if ((bits >> 24) == 0xFF)
        return QColor((bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF);
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QString storedColorText(const QColor &color)
{
    // Red goes into the low byte and alpha is dropped; red 251, green 251, blue 0 gives
    // 0x0000FBFB, written "$0000FBFB".
    const quint32 bgr = (quint32(color.blue()) << 16) | (quint32(color.green()) << 8) | quint32(color.red());
    return QLatin1Char('$') + QStringLiteral("%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

bool isBoldText(const QString &text) { return text.trimmed() == QStringLiteral("粗体"); }

int handsetValue(double score)
{
    if (!std::isfinite(score))
        return 0;
    // Halves go away from zero (2.5 gives 3, -2.5 gives -3). The comparisons clamp before the int
    // conversion, so out-of-range scores never reach it.
    const double rounded = std::round(score); // half away from zero
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

QString formatScore(double value, int decimals)
{
    // Decimals outside 0..17 are clamped. NaN and infinities have no digit string here, so they go
    // straight to QString::number.
    decimals = std::clamp(decimals, 0, 17);
    if (!std::isfinite(value))
        return QString::number(value, 'f', decimals);
    // Round the decimal the value stands for: the shortest text that reads back
    // as the same double (2.675 is "2.675", not 2.67499999…), rounded half away
    // from zero on its digits. No binary scaling, so 60000 stays 60000.0000.
    std::array<char, 400> buffer {};
    // Without a precision, to_chars writes the shortest fixed-notation digits that read back as
    // the same double. std::abs drops the sign, which is added back at the end.
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::abs(value), std::chars_format::fixed);
    if (ec != std::errc())
        return QString::number(value, 'f', decimals);
    const std::string_view shortest(buffer.data(), std::size_t(end - buffer.data()));
    const std::size_t dot = shortest.find('.');
    std::string whole(shortest.substr(0, dot));
    std::string fraction(dot == std::string_view::npos ? std::string_view() : shortest.substr(dot + 1));
    // Only the first dropped digit decides. For 2.675 at 2 places the fraction is "675" and index
    // 2 holds '5', so it rounds up. The resize pads short fractions with zeros.
    const bool roundUp = fraction.size() > std::size_t(decimals) && fraction[std::size_t(decimals)] >= '5';
    fraction.resize(std::size_t(decimals), '0');
    std::string digits = whole + fraction;
    // The carry runs through trailing 9s. For 9.995 at 2 places the digits "999" become "000",
    // then a '1' is inserted to give "1000", which prints as "10.00".
    if (roundUp) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // wholeDigits is measured from the right, so a carry digit inserted at the front lengthens the
    // whole part.
    const std::size_t wholeDigits = digits.size() - std::size_t(decimals);
    std::string text = digits.substr(0, wholeDigits);
    if (decimals > 0)
        text += '.' + digits.substr(wholeDigits);
    // A value that rounds to all zeros, such as -0.001 at 2 places, prints "0.00" without a sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    if (value < 0 && !zero) // no "-0"
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

int decimalsOfFormat(const QString &format)
{
    // Counts the characters after the first dot: "0.00" gives 2, "0." gives 0, and text without a
    // dot gives 0.
    const int dot = format.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

QString storedColorDecimal(const QColor &color)
{
    // Uses the same 0x00BBGGRR layout as storedColorText but in decimal. The value is at most
    // 0xFFFFFF, so it is never negative.
    const int value = color.red() | (color.green() << 8) | (color.blue() << 16);
    return QString::number(value);
}

namespace {
// The sixteen colours in entry order, from black at index 0 to white at index 15.
const std::array<QRgb, 16> kEditorColors = {
    qRgb(0, 0, 0),     qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128), qRgb(128, 0, 128),
    qRgb(0, 128, 128), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(255, 255, 0),
    qRgb(0, 0, 255),   qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255),
};
} // namespace

QColor editorColor(int index)
{
    // Negative or too-large indexes give black, the same colour as entry 0.
    if (index < 0 || index >= int(kEditorColors.size()))
        return QColor(Qt::black);
    return QColor(kEditorColors[size_t(index)]);
}

int editorColorCount() { return int(kEditorColors.size()); }

} // namespace qs
