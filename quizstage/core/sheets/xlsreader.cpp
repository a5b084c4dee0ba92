/*
 * Opens a legacy .xls workbook with libfreexl, turns each open or info failure into a sheet
 * message, and copies the first worksheet into a SheetTable cell by cell. The FreexlHandle guard
 * closes the library handle on every return path, so each failure branch can simply return. The
 * checks run in a fixed order: open, password flag, sheet count, worksheet selection and
 * dimensions, size limit, then cells.
 */
#include "xlsreader.h"

#include <QFile>

#include <freexl.h>

namespace qs {

namespace {

class FreexlHandle
{
public:
    ~FreexlHandle()
    {
        if (handle)
            freexl_close(handle);
    }
    const void *handle = nullptr;
};

} // namespace

SheetReadResult readXls(const QString &path)
{
    FreexlHandle xls;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (opened == FREEXL_FILE_NOT_FOUND)
        return SheetReadResult::failure(sheetmessages::notFound(path));
    if (opened == FREEXL_BIFF_WORKBOOK_NOT_FOUND)
        return SheetReadResult::failure(sheetmessages::notWorkbook(path));
    if (opened == FREEXL_INSUFFICIENT_MEMORY)
        return SheetReadResult::failure(sheetmessages::tooLarge(path));
    if (opened != FREEXL_OK)
        return SheetReadResult::failure(sheetmessages::damaged(path));

    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) != FREEXL_OK)
        return SheetReadResult::failure(sheetmessages::damaged(path));
    if (info == FREEXL_BIFF_OBFUSCATED)
        return SheetReadResult::failure(sheetmessages::encrypted(path));
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        return SheetReadResult::failure(sheetmessages::damaged(path));

    const char *name = nullptr;
    if (freexl_select_active_worksheet(xls.handle, 0) != FREEXL_OK
        || freexl_get_worksheet_name(xls.handle, 0, &name) != FREEXL_OK)
        return SheetReadResult::failure(sheetmessages::damaged(path));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
        return SheetReadResult::failure(sheetmessages::damaged(path));
    // The product is taken in 64 bits so that a large row count times the column count cannot wrap
    // around before it is compared with kSheetCellLimit.
    if (qint64(rows) * columns > kSheetCellLimit)
        return SheetReadResult::failure(sheetmessages::tooLarge(path));

    // A null name from libfreexl gives an empty table name rather than a failure.
    SheetTable table(name ? QString::fromUtf8(name) : QString());
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            // A single unreadable cell fails the whole read; no partial table is returned.
            if (freexl_get_cell_value(xls.handle, row, column, &value) != FREEXL_OK)
                return SheetReadResult::failure(sheetmessages::damaged(path));
            // Any cell type not listed here, such as an empty cell, is left unset in the table;
            // dates and times are read from text_value and stored as text, not as numbers.
            switch (value.type) {
            case FREEXL_CELL_INT:
                table.setNumber(int(row), column, value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                table.setNumber(int(row), column, value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                table.setText(int(row), column, QString::fromUtf8(value.value.text_value));
                break;
            default:
                break;
            }
        }
    }
    return {table, {}};
}

} // namespace qs
