/*
 * Writes SheetPages to an .xlsx file with libxlsxwriter. Each page becomes a worksheet with a
 * cleaned, unique name, optional column widths and an optionally bold first row, and each cell is
 * written as either a number or a string. A number gets the simplest number format that reproduces
 * the text already shown for it. writeXlsx fills a temporary file beside the target and commits it
 * only when both fill and workbook_close succeeded.
 */
#include "xlsxwriter.h"

#include "shownnumber.h"

#include "core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <xlsxwriter.h>

#include <cmath>

namespace qs {

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxCellText = 32767;

// A number format that shows `value` as `shown`, "" for the general one.
QString formatShowing(double value, const QString &shown)
{
    if (shown == shownNumber(value))
        return {};
    for (const QString &whole : {QStringLiteral("0"), QStringLiteral("#,##0")}) {
        for (int decimals = 0; decimals <= 10; ++decimals) {
            const QString code = whole + (decimals > 0 ? u'.' + QString(decimals, u'0') : QString());
            if (shownNumber(value, code) == shown)
                return code;
            if (shownNumber(value, code + u'%') == shown)
                return code + u'%';
        }
    }
    return {};
}

// Sheet names Excel accepts: at most 31 characters, none of []:*?/\, not
// empty, not starting or ending with an apostrophe, unique.
QString sheetName(const QString &wanted, int index, QSet<QString> *used)
{
    QString name = wanted;
    for (QChar &c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = u'_';
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    name = name.left(31);
    while (name.endsWith(u'\''))
        name.chop(1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Sheet%1").arg(index + 1);
    const QString base = name;
    for (int n = 2; used->contains(name.toLower()); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = base.left(31 - suffix.size()) + suffix;
    }
    used->insert(name.toLower());
    return name;
}

class Formats
{
public:
    explicit Formats(lxw_workbook *workbook)
        : m_workbook(workbook)
    {
    }

    // Returns nullptr for a plain cell so that the library's default look applies. Each other bold
    // and number-format pair is created once through the workbook and then served from m_formats
    // by key, such as "b|0.00".
    lxw_format *get(bool bold, const QString &numberFormat)
    {
        if (!bold && numberFormat.isEmpty())
            return nullptr;
        const QString key = (bold ? QStringLiteral("b|") : QStringLiteral("|")) + numberFormat;
        if (lxw_format *format = m_formats.value(key))
            return format;
        lxw_format *format = workbook_add_format(m_workbook);
        if (bold)
            format_set_bold(format);
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        m_formats.insert(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    QHash<QString, lxw_format *> m_formats;
};

QString lxwReason(lxw_error error) { return QString::fromUtf8(lxw_strerror(error)); }

// Fills the workbook; "" or the reason it failed.
QString fill(lxw_workbook *workbook, const QList<SheetPage> &pages)
{
    Formats formats(workbook);
    QSet<QString> used;
    for (int index = 0; index < pages.size(); ++index) {
        const SheetPage &page = pages[index];
        const QByteArray name = sheetName(page.layout.name, index, &used).toUtf8();
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.constData());
        if (!sheet)
            return QStringLiteral("工作表名称无效");
        const SheetTable &table = page.table;
        if (table.rowCount() > kMaxRows || table.columnCount() > kMaxColumns)
            return QStringLiteral("表格超出Excel的行列上限");
        // Widths that are zero, negative or not finite are skipped; the rest are capped at 255.
        for (int column = 0; column < page.layout.columnWidths.size() && column < kMaxColumns; ++column) {
            const double width = page.layout.columnWidths[column];
            if (width > 0 && std::isfinite(width))
                worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), qMin(width, 255.0), nullptr);
        }
        const int columns = table.columnCount();
        for (int row = 0; row < table.rowCount(); ++row) {
            const bool bold = page.layout.boldHeader && row == 0;
            for (int column = 0; column < columns; ++column) {
                const SheetCell &cell = table.cell(row, column);
                lxw_error error = LXW_NO_ERROR;
                // A number that is not finite does not take this branch; if the cell is not empty,
                // the string branch writes its text.
                if (cell.isNumber() && std::isfinite(cell.number())) {
                    error = worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), cell.number(),
                                                   formats.get(bold, formatShowing(cell.number(), cell.text())));
                } else if (!cell.isEmpty()) {
                    if (cell.text().size() > kMaxCellText)
                        return QStringLiteral("单元格文字超过%1个字符").arg(kMaxCellText);
                    error = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), cell.text().toUtf8().constData(),
                                                   formats.get(bold, {}));
                }
                if (error != LXW_NO_ERROR)
                    return lxwReason(error);
            }
        }
    }
    return {};
}

} // namespace

SheetWriteResult writeXlsx(const QString &path, const QList<SheetPage> &pages)
{
    if (pages.isEmpty())
        return {sheetmessages::cannotWrite(path, QStringLiteral("没有工作表"))};
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return {sheetmessages::cannotWrite(path, QStringLiteral("文件夹不存在"))};
    if (target.isDir())
        return {sheetmessages::cannotWrite(path, QStringLiteral("同名的文件夹已存在"))};

    // The library writes a new file beside the target; it replaces the
    // target only when complete (flushed, then renamed over it).
    const QString temporary = temporaryNameBeside(path);

    lxw_workbook_options options {};
    options.constant_memory = LXW_FALSE;
    options.use_zip64 = LXW_FALSE;
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(temporary).constData(), &options);
    if (!workbook)
        return {sheetmessages::cannotWrite(path, QStringLiteral("内存不足"))};
    QString reason = fill(workbook, pages);
    const lxw_error closed = workbook_close(workbook); // frees the workbook in every case
    // A reason from fill takes precedence over an error from closing.
    if (reason.isEmpty() && closed != LXW_NO_ERROR)
        reason = closed == LXW_ERROR_CREATING_XLSX_FILE ? QStringLiteral("无法创建文件") : lxwReason(closed);
    // The temporary file replaces the target only when nothing failed; commitTemporaryFile
    // supplies its own reason when it fails.
    if (reason.isEmpty() && !commitTemporaryFile(temporary, path, &reason))
        return {sheetmessages::cannotWrite(path, reason)};
    if (!reason.isEmpty()) {
        QFile::remove(temporary);
        return {sheetmessages::cannotWrite(path, reason)};
    }
    return {};
}

} // namespace qs
