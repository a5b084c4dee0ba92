/*
 * Reads the displayed cells of one worksheet from an .xlsx package, using libzip for the archive
 * and QXmlStreamReader for each XML part. readXlsx follows the package relationships to the
 * workbook part and parses it for sheet names, the active tab and the 1904 date flag. It then
 * reads the workbook relationships to find the shared strings, the styles and the active sheet.
 * The shared strings and style number formats are collected into lists that parseSheet consults
 * through a SheetContext while it places each cell. Every helper reports a problem as a Failure
 * value, which messageFor turns into a sheet message at the single error exit, fail.
 */
#include "xlsxreader.h"

#include "shownnumber.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zip.h>

namespace qs {

namespace {

// None means success; every other value maps to one sheet message in messageFor, and Damaged also
// covers anything unexpected.
enum class Failure { None, NotWorkbook, Damaged, Encrypted, TooLarge };

// A read-only archive on libzip.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path)
    {
        int error = 0;
        // The error code is not kept, so any failure to open is reported later by readXlsx as a
        // damaged file.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    }
    ~ZipArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }

    // Names are matched case-insensitively, the same way read looks them up, so contains and read
    // agree on which entries exist.
    bool contains(const QString &name) const { return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0; }

    // The unpacked entry; Failure::Damaged also for a missing entry.
    Failure read(const QString &name, QByteArray *bytes) const
    {
        bytes->clear();
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return Failure::Damaged;
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
            return Failure::Damaged;
        // Encryption and size are checked from the entry's metadata only when libzip marks those
        // fields valid; otherwise the read loop below is the only size guard.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return Failure::Encrypted;
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kSheetEntryLimitBytes))
            return Failure::TooLarge;
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file)
            return Failure::Damaged;
        if (stat.valid & ZIP_STAT_SIZE)
            bytes->reserve(qsizetype(qMin<zip_uint64_t>(stat.size, 16 * 1024 * 1024)));
        // The declared size may lie: stop as soon as the data passes the limit.
        Failure result = Failure::None;
        char chunk[64 * 1024];
        for (;;) {
            const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
            if (n < 0) {
                result = Failure::Damaged;
                break;
            }
            if (n == 0)
                break;
            // Checked before appending, so bytes never holds more than kSheetEntryLimitBytes.
            if (bytes->size() + n > kSheetEntryLimitBytes) {
                result = Failure::TooLarge;
                break;
            }
            bytes->append(chunk, qsizetype(n));
        }
        zip_fclose(file);
        // On any failure the caller gets an empty buffer, never a truncated entry.
        if (result != Failure::None)
            bytes->clear();
        return result;
    }

private:
    zip_t *m_zip = nullptr;
};

// Relationship targets by id and the first target of each type (the type's
// last path segment: "worksheet", "sharedStrings", "styles", ...).
struct Relationships
{
    QHash<QString, QString> byId;
    QHash<QString, QString> byType;
};

// Empty for a part at the archive root: "xl/workbook.xml" gives "xl", while "workbook.xml" gives
// "".
QString folderOf(const QString &part)
{
    const int slash = int(part.lastIndexOf(u'/'));
    return slash < 0 ? QString() : part.left(slash);
}

// A leading slash makes the target absolute within the package; otherwise it is relative to
// baseFolder. Base "xl" with "../docProps/app.xml" cleans to "docProps/app.xml", but base "" with
// "../x.xml" stays "../x.xml" and is returned as empty, so no resolved part points above the
// package root.
QString resolvePart(const QString &baseFolder, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : baseFolder.isEmpty() ? target : baseFolder + u'/' + target;
    path = QDir::cleanPath(path);
    return path.startsWith(QLatin1String("../")) ? QString() : path;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; a root part "a.xml" gives
// "_rels/a.xml.rels".
QString relsPartOf(const QString &part)
{
    const QString folder = folderOf(part);
    const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + u'/') + QLatin1String("_rels/") + name + QLatin1String(".rels");
}

// External targets are skipped, so every stored target is a package path, or empty when
// resolvePart rejected it. A repeated Id overwrites the earlier one; byType keeps only the first
// relationship of each type.
bool parseRelationships(const QByteArray &xml, const QString &sourcePart, Relationships *rels)
{
    QXmlStreamReader reader(xml);
    const QString base = folderOf(sourcePart);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (attributes.value(QLatin1String("TargetMode")) == u"External")
            continue;
        const QString target = resolvePart(base, attributes.value(QLatin1String("Target")).toString());
        // Only the part after the last slash of the Type URI is kept, so types that differ only
        // before it share one key.
        const QString type = attributes.value(QLatin1String("Type")).toString().section(u'/', -1);
        rels->byId.insert(attributes.value(QLatin1String("Id")).toString(), target);
        if (!rels->byType.contains(type))
            rels->byType.insert(type, target);
    }
    return !reader.hasError();
}

