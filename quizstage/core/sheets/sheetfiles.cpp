/*
 * Reads a workbook by checking its first bytes and handing the path to readXlsx or readXls.
 * Missing, non-regular, unreadable, unrecognised and encrypted files are turned away with an
 * operator message instead. Writing goes straight to writeXlsx.
 */
#include "sheetfiles.h"

#include "xlsreader.h"
#include "xlsxreader.h"
#include "xlsxwriter.h"

#include <QFile>
#include <QFileInfo>

namespace qs {

namespace sheetmessages {
QString notFound(const QString &path) { return QStringLiteral("找不到文件：%1").arg(path); }
QString notWorkbook(const QString &path) { return QStringLiteral("不是Excel工作簿：%1").arg(path); }
QString damaged(const QString &path) { return QStringLiteral("文件已损坏：%1").arg(path); }
QString encrypted(const QString &path) { return QStringLiteral("文件已加密：%1").arg(path); }
QString tooLarge(const QString &path) { return QStringLiteral("文件过大：%1").arg(path); }
QString cannotRead(const QString &path) { return QStringLiteral("无法读取文件：%1").arg(path); }
QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("无法写入文件：%1（%2）").arg(path, reason);
}
} // namespace sheetmessages

namespace {

// An OLE compound file holding an encrypted Office package: its directory
// names the streams "EncryptionInfo" and "EncryptedPackage".
bool isEncryptedPackage(QFile &file)
{
    // Files above twice the entry limit are not scanned, and then count as not encrypted.
    const qint64 size = file.size();
    if (size > 2 * kSheetEntryLimitBytes)
        return false; // not an Office package we would read anyway
    // Maps the whole file when possible, else reads it all from the start; the mapping is released
    // only when one was made.
    const uchar *data = file.map(0, size);
    const QByteArray bytes
        = data ? QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)) : (file.seek(0), file.readAll());
    const QString name = QStringLiteral("EncryptionInfo");
    // The name's UTF-16 code units, as raw bytes, are searched for anywhere in the file.
    const QByteArray utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    const bool found = bytes.contains(utf16);
    if (data)
        file.unmap(const_cast<uchar *>(data));
    return found;
}

} // namespace

SheetReadResult DiskSheetFiles::read(const QString &path)
{
    QFile file(path);
    // A path that exists but is not a regular file, such as a folder, reports notWorkbook; only a
    // missing path reports notFound.
    if (!QFileInfo(path).isFile())
        return SheetReadResult::failure(QFileInfo::exists(path) ? sheetmessages::notWorkbook(path)
                                                                : sheetmessages::notFound(path));
    if (!file.open(QIODevice::ReadOnly))
        return SheetReadResult::failure(sheetmessages::cannotRead(path));
    // A file shorter than eight bytes matches neither marker and ends as notWorkbook.
    const QByteArray head = file.read(8);
    static const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06")) {
        file.close();
        return readXlsx(path);
    }
    if (head == ole) {
        // Checked while the file is still open, since the scan sizes and maps it; the readers then
        // reopen the file by path.
        if (isEncryptedPackage(file))
            return SheetReadResult::failure(sheetmessages::encrypted(path));
        file.close();
        return readXls(path);
    }
    return SheetReadResult::failure(sheetmessages::notWorkbook(path));
}

SheetWriteResult DiskSheetFiles::write(const QString &path, const QList<SheetPage> &pages) { return writeXlsx(path, pages); }

} // namespace qs
