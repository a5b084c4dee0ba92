#pragma once
// Our reader of .xlsx workbooks: the active sheet's cells as shown.
#include "sheetfiles.h"

namespace qs {

// Reads the sheet that workbook.xml marks active (through the workbook's
// relationships): shared, inline and rich-text strings, cells placed by
// their references, numbers as their number format shows them. Every
// archive entry read is limited to kSheetEntryLimitBytes unpacked (declared
// and actual size), the sheet to kSheetCellLimit cells.
SheetReadResult readXlsx(const QString &path);

} // namespace qs