// The attribute of the relationships namespace with this local name ("id").
QString relationshipAttribute(const QXmlStreamAttributes &attributes, QLatin1String localName)
{
    for (const QXmlStreamAttribute &attribute : attributes)
        if (attribute.name() == localName && attribute.namespaceUri().contains(u"relationships"))
            return attribute.value().toString();
    return {};
}

// Anything other than these two spellings, an absent attribute included, is false.
bool isTrue(QStringView value) { return value == u"1" || value == u"true"; }

// The text of a string item (<si>, <is>): its <t> elements, the runs of rich
// text included, phonetic hints (<rPh>) left out. Reads to the item's end.
QString readStringItem(QXmlStreamReader &reader)
{
    QString text;
    int phoneticDepth = 0;
    // depth starts at 1 for the item element the caller has already entered; the loop ends when
    // that element's end tag brings depth back to 0.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (reader.name() == u"rPh")
                ++phoneticDepth;
            else if (reader.name() == u"t" && phoneticDepth == 0) {
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText consumes the <t> through its own end tag, so no end element for
                // it is seen; depth is lowered here to balance the increment above.
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
            if (reader.name() == u"rPh")
                --phoneticDepth;
        }
    }
    return text;
}

bool parseSharedStrings(const QByteArray &xml, QStringList *strings)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        // readStringItem consumes the whole <si>, so each item adds exactly one entry, an empty
        // one included, and the list index matches the shared-string index that cells use.
        if (reader.isStartElement() && reader.name() == u"si")
            strings->append(readStringItem(reader));
    }
    return !reader.hasError();
}

// Number formats: the format code of each cell style (index of cellXfs).
bool parseStyles(const QByteArray &xml, QStringList *styleFormats)
{
    QXmlStreamReader reader(xml);
    QHash<int, QString> custom;
    // Only <xf> elements inside <cellXfs> count, so a position in xfFormatIds equals the style
    // index s of a cell.
    bool inCellXfs = false;
    QList<int> xfFormatIds;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.name() == u"numFmt") {
                const QXmlStreamAttributes a = reader.attributes();
                // A custom format replaces the built-in one of the same id; a missing or
                // non-numeric numFmtId reads as 0.
                custom.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (reader.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (reader.name() == u"xf" && inCellXfs) {
                xfFormatIds.append(reader.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        } else if (reader.isEndElement() && reader.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    // The ids are resolved only after the whole document is read, so the result does not depend on
    // whether the numFmt elements come before or after cellXfs.
    for (int id : xfFormatIds)
        styleFormats->append(custom.contains(id) ? custom.value(id) : builtinNumberFormat(id));
    return !reader.hasError();
}

// "C5" -> column 2, row 4. False for anything else or past Excel's limits.
bool parseCellReference(QStringView ref, int *row, int *column)
{
    int i = 0;
    qint64 col = 0;
    // The letters form a base-26 number with A = 1: "AB" is 1 * 26 + 2 = 28, which is column index
    // 27. A non-ASCII letter ends this loop and then fails the digit check.
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return false;
        ++i;
    }
    // Rejects a reference with no letters or with no digits, such as "5" or "C".
    if (i == 0 || i == ref.size())
        return false;
    qint64 r = 0;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit() || ref[i].unicode() >= 128)
            return false;
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > 1048576)
            return false;
    }
    // There is no row 0, so "A0" is rejected.
    if (r == 0)
        return false;
    *row = int(r - 1);
    *column = int(col - 1);
    return true;
}

// Holds pointers to lists that readXlsx owns and keeps alive for the whole of parseSheet.
struct SheetContext
{
    const QStringList *sharedStrings;
    const QStringList *styleFormats;
    bool date1904;
};

