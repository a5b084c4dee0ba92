/*
 * Builds two reading fixtures in memory: the parts of a small .xlsx package as name and bytes
 * pairs, and a complete .xls file assembled byte by byte. The package parts are fixed XML strings
 * that handMadeWorkbook returns in one list for the test to zip. For the .xls, workbookStream
 * writes a globals part and one sheet part as type, length and data records through Bytes, then
 * patches the sheet's start offset into the globals. compoundFile then wraps that stream in a
 * container of one FAT sector, one directory sector and the stream's own sectors.
 */
#include "handmadeworkbook.h"

#include <QtEndian>

#include <cstring>

namespace sheetfixtures {

namespace {

// The package parts every hand-made workbook shares.
const QByteArray kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>)";
// Points the package at xl/workbook.xml; one test run drops this entry, so the reader must also
// find the workbook without it.
const QByteArray kPackageRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";

// Two sheets, the second one active; the relationship ids cross the file
// names on purpose, so only the relationships find the right part.
const QByteArray kWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<workbookPr/>
<bookViews><workbookView xWindow="0" yWindow="0" activeTab="1"/></bookViews>
<sheets><sheet name="说明" sheetId="1" r:id="rId7"/><sheet name="题库" sheetId="2" r:id="rId3"/></sheets>
</workbook>)";
// rId3 is relative and resolves against xl/ to worksheets/sheet1.xml, while rId7 is absolute with
// a leading slash; both forms must resolve for each sheet to reach its part.
const QByteArray kWorkbookRels =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
</Relationships>)";
// Plain, rich-text runs, and a phonetic hint that is not part of the text.
const QByteArray kSharedStrings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="3">
<si><t>题目</t></si>
<si><r><rPr><b/></rPr><t>加</t></r><r><t xml:space="preserve">分 &amp; 扣分</t></r></si>
<si><t>汉字</t><rPh sb="0" eb="2"><t>かんじ</t></rPh></si>
</sst>)";
// A cell's s picks an xf by position: s=1 gives custom format 164, so 3.5 shows as 3.50, and s=2
// and s=3 give built-in ids 9 and 14, which the test expects to show 0.855 as 86% and 45352 as
// 2024/3/1.
const QByteArray kStyles =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="9"/><xf numFmtId="14"/></cellXfs>
</styleSheet>)";
// The part the active tab reaches. The third row and its cells carry no r, so they land in row 3,
// columns A to C, by position; r="5" then leaves row 4 empty. The t="s" values 0, 1 and 2 index
// kSharedStrings, the boolean 1 reads as TRUE and the formula cell keeps its cached text.
const QByteArray kActiveSheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="inlineStr"><is><t>内联</t></is></c></row>
<row r="2"><c r="A2"><v>12</v></c><c r="B2" s="1"><v>3.5</v></c><c r="C2" s="2"><v>0.855</v></c><c r="D2" s="3"><v>45352</v></c></row>
<row><c t="s"><v>2</v></c><c t="b"><v>1</v></c><c t="str"><f>A1</f><v>公式</v></c></row>
<row r="5"><c r="C5" t="inlineStr"><is><r><t>富</t></r><r><rPr><i/></rPr><t>文本</t></r></is></c></row>
</sheetData>
</worksheet>)";
// Reached only through rId7, the first, inactive sheet; its distinct text makes a reader that
// picks this part instead of the active one fail visibly.
const QByteArray kOtherSheet =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>wrong sheet</t></is></c></row></sheetData>
</worksheet>)";

} // namespace

// The order is fixed, and the test removes index 1 to drop _rels/.rels, so that entry must stay
// second.
QList<Entry> handMadeWorkbook()
{
    return {{QStringLiteral("[Content_Types].xml"), kContentTypes},
            {QStringLiteral("_rels/.rels"), kPackageRels},
            {QStringLiteral("xl/workbook.xml"), kWorkbook},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
            {QStringLiteral("xl/sharedStrings.xml"), kSharedStrings},
            {QStringLiteral("xl/styles.xml"), kStyles},
            {QStringLiteral("xl/worksheets/sheet1.xml"), kActiveSheet},
            {QStringLiteral("xl/worksheets/sheet2.xml"), kOtherSheet}};
}

