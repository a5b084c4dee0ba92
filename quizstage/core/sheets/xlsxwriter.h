#pragma once
// Writing .xlsx workbooks through libxlsxwriter.
#include "sheetfiles.h"

namespace qs {

// Writes the pages to a temporary file in the target's folder and renames
// it over the target; on any error the temporary file is removed and the
// target left as it was.
SheetWriteResult writeXlsx(const QString &path, const QList<SheetPage> &pages);

} // namespace qs