Failure parseSheet(const QByteArray &xml, const SheetContext &context, SheetTable *table)
{
    QXmlStreamReader reader(xml);
    // row is the 0-based index of the current <row>, and column is the index of the last placed
    // cell; -1 means none yet.
    int row = -1;
    int column = -1;
    bool inSheetData = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == u"sheetData")
            inSheetData = false;
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"sheetData") {
            inSheetData = true;
            continue;
        }
        if (!inSheetData)
            continue;
        if (reader.name() == u"row") {
            const QStringView r = reader.attributes().value(QLatin1String("r"));
            bool ok = true;
            // A row without r is the one after the previous row. Starting from row -1 this gives
            // number 1, and after row index 4 it gives number 6, which is index 5.
            const int number = r.isEmpty() ? row + 2 : r.toInt(&ok);
            if (!ok || number < 1 || number > 1048576)
                return Failure::Damaged;
            row = number - 1;
            column = -1;
            continue;
        }
        if (reader.name() != u"c")
            continue;
        // A <c> before any <row> is treated as damage.
        if (row < 0)
            return Failure::Damaged;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QStringView ref = attributes.value(QLatin1String("r"));
        if (ref.isEmpty()) {
            // A cell without r follows the previous cell of the same row; the first such cell of a
            // row lands in column 0, because column is reset to -1 at each <row>.
            ++column;
        } else {
            int refRow = 0;
            // parseCellReference writes column directly; a reference that names a row other than
            // the enclosing <row> is treated as damage.
            if (!parseCellReference(ref, &refRow, &column) || refRow != row)
                return Failure::Damaged;
        }
        if (column > 16383)
            return Failure::Damaged;
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int style = attributes.value(QLatin1String("s")).toInt();

        // The cell's children: <v>, <is>, <f>.
        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        // Reads up to the cell's own end tag; <f> and any other child is skipped whole, so only
        // the cached value is used.
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isEndElement() && reader.name() == u"c")
                break;
            if (!reader.isStartElement())
                continue;
            if (reader.name() == u"v") {
                value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                hasValue = true;
            } else if (reader.name() == u"is") {
                inlineText = readStringItem(reader);
                hasInline = true;
            } else {
                reader.skipCurrentElement();
            }
        }

        SheetCell cell;
        if (type == u"s") {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            // A shared-string cell without <v> is left empty; the index is only validated once a
            // value is known to exist.
            if (!hasValue)
                continue;
            if (!ok || index < 0 || index >= context.sharedStrings->size())
                return Failure::Damaged;
            cell = SheetCell::fromText(context.sharedStrings->at(index));
        } else if (type == u"inlineStr") {
            // The text in <is> is used when present, and <v> only when there is no <is>.
            cell = SheetCell::fromText(hasInline ? inlineText : value);
        } else if (type == u"str" || type == u"e" || type == u"d") {
            cell = SheetCell::fromText(value);
        } else if (type == u"b") {
            if (!hasValue)
                continue;
            // Any value other than 0 counts as TRUE.
            cell = SheetCell::fromText(value.trimmed() == u"0" ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
        } else {
            // This branch covers cells without a type or of any other type: empty values are
            // skipped, and a value that does not parse as a number is kept as text instead of
            // being treated as damage.
            if (!hasValue || value.trimmed().isEmpty())
                continue;
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok) {
                cell = SheetCell::fromText(value);
            } else {
                // A missing s reads as style 0; an index outside styleFormats uses an empty
                // format.
                const QString format
                    = style >= 0 && style < context.styleFormats->size() ? context.styleFormats->at(style) : QString();
                cell = SheetCell::fromNumber(number, shownNumber(number, format, context.date1904));
            }
        }
        table->setCell(row, column, cell);
        // The count is checked after each stored cell, so reading stops as soon as the table grows
        // past kSheetCellLimit.
        if (table->storedCells() > kSheetCellLimit)
            return Failure::TooLarge;
    }
    return reader.hasError() ? Failure::Damaged : Failure::None;
}

struct SheetEntry
{
    QString name;
    QString relationshipId;
};

struct Workbook
{
    QList<SheetEntry> sheets;
    // An index into sheets; readXlsx falls back to 0 for values outside the list.
    int activeTab = 0;
    bool date1904 = false;
};

bool parseWorkbook(const QByteArray &xml, Workbook *workbook)
{
    QXmlStreamReader reader(xml);
    bool viewSeen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == u"workbookPr") {
            workbook->date1904 = isTrue(attributes.value(QLatin1String("date1904")));
        } else if (reader.name() == u"workbookView" && !viewSeen) {
            viewSeen = true;
            workbook->activeTab = attributes.value(QLatin1String("activeTab")).toInt();
        } else if (reader.name() == u"sheet") {
            workbook->sheets.append(
                {attributes.value(QLatin1String("name")).toString(), relationshipAttribute(attributes, QLatin1String("id"))});
        }
    }
    return !reader.hasError();
}