namespace {

// Appends little-endian fields to a growing buffer, and each writer returns *this so a record can
// be built in one chain. u16(0x0809) appends 09 then 08; u32 and f64 split into halves the same
// way, low half first.
class Bytes
{
public:
    Bytes &u8(quint8 v)
    {
        m_data.append(char(v));
        return *this;
    }
    Bytes &u16(quint16 v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes &u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes &f64(double v)
    {
        // Copies the bit pattern rather than converting the value, so 85.5 keeps its exact bits.
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(quint32(bits)).u32(quint32(bits >> 32));
    }
    Bytes &utf16(const QString &text)
    {
        // Appends the string's UTF-16 units as they sit in memory, two bytes each, in the host's
        // byte order, with no length and no terminator.
        m_data.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        return *this;
    }
    Bytes &raw(const QByteArray &bytes)
    {
        m_data.append(bytes);
        return *this;
    }
    // A BIFF record: type, length, data.
    Bytes &record(quint16 type, const QByteArray &data) { return u16(type).u16(quint16(data.size())).raw(data); }
    const QByteArray &data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }

private:
    QByteArray m_data;
};

// workbookStream passes 0x0005 for the globals part and 0x0010 for the sheet part; all other
// fields are the same both times.
QByteArray bof(quint16 kind) { return Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06).data(); }

// An XLUnicodeRichExtendedString / XLUnicodeString in UTF-16.
QByteArray unicodeString(const QString &text) { return Bytes().u16(quint16(text.size())).u8(0x01).utf16(text).data(); }

// The sheet's start is unknown until the globals part is complete, so its BOUNDSHEET offset is
// written as 0 and patched at the end.
QByteArray workbookStream(bool encrypted)
{
    const QString sheetName = QStringLiteral("名单");
    Bytes globals;
    globals.record(0x0809, bof(0x0005));
    if (encrypted)
        globals.record(0x002F, Bytes().u16(1).u16(1).u16(1).raw(QByteArray(48, '\x5A')).data());
    globals.record(0x0042, Bytes().u16(0x04B0).data()); // code page: UTF-16
    globals.record(0x0022, Bytes().u16(0).data());      // 1900 dates
    for (int i = 0; i < 16; ++i)                        // the cell styles, all general
        globals.record(0x00E0, Bytes().u16(0).u16(0).u16(i == 0 ? 0xFFF5 : 0x0001).raw(QByteArray(14, '\0')).data());
    // Padding, so that the stream lives in ordinary sectors (>= 4096 bytes).
    globals.record(0x1001, QByteArray(4000, '\0'));
    // The cells refer to these strings by position: 姓名 is 0, 分数 1 and 张三 2. Both counts are 3,
    // matching the three strings that follow.
    globals.record(0x00FC,
                   Bytes()
                       .u32(3)
                       .u32(3)
                       .raw(unicodeString(QStringLiteral("姓名")))
                       .raw(unicodeString(QStringLiteral("分数")))
                       .raw(unicodeString(QStringLiteral("张三")))
                       .data());
    // Kept so that the offset field, the first four bytes of this record's data, can be patched
    // once the sheet's position is known.
    const qsizetype boundSheetAt = globals.size();
    // Offset placeholder 0, two zero bytes, then the name's length in UTF-16 units (2 for 名单) and
    // the name itself.
    const QByteArray boundSheet = Bytes().u32(0).u8(0).u8(0).u8(quint8(sheetName.size())).u8(0x01).utf16(sheetName).data();
    globals.record(0x0085, boundSheet);
    globals.record(0x000A, {});

    Bytes sheet;
    sheet.record(0x0809, bof(0x0010));
    sheet.record(0x0200, Bytes().u32(0).u32(4).u16(0).u16(3).u16(0).data());
    // Each cell record starts with the zero-based row and then the column, so A2 is (1, 0); the
    // trailing u32 indexes the string list above.
    sheet.record(0x00FD, Bytes().u16(0).u16(0).u16(15).u32(0).data());              // A1 姓名
    sheet.record(0x00FD, Bytes().u16(0).u16(1).u16(15).u32(1).data());              // B1 分数
    sheet.record(0x00FD, Bytes().u16(1).u16(0).u16(15).u32(2).data());              // A2 张三
    sheet.record(0x0203, Bytes().u16(1).u16(1).u16(15).f64(85.5).data());           // B2 85.5
    // The value 7 is stored shifted two bits left with 2 in the low bits: (7 << 2) | 2 = 30. Row
    // 3, column 2 is C4, which leaves row index 2 empty.
    sheet.record(0x027E, Bytes().u16(3).u16(2).u16(15).u32((7u << 2) | 2u).data()); // C4 7
    sheet.record(0x000A, {});

    QByteArray stream = globals.data() + sheet.data();
    // The sheet's offset in its BOUNDSHEET record.
    const quint32 sheetAt = quint32(globals.size());
    // The sheet part begins exactly where the globals part ends, so globals' size is its offset;
    // it lands 4 bytes into the record, past the type and the length.
    qToLittleEndian(sheetAt, stream.data() + boundSheetAt + 4);
    return stream;
}

