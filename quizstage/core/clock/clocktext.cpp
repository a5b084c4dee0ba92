/*
 * Parses and formats the "mm:ss" texts of the timer label: clockSeconds reads two fixed two-digit
 * fields around a colon, clockText wraps any second count onto a one-hour dial, and twoDigitNumber
 * pads single digits.
 */
#include "clocktext.h"

namespace qs {

namespace {

std::optional<int> twoDigits(QStringView text)
{
    if (text.size() != 2 || !text[0].isDigit() || !text[1].isDigit())
        return std::nullopt;
    return text[0].digitValue() * 10 + text[1].digitValue();
}

} // namespace

std::optional<int> clockSeconds(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() < 5 || t[2] != QLatin1Char(':'))
        return std::nullopt;
    const auto minutes = twoDigits(QStringView(t).mid(0, 2));
    const auto seconds = twoDigits(QStringView(t).mid(3, 2));
    if (!minutes || !seconds)
        return std::nullopt;
    return *minutes * 60 + *seconds;
}

QString clockText(int seconds)
{
    // The double modulo keeps negative counts on the dial: -1 gives ((-1 % 3600) + 3600) % 3600 =
    // 3599, shown as "59:59".
    const int s = ((seconds % 3600) + 3600) % 3600;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString twoDigitNumber(int number)
{
    if (number >= 0 && number < 10)
        return QLatin1Char('0') + QString::number(number);
    return QString::number(number);
}

} // namespace qs
