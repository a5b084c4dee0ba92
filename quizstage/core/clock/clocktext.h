#pragma once
// Times as the timer label and the settings hold them: "mm:ss" text.
#include <QString>
#include <optional>

namespace qs {

// Seconds of a "mm:ss" text: minutes from characters 1-2, seconds from
// characters 4-5 (surrounding spaces ignored). nullopt when those are not
// digits, so a prompt such as "时间到" or a contestant number is not a time.
std::optional<int> clockSeconds(const QString &text);

// "mm:ss" on a one-hour dial: one second before "00:00" is "59:59", one
// second after "59:59" is "00:00", as the label's clock arithmetic does.
QString clockText(int seconds);

// A contestant number as the label shows it: two digits below 10 ("05"),
// other numbers as they are ("12").
QString twoDigitNumber(int number);

} // namespace qs