// An OLE compound file (version 3, 512-byte sectors) holding one stream
// "Workbook" of at least 4096 bytes: header, FAT sector, directory sector,
// the stream's sectors.
QByteArray compoundFile(const QByteArray &stream)
{
    constexpr quint32 endOfChain = 0xFFFFFFFE;
    constexpr quint32 freeSector = 0xFFFFFFFF;
    constexpr quint32 fatSector = 0xFFFFFFFD;
    constexpr quint32 noStream = 0xFFFFFFFF;
    // Rounds up to whole 512-byte sectors: 4500 bytes give (4500 + 511) / 512 = 9 sectors.
    const int streamSectors = int((stream.size() + 511) / 512);

    Bytes header;
    header.raw(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)).raw(QByteArray(16, '\0'));
    header.u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6).raw(QByteArray(6, '\0'));
    header.u32(0).u32(1).u32(1).u32(0).u32(0x1000).u32(endOfChain).u32(0).u32(endOfChain).u32(0);
    header.u32(0); // the FAT is sector 0
    // Only one FAT sector exists, so the other 108 of the header's 109 slots are marked free.
    for (int i = 1; i < 109; ++i)
        header.u32(freeSector);

    // Sector 0 is the FAT itself and sector 1 the directory, a one-sector chain. Stream sector i
    // sits at 2 + i and links to 3 + i, and the last one ends the chain: with 9 sectors, entries 2
    // to 9 point to 3 to 10 and entry 10 ends it. One sector holds 128 entries, so the stream must
    // fit in 126 sectors.
    Bytes fat;
    fat.u32(fatSector).u32(endOfChain);
    for (int i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? quint32(3 + i) : endOfChain);
    while (fat.size() < 512)
        fat.u32(freeSector);

    // Builds one 128-byte entry: the name in UTF-16 plus a two-byte terminator, padded or cut to
    // 64 bytes, and a length that counts the terminator (18 for Workbook, 0 for an empty name),
    // then the fields up to the start sector and the size.
    auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        Bytes e;
        QByteArray utf16(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
        utf16.append(2, '\0');
        e.raw(utf16.leftJustified(64, '\0', true));
        e.u16(quint16(name.isEmpty() ? 0 : utf16.size())).u8(type).u8(1);
        e.u32(noStream).u32(noStream).u32(child).raw(QByteArray(16, '\0')).u32(0).raw(QByteArray(16, '\0'));
        e.u32(start).u32(size).u32(0);
        return e.data();
    };
    Bytes directory;
    // Four 128-byte entries fill the 512-byte sector exactly. The root's child 1 is the Workbook
    // entry, whose chain starts at sector 2, right after the FAT and the directory.
    directory.raw(entry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0));
    directory.raw(entry(QStringLiteral("Workbook"), 2, noStream, 2, quint32(stream.size())));
    directory.raw(entry(QString(), 0, noStream, 0, 0));
    directory.raw(entry(QString(), 0, noStream, 0, 0));

    QByteArray padded = stream;
    // Pads the stream with zeros to the end of its last sector; the directory still records the
    // unpadded size.
    padded.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));
    return header.data() + fat.data() + directory.data() + padded;
}

} // namespace

QByteArray handMadeXls(bool encrypted) { return compoundFile(workbookStream(encrypted)); }

} // namespace sheetfixtures