QString messageFor(Failure failure, const QString &path)
{
    switch (failure) {
    case Failure::NotWorkbook:
        return sheetmessages::notWorkbook(path);
    case Failure::Encrypted:
        return sheetmessages::encrypted(path);
    case Failure::TooLarge:
        return sheetmessages::tooLarge(path);
    // Failure::None falls through to the damaged message; readXlsx calls fail only with real
    // failures.
    case Failure::Damaged:
    case Failure::None:
        break;
    }
    return sheetmessages::damaged(path);
}

} // namespace

SheetReadResult readXlsx(const QString &path)
{
    const ZipArchive zip(path);
    if (!zip.isOpen())
        return SheetReadResult::failure(sheetmessages::damaged(path));
    // Every error leaves through fail, so each Failure, those from helpers included, is worded by
    // messageFor.
    auto fail = [&path](Failure failure) { return SheetReadResult::failure(messageFor(failure, path)); };
    QByteArray xml;
    Failure failure = Failure::None;

    // The workbook part: named by the package's relationships.
    QString workbookPart;
    // A package without _rels/.rels is not rejected; the fallback below covers it.
    if (zip.contains(QStringLiteral("_rels/.rels"))) {
        if ((failure = zip.read(QStringLiteral("_rels/.rels"), &xml)) != Failure::None)
            return fail(failure);
        Relationships packageRels;
        if (!parseRelationships(xml, QString(), &packageRels))
            return fail(Failure::Damaged);
        workbookPart = packageRels.byType.value(QStringLiteral("officeDocument"));
    }
    // When the package relationships name no officeDocument part, or name one the archive lacks,
    // the usual xl/workbook.xml is tried instead.
    if (workbookPart.isEmpty() || !zip.contains(workbookPart))
        workbookPart = QStringLiteral("xl/workbook.xml");
    // Only the absence of any workbook part counts as not a workbook; every later problem counts
    // as damage.
    if (!zip.contains(workbookPart))
        return fail(Failure::NotWorkbook);

    Workbook workbook;
    if ((failure = zip.read(workbookPart, &xml)) != Failure::None)
        return fail(failure);
    if (!parseWorkbook(xml, &workbook))
        return fail(Failure::Damaged);
    if (workbook.sheets.isEmpty())
        return fail(Failure::Damaged);

    Relationships workbookRels;
    const QString relsPart = relsPartOf(workbookPart);
    // The workbook relationships are required, because read reports a missing .rels entry as
    // damage.
    if ((failure = zip.read(relsPart, &xml)) != Failure::None)
        return fail(failure);
    if (!parseRelationships(xml, workbookPart, &workbookRels))
        return fail(Failure::Damaged);

    // A part the workbook may name (of the relationship `type`), read into
    // `list` when it is there.
    const auto readOptionalPart = [&](const QString &type, bool (*parse)(const QByteArray &, QStringList *), QStringList *list) {
        // The lambda reuses the shared xml buffer, so each call replaces its contents. A part that
        // is named but missing from the archive is treated like one that is not named.
        const QString part = workbookRels.byType.value(type);
        if (part.isEmpty() || !zip.contains(part))
            return Failure::None;
        if (const Failure read = zip.read(part, &xml); read != Failure::None)
            return read;
        return parse(xml, list) ? Failure::None : Failure::Damaged;
    };
    QStringList sharedStrings;
    if ((failure = readOptionalPart(QStringLiteral("sharedStrings"), parseSharedStrings, &sharedStrings)) != Failure::None)
        return fail(failure);
    QStringList styleFormats;
    if ((failure = readOptionalPart(QStringLiteral("styles"), parseStyles, &styleFormats)) != Failure::None)
        return fail(failure);

    // An activeTab outside the sheet list selects the first sheet: with three sheets and activeTab
    // 5, sheet 0 is read.
    const int active = workbook.activeTab >= 0 && workbook.activeTab < workbook.sheets.size() ? workbook.activeTab : 0;
    const SheetEntry &entry = workbook.sheets[active];
    const QString sheetPart = workbookRels.byId.value(entry.relationshipId);
    // A sheet whose relationship id is missing or unknown, or whose target resolved to an empty
    // path, ends here as damage.
    if (sheetPart.isEmpty())
        return fail(Failure::Damaged);
    if ((failure = zip.read(sheetPart, &xml)) != Failure::None)
        return fail(failure);
    SheetTable table(entry.name);
    if ((failure = parseSheet(xml, {&sharedStrings, &styleFormats, workbook.date1904}, &table)) != Failure::None)
        return fail(failure);
    return {table, {}};
}

} // namespace qs
