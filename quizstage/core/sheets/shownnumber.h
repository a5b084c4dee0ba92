#pragma once
// The text a spreadsheet shows for a number in a cell's number format.
#include <QString>

namespace qs {

// The format code of a built-in number format id of .xlsx files (as a
// Chinese Excel shows them); "" for general and unknown ids.
QString builtinNumberFormat(int id);

// `value` shown in `formatCode`: general ("" or "General": integers without
// ".0", others with up to 15 significant digits), fixed decimals ("0",
// "0.00", "#,##0.0"), percentages ("0%", "0.00%"), scientific ("0.00E+00"),
// literal text in quotes, and dates and times ("yyyy/m/d", "h:mm:ss",
// "yyyy\"年\"m\"月\"d\"日\""). Colours and conditions are left out;
// a second section is used for negative numbers. Dates count from 1900
// (Excel's serials, with its 29 February 1900) or from 1904.
QString shownNumber(double value, const QString &formatCode = {}, bool date1904 = false);

} // namespace qs
