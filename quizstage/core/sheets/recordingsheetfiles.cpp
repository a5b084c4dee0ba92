/*
 * Each read and write call is logged in order before its canned reply is returned.
 */
#include "recordingsheetfiles.h"

namespace qs {

SheetReadResult RecordingSheetFiles::read(const QString &path)
{
    reads.append(path);
    // Paths never served fail with notFound.
    return m_served.value(path, SheetReadResult::failure(sheetmessages::notFound(path)));
}

SheetWriteResult RecordingSheetFiles::write(const QString &path, const QList<SheetPage> &pages)
{
    writes.append({path, pages});
    return {m_writeError};
}

} // namespace qs
