#pragma once
// Reading and writing spreadsheet files behind one small interface, so that
// importers and exporters are tested with RecordingSheetFiles.
#include "sheettable.h"

#include <QList>
#include <QString>

namespace qs {

// What reading a file gave: the table of its active sheet, or a message
// for the operator naming the file (and then no table).
struct SheetReadResult
{
    SheetTable table;
    QString error;

    bool ok() const { return error.isEmpty(); }
    static SheetReadResult failure(const QString &message) { return {SheetTable(), message}; }
};

// How one sheet is written.
struct SheetLayout
{
    QString name = QStringLiteral("Sheet1"); // the tab; cut to 31 characters
    bool boldHeader = false;                 // row 0 in bold
    QList<double> columnWidths;              // in characters, from column A; 0 keeps the default
};

struct SheetPage
{
    SheetTable table;
    SheetLayout layout;
};

// What writing gave: "" on success, otherwise a message naming the file.
struct SheetWriteResult
{
    QString error;
    bool ok() const { return error.isEmpty(); }
};

class SheetFiles
{
public:
    virtual ~SheetFiles() = default;

    // The active sheet of an .xlsx or .xls file (told apart by content,
    // not by name).
    virtual SheetReadResult read(const QString &path) = 0;
    // Writes an .xlsx workbook with these sheets (at least one), the first
    // one active. The file is replaced only when the new one is complete.
    virtual SheetWriteResult write(const QString &path, const QList<SheetPage> &pages) = 0;

    SheetWriteResult write(const QString &path, const SheetTable &table, const SheetLayout &layout = {})
    {
        return write(path, QList<SheetPage> {{table, layout}});
    }
};

// The files on disk.
class DiskSheetFiles : public SheetFiles
{
public:
    using SheetFiles::write;
    SheetReadResult read(const QString &path) override;
    SheetWriteResult write(const QString &path, const QList<SheetPage> &pages) override;
};

// Messages for the operator (our wording), each naming the file.
namespace sheetmessages {
QString notFound(const QString &path);                           // "找不到文件：<path>"
QString notWorkbook(const QString &path);                        // "不是Excel工作簿：<path>"
QString damaged(const QString &path);                            // "文件已损坏：<path>"
QString encrypted(const QString &path);                          // "文件已加密：<path>"
QString tooLarge(const QString &path);                           // "文件过大：<path>"
QString cannotRead(const QString &path);                         // "无法读取文件：<path>"
QString cannotWrite(const QString &path, const QString &reason); // "无法写入文件：<path>（<reason>）"
} // namespace sheetmessages

// Limits of what is read: an archive entry unpacks to at most this many
// bytes, and a sheet holds at most this many cells (gaps within rows
// counted).
constexpr qint64 kSheetEntryLimitBytes = 100 * 1024 * 1024;
constexpr qsizetype kSheetCellLimit = 5'000'000;

} // namespace qs
