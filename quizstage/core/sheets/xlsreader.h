#pragma once
// .xls workbooks (BIFF8 in an OLE compound file) through libfreexl.
#include "sheetfiles.h"

namespace qs {

// Reads the first worksheet (libfreexl does not tell which tab was active):
// texts, numbers in the general format, dates and times as libfreexl gives
// them ("2024-03-01", "08:30:00").
SheetReadResult readXls(const QString &path);

} // namespace qs
