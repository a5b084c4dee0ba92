// Spreadsheets: the table, numbers as shown, our .xlsx reader on real files
// written by our writer and on hand-made packages, .xls, bad files, and the
// recording fake.
#include "core/sheets/recordingsheetfiles.h"
#include "core/sheets/sheetfiles.h"
#include "core/sheets/shownnumber.h"
#include "core/testsupport/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include "handmadeworkbook.h"

using namespace qs;

namespace {

// A zip archive made with libzip (deflated entries).
bool makeZip(const QString &path, const QList<sheetfixtures::Entry> &entries)
{
    // Starts from no file at this path, so nothing left by an earlier fixture with the same name
    // can end up in the new archive.
    QFile::remove(path);
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const sheetfixtures::Entry &entry : entries) {
        zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        // A failed add leaves the source with the caller, so it is freed here; zip_discard then
        // drops the half-built archive without writing it.
        if (!source || zip_file_add(zip, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0; // the buffers must live until here
}

// Returns the whole unpacked entry, or an empty array when the archive or the entry can't be
// opened; reading stops at the first call that returns 0 or a negative count.
QByteArray readEntry(const QString &path, const char *name)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray data;
    if (zip_file_t *file = zip_fopen(zip, name, 0)) {
        char chunk[4096];
        zip_int64_t n;
        while ((n = zip_fread(file, chunk, sizeof chunk)) > 0)
            data.append(chunk, qsizetype(n));
        zip_fclose(file);
    }
    // The archive was only read, so it is discarded rather than closed.
    zip_discard(zip);
    return data;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Succeeds only if every byte was written; a short write counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Replaces the data of each entry with that name in a copy of the list; a name that isn't present
// changes nothing and adds no entry.
QList<sheetfixtures::Entry> withEntry(QList<sheetfixtures::Entry> entries, const QString &name, const QByteArray &data)
{
    for (sheetfixtures::Entry &entry : entries)
        if (entry.name == name)
            entry.data = data;
    return entries;
}

// Patches the uncompressed size of every entry in the local and central
// headers (a package that lies about what it unpacks to).
void patchDeclaredSizes(QByteArray &zip, quint32 size)
{
    auto put32 = [&zip](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // In the ZIP format the uncompressed size sits 22 bytes into a local header and 24 bytes into
    // a central one. Each search resumes 4 bytes on, so a header is patched once. The packed data
    // is left alone, so the entries still unpack to their real size.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4))
        put32(at + 22, size);
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4))
        put32(at + 24, size);
}

// A minimal OLE compound file header (the first 512 bytes) followed by a
// directory sector naming the given stream.
QByteArray oleFileNaming(const QString &stream)
{
    // Writes the eight signature bytes that compoundFile uses, leaves the rest of the 512-byte
    // header zero and puts the name in UTF-16 at byte 512. It has no FAT and no stream sectors.
    QByteArray bytes(1024, '\0');
    const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    bytes.replace(0, 8, magic);
    bytes.replace(512, stream.size() * 2, QByteArray(reinterpret_cast<const char *>(stream.utf16()), stream.size() * 2));
    return bytes;
}

} // namespace

// Every case shares one temporary folder and one DiskSheetFiles. Fixtures with fixed names, such
// as hand.xlsx, are rewritten by each case that uses them.
class TestSheets : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    DiskSheetFiles m_files;

    QString path(const QString &name) const { return m_tmp.filePath(name); }

private slots:
    // Every path() depends on this folder, so if it can't be created the run stops here.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    // Worked case: appendTexts fills row 0 with four cells, setNumber adds row 1 with 10 in column
    // 3, and setText at row 3 grows the table to four rows, leaving row 2 empty. headers and
    // columnOf both trim spaces, and a number reads back as its text "10".
    void tableHelpers()
    {
        SheetTable table;
        table.appendTexts({QStringLiteral(" 题目 "), QStringLiteral("答案"), QString(), QStringLiteral("分值")});
        table.setNumber(1, 3, 10);
        table.setText(3, 1, QStringLiteral("B"));
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(table.columnCount(), 4);
        QCOMPARE(table.headers(),
                 (QStringList {QStringLiteral("题目"), QStringLiteral("答案"), QString(), QStringLiteral("分值")}));
        QCOMPARE(table.columnOf(QStringLiteral("分值 ")), 3);
        QCOMPARE(table.columnOf(QStringLiteral("选项")), -1);
        QCOMPARE(table.rowTexts(1), (QStringList {QString(), QString(), QString(), QStringLiteral("10")}));
        QVERIFY(table.cell(2, 0).isEmpty());   // a row in the gap
        QVERIFY(table.cell(99, 99).isEmpty()); // outside
        QVERIFY(table.cell(1, 3).isNumber());
        table.setCell(10, 0, SheetCell()); // an empty cell adds no row
        QCOMPARE(table.rowCount(), 4);
    }

    // Each row gives a value, a format code, the date system and the expected text. Serials count
    // days: 45352 is 2024/3/1, a fraction is part of a day (0.75 is 18:00), and [h] keeps hours
    // past 24 (1.5 days is 36 hours). Halves round up, so 2.5 under "0" gives 3 and 0.855 under
    // "0%" gives 86%.
    void shownNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer, general") << 12.0 << QString() << false << "12";
        QTest::newRow("general word") << -7.0 << "General" << false << "-7";
        // 0.1 + 0.2 is not exactly 0.3 in binary, yet the general format must still show 0.3.
        QTest::newRow("binary fraction") << 0.1 + 0.2 << QString() << false << "0.3";
        QTest::newRow("huge") << 1e20 << QString() << false << "1E+20";
        QTest::newRow("0") << 2.5 << "0" << false << "3";
        QTest::newRow("0.00") << 3.5 << "0.00" << false << "3.50";
        QTest::newRow("negative 0.00") << -3.5 << "0.00" << false << "-3.50";
        QTest::newRow("negative section") << -3.5 << "0.00;(0.00)" << false << "(3.50)";
        QTest::newRow("thousands") << 1234567.891 << "#,##0.00" << false << "1,234,567.89";
        QTest::newRow("percent") << 0.855 << "0%" << false << "86%";
        QTest::newRow("percent 0.0") << 0.8555 << "0.0%" << false << "85.6%";
        QTest::newRow("optional decimals") << 2.5 << "0.##" << false << "2.5";
        QTest::newRow("scientific") << 12345.678 << "0.00E+00" << false << "1.23E+04";
        QTest::newRow("literal text") << 5.0 << "\"第\"0\"名\"" << false << "第5名";
        QTest::newRow("colour left out") << 8.0 << "[Red]0.0" << false << "8.0";
        QTest::newRow("text format") << 42.0 << "@" << false << "42";
        QTest::newRow("date") << 45352.0 << "yyyy/m/d" << false << "2024/3/1";
        QTest::newRow("built-in Chinese date") << 45352.0 << builtinNumberFormat(31) << false << "2024年3月1日";
        QTest::newRow("date and time") << 45352.5 << "yyyy/m/d h:mm" << false << "2024/3/1 12:00";
        QTest::newRow("time") << 0.75 << "h:mm:ss" << false << "18:00:00";
        QTest::newRow("time am/pm") << 0.75 << "h:mm AM/PM" << false << "6:00 PM";
        // The same mm reads as the month before -dd and as minutes after hh:; 5/1440 of a day is
        // five minutes.
        QTest::newRow("month and minutes") << 45352.0 + 5.0 / 1440 << "mm-dd hh:mm" << false << "03-01 00:05";
        QTest::newRow("elapsed hours") << 1.5 << "[h]:mm:ss" << false << "36:00:00";
        // The 1900 system counts a 29 February 1900, so serial 60 shows that day and 61 must still
        // give 1 March.
        QTest::newRow("Excel's 29 February 1900") << 60.0 << "yyyy-mm-dd" << false << "1900-02-29";
        QTest::newRow("1 March 1900") << 61.0 << "yyyy-mm-dd" << false << "1900-03-01";
        // In the 1904 system serial 0 is the first day, 1904-01-01.
        QTest::newRow("1904 dates") << 0.0 << "yyyy-mm-dd" << true << "1904-01-01";
    }

    void shownNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(bool, date1904);
        QFETCH(QString, shown);
        QCOMPARE(shownNumber(value, format, date1904), shown);
    }

    // The table spans rows 0 to 7 and, through setText(6, 5), six columns. Every cell, gaps
    // included, must come back with the same kind, text and number. The numbers with shown text
    // (85.50, 25%) check that the shown form survives a round trip, and the quotes, <&> and
    // newline check escaping.
    void writtenWorkbookReadsBack()
    {
        SheetTable people;
        people.appendTexts({QStringLiteral("姓名"), QStringLiteral("组别"), QStringLiteral("得分"), QStringLiteral("比例")});
        people.appendRow({SheetCell::fromText(QStringLiteral("张三")), SheetCell::fromNumber(1),
                          SheetCell::fromNumber(85.5, QStringLiteral("85.50")),
                          SheetCell::fromNumber(0.25, QStringLiteral("25%"))});
        people.appendRow({SheetCell::fromText(QStringLiteral("李四 “引号” <&>")), SheetCell(), SheetCell::fromNumber(-3),
                          SheetCell::fromNumber(1.0 / 3)});
        people.setText(6, 5, QStringLiteral("远处的格")); // gaps before it
        people.setText(7, 0, QStringLiteral("多行\n文字"));
        SheetTable notes;
        notes.appendTexts({QStringLiteral("第二页")});

        const QString file = path(QStringLiteral("成绩.xlsx"));
        SheetLayout layout;
        layout.name = QStringLiteral("成绩");
        layout.boldHeader = true;
        layout.columnWidths = {12, 0, 20};
        // Two pages: the second is named 说明 and has no bold header and no widths. A read returns
        // only the first page, the active one.
        const SheetWriteResult written = m_files.write(file, {{people, layout}, {notes, {QStringLiteral("说明"), false, {}}}});
        QVERIFY2(written.ok(), qPrintable(written.error));

        const SheetReadResult read = m_files.read(file);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.table.name(), QStringLiteral("成绩")); // the first sheet is active
        QCOMPARE(read.table.rowCount(), people.rowCount());
        QCOMPARE(read.table.columnCount(), people.columnCount());
        for (int row = 0; row < people.rowCount(); ++row) {
            for (int column = 0; column < people.columnCount(); ++column) {
                const SheetCell &want = people.cell(row, column);
                const SheetCell &got = read.table.cell(row, column);
                QCOMPARE(int(got.kind()), int(want.kind()));
                QCOMPARE(got.text(), want.text());
                QCOMPARE(got.number(), want.number());
            }
        }
        // Bold header and widths reached the file.
        QVERIFY(readEntry(file, "xl/styles.xml").contains("<b/>"));
        const QByteArray sheet = readEntry(file, "xl/worksheets/sheet1.xml");
        // The match stops after the digits, so any decimals the writer adds after 12 or 20 still
        // match; column 2 has width 0 and is not checked.
        QVERIFY(sheet.contains("<col min=\"1\" max=\"1\" width=\"12"));
        QVERIFY(sheet.contains("<col min=\"3\" max=\"3\" width=\"20"));
    }

    // Uses a fresh folder so the listings below show only what the writer left behind.
    void writeReplacesTheFileOnlyWhenComplete()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("导出.xlsx"));
        SheetTable table;
        table.appendTexts({QStringLiteral("一")});
        // The first write creates the file and the second replaces it; reading back two rows
        // confirms the replacement.
        QVERIFY(m_files.write(file, table).ok());
        table.appendTexts({QStringLiteral("二")});
        QVERIFY(m_files.write(file, table).ok()); // over an existing file
        QCOMPARE(m_files.read(file).table.rowCount(), 2);
        // The bytes that each failed write below must leave unchanged.
        const QByteArray before = readBytes(file);

        // A failure half-way leaves the old file and no temporary one.
        SheetTable tooLong;
        tooLong.appendTexts({QStringLiteral("好")});
        // This 40000-character cell makes the write fail.
        tooLong.setText(1, 0, QString(40000, u'x'));
        const SheetWriteResult failed = m_files.write(file, tooLong);
        QVERIFY(!failed.ok());
        // The message is the fixed prefix and the path, then the reason inside full-width
        // parentheses.
        QVERIFY2(failed.error.startsWith(QStringLiteral("无法写入文件：%1（").arg(file)), qPrintable(failed.error));
        QCOMPARE(readBytes(file), before);
        // Hidden is included, so a leftover temporary file would show up even if it were hidden.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("导出.xlsx")});

        // A disk that fills up (the file size limit: a write past it fails):
        // the old file stays, no temporary one.
        SheetTable large;
        // 3000 rows of varied base-36 text keep the package larger than the limit after
        // compression; row * 7919 % 10007 keeps consecutive rows different.
        for (int row = 0; row < 3000; ++row)
            large.appendTexts({QStringLiteral("第%1行").arg(row), QString::number(row * 7919 % 10007, 36).repeated(8)});
        {
            // Caps file size at the old file plus 1 KB, for this scope only.
            test::FileSizeLimit limit(before.size() + 1024);
            QVERIFY(limit.isActive());
            const SheetWriteResult full = m_files.write(file, large);
            QVERIFY(!full.ok());
            QVERIFY2(full.error.startsWith(QStringLiteral("无法写入文件：%1（").arg(file)), qPrintable(full.error));
        }
        QCOMPARE(readBytes(file), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("导出.xlsx")});
        // With the limit gone, the same write succeeds, so the failure above came from the limit
        // and not from the table.
        QVERIFY(m_files.write(file, large).ok());

        // No folder, or a folder in the way.
        const QString missing = folder.filePath(QStringLiteral("无此目录/a.xlsx"));
        // Only the prefix and the path are checked; the reason is left open.
        QVERIFY(m_files.write(missing, table).error.startsWith(QStringLiteral("无法写入文件：%1").arg(missing)));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("dir.xlsx")));
        // A folder with the target's name makes the write fail, and the listing confirms that
        // nothing was added beside it.
        QVERIFY(!m_files.write(folder.filePath(QStringLiteral("dir.xlsx")), table).ok());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("导出.xlsx")});
    }

    // Runs the hand-made package with and without _rels/.rels, so the reader must find
    // xl/workbook.xml either way.
    void handMadeWorkbook_data()
    {
        QTest::addColumn<bool>("withPackageRels");
        QTest::newRow("through _rels/.rels") << true;
        QTest::newRow("without _rels/.rels") << false;
    }

    void handMadeWorkbook()
    {
        QFETCH(bool, withPackageRels);
        QList<sheetfixtures::Entry> entries = sheetfixtures::handMadeWorkbook();
        if (!withPackageRels)
            entries.removeAt(1);
        const QString file = path(QStringLiteral("hand.xlsx"));
        QVERIFY(makeZip(file, entries));
        const SheetReadResult read = m_files.read(file);
        QVERIFY2(read.ok(), qPrintable(read.error));
        const SheetTable &table = read.table;
        // 题库 is activeTab 1, reached through rId3 to sheet1.xml.
        QCOMPARE(table.name(), QStringLiteral("题库"));
        // Rows 1, 2, the unnumbered third row and row 5 give five rows; D2 gives four columns.
        QCOMPARE(table.rowCount(), 5);
        QCOMPARE(table.columnCount(), 4);
        // The rich runs join into one text and &amp; becomes &; D1 has no cell and reads empty.
        QCOMPARE(table.rowTexts(0),
                 (QStringList {QStringLiteral("题目"), QStringLiteral("加分 & 扣分"), QStringLiteral("内联"), QString()}));
        // Numbers show through their styles' formats but keep their values, as 3.5 below shows.
        QCOMPARE(table.rowTexts(1),
                 (QStringList {QStringLiteral("12"), QStringLiteral("3.50"), QStringLiteral("86%"), QStringLiteral("2024/3/1")}));
        QVERIFY(table.cell(1, 1).isNumber());
        QCOMPARE(table.cell(1, 1).number(), 3.5);
        // The unnumbered row fills A to C by position: the phonetic hint is left out, the boolean
        // reads TRUE and the formula gives its cached text.
        QCOMPARE(table.rowTexts(2),
                 (QStringList {QStringLiteral("汉字"), QStringLiteral("TRUE"), QStringLiteral("公式"), QString()}));
        // Row 4 does not appear in the sheet at all.
        QCOMPARE(table.rowTexts(3), (QStringList {QString(), QString(), QString(), QString()}));
        QCOMPARE(table.rowTexts(4), (QStringList {QString(), QString(), QStringLiteral("富文本"), QString()}));
        QVERIFY(table.cell(4, 0).isEmpty());
    }

    // The stream has cells down to C4, giving four rows and three columns; 85.5 has the general
    // format and shows as 85.5, and C4's 7 comes back from the stored 30.
    void xlsWorkbook()
    {
        const QString file = path(QStringLiteral("名单.xls"));
        QVERIFY(writeBytes(file, sheetfixtures::handMadeXls()));
        const SheetReadResult read = m_files.read(file);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.table.name(), QStringLiteral("名单"));
        QCOMPARE(read.table.rowCount(), 4);
        QCOMPARE(read.table.rowTexts(0), (QStringList {QStringLiteral("姓名"), QStringLiteral("分数"), QString()}));
        QCOMPARE(read.table.rowTexts(1), (QStringList {QStringLiteral("张三"), QStringLiteral("85.5"), QString()}));
        QCOMPARE(read.table.rowTexts(2), (QStringList {QString(), QString(), QString()}));
        QCOMPARE(read.table.rowTexts(3), (QStringList {QString(), QString(), QStringLiteral("7")}));
        QVERIFY(read.table.cell(1, 1).isNumber());
        QCOMPARE(read.table.cell(3, 2).number(), 7.0);
    }

    // The fixture files are written here, once, into the shared folder. Each row names a file and
    // a message prefix, and badFiles appends the full path.
    void badFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");

        QVERIFY(writeBytes(path(QStringLiteral("text.xlsx")), "姓名,组别\n张三,1\n"));
        QTest::newRow("text renamed .xlsx") << "text.xlsx"
                                            << "不是Excel工作簿：";
        QVERIFY(writeBytes(path(QStringLiteral("empty.xlsx")), QByteArray()));
        QTest::newRow("empty file") << "empty.xlsx"
                                    << "不是Excel工作簿：";
        QTest::newRow("missing file") << "nothing-here.xlsx"
                                      << "找不到文件：";

        QVERIFY(makeZip(path(QStringLiteral("whole.xlsx")), sheetfixtures::handMadeWorkbook()));
        const QByteArray whole = readBytes(path(QStringLiteral("whole.xlsx")));
        // Keeping only the first half drops the central directory, which sits at the end of a ZIP
        // archive.
        QVERIFY(writeBytes(path(QStringLiteral("truncated.xlsx")), whole.left(whole.size() / 2)));
        QTest::newRow("truncated zip") << "truncated.xlsx"
                                       << "文件已损坏：";
        QByteArray flipped = whole;
        // XORs 16 bytes with 0x5A, starting 40 bytes past the first occurrence of the sheet's
        // name; the expected result is the damaged message.
        const qsizetype sheetData = flipped.indexOf("xl/worksheets/sheet1.xml") + 40;
        for (qsizetype i = sheetData; i < sheetData + 16; ++i)
            flipped[i] = char(flipped[i] ^ 0x5A);
        QVERIFY(writeBytes(path(QStringLiteral("flipped.xlsx")), flipped));
        QTest::newRow("damaged entry data") << "flipped.xlsx"
                                            << "文件已损坏：";

        QVERIFY(makeZip(path(QStringLiteral("other.xlsx")), {{QStringLiteral("readme.txt"), "not a workbook"}}));
        QTest::newRow("zip without a workbook") << "other.xlsx"
                                                << "不是Excel工作簿：";
        // The <c> element is never closed.
        QVERIFY(makeZip(path(QStringLiteral("badxml.xlsx")),
                        withEntry(sheetfixtures::handMadeWorkbook(), QStringLiteral("xl/worksheets/sheet1.xml"),
                                  "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row>")));
        QTest::newRow("malformed sheet XML") << "badxml.xlsx"
                                             << "文件已损坏：";
        // 1A puts the row before the column, so it is not a cell reference.
        QVERIFY(makeZip(path(QStringLiteral("badref.xlsx")),
                        withEntry(sheetfixtures::handMadeWorkbook(), QStringLiteral("xl/worksheets/sheet1.xml"),
                                  "<worksheet><sheetData><row r=\"1\"><c r=\"1A\"><v>1</v></c></row></sheetData></worksheet>")));
        QTest::newRow("bad cell reference") << "badref.xlsx"
                                            << "文件已损坏：";
        // Index 99, with only three shared strings.
        QVERIFY(makeZip(
            path(QStringLiteral("badindex.xlsx")),
            withEntry(sheetfixtures::handMadeWorkbook(), QStringLiteral("xl/worksheets/sheet1.xml"),
                      "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>99</v></c></row></sheetData></worksheet>")));
        QTest::newRow("shared string out of range") << "badindex.xlsx"
                                                    << "文件已损坏：";
        // An empty relationship list leaves rId3, the active sheet, unresolved.
        QVERIFY(makeZip(path(QStringLiteral("nosheet.xlsx")),
                        withEntry(sheetfixtures::handMadeWorkbook(), QStringLiteral("xl/_rels/workbook.xml.rels"),
                                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>")));
        QTest::newRow("active sheet not related") << "nosheet.xlsx"
                                                  << "文件已损坏：";

        // A compound file that names EncryptionInfo, saved as .xlsx, must read as encrypted and
        // not as a broken zip.
        QVERIFY(writeBytes(path(QStringLiteral("encrypted.xlsx")), oleFileNaming(QStringLiteral("EncryptionInfo"))));
        QTest::newRow("encrypted package") << "encrypted.xlsx"
                                           << "文件已加密：";
        QVERIFY(writeBytes(path(QStringLiteral("encrypted.xls")), sheetfixtures::handMadeXls(true)));
        QTest::newRow("encrypted .xls") << "encrypted.xls"
                                        << "文件已加密：";
        // Only the signature and a stream name, with no usable structure; it is expected to read
        // as damaged.
        QVERIFY(writeBytes(path(QStringLiteral("ole.xls")), oleFileNaming(QStringLiteral("Nothing"))));
        QTest::newRow("broken compound file") << "ole.xls"
                                              << "文件已损坏：";

        // 101 MB of zeros packs into about 100 KB.
        const QByteArray zeros(kSheetEntryLimitBytes + 1024 * 1024, '\0');
        // kSheetEntryLimitBytes plus 1 MB of zeros puts the declared size past the limit while the
        // packed entry stays small.
        QVERIFY(makeZip(path(QStringLiteral("bomb.xlsx")),
                        withEntry(sheetfixtures::handMadeWorkbook(), QStringLiteral("xl/worksheets/sheet1.xml"), zeros)));
        QTest::newRow("entry declared past 100 MB") << "bomb.xlsx"
                                                    << "文件过大：";
        QByteArray lying = readBytes(path(QStringLiteral("bomb.xlsx")));
        // Confirms the compression: the archive itself is small, and only its unpacked size is
        // large.
        QVERIFY(lying.size() < 2 * 1024 * 1024);
        // Every header now claims 4096 bytes, so only counting what actually unpacks can catch the
        // entry.
        patchDeclaredSizes(lying, 4096);
        QVERIFY(writeBytes(path(QStringLiteral("lying.xlsx")), lying));
        QTest::newRow("entry unpacking past 100 MB") << "lying.xlsx"
                                                     << "文件过大：";
    }

    void badFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const SheetReadResult read = m_files.read(path(name));
        // The error is the prefix followed by the exact path, and a failed read returns no table.
        QCOMPARE(read.error, message + path(name));
        QVERIFY(read.table.isEmpty());
    }

    // Every cut and every flipped byte of a small package gives a table or a
    // message, never a crash (run under the sanitizers too).
    void damagedPackagesNeverCrash()
    {
        const QString file = path(QStringLiteral("cut.xlsx"));
        QVERIFY(makeZip(file, sheetfixtures::handMadeWorkbook()));
        const QByteArray whole = readBytes(file);
        int refused = 0;
        // Cuts at 0, 13, 26 and so on; every prefix shorter than the whole file must fail.
        for (qsizetype size = 0; size < whole.size(); size += 13) {
            QVERIFY(writeBytes(file, whole.left(size)));
            const SheetReadResult read = m_files.read(file);
            QVERIFY(!read.ok());
            QVERIFY(read.table.isEmpty());
            ++refused;
        }
        // Flips every 11th byte. A flip in a field the reader ignores may still read; otherwise
        // the table must be empty and the message must end with the path.
        for (qsizetype at = 0; at < whole.size(); at += 11) {
            QByteArray flipped = whole;
            flipped[at] = char(flipped[at] ^ 0xFF);
            QVERIFY(writeBytes(file, flipped));
            const SheetReadResult read = m_files.read(file);
            QVERIFY(read.ok() || (read.table.isEmpty() && read.error.endsWith(file)));
        }
        // More than 50 cuts means the package is longer than 650 bytes, so the loop really covered
        // a package of some size.
        QVERIFY(refused > 50);
    }

    // The fake answers reads from what serve and serveError registered, gives the not-found
    // message for any other path, and records the reads and writes.
    void recordingFake()
    {
        RecordingSheetFiles files;
        SheetTable table(QStringLiteral("名单"));
        table.appendTexts({QStringLiteral("姓名")});
        files.serve(QStringLiteral("/in/a.xlsx"), table);
        files.serveError(QStringLiteral("/in/b.xlsx"), sheetmessages::encrypted(QStringLiteral("/in/b.xlsx")));

        QCOMPARE(files.read(QStringLiteral("/in/a.xlsx")).table, table);
        QCOMPARE(files.read(QStringLiteral("/in/b.xlsx")).error, QStringLiteral("文件已加密：/in/b.xlsx"));
        QCOMPARE(files.read(QStringLiteral("/in/c.xlsx")).error, QStringLiteral("找不到文件：/in/c.xlsx"));
        // All three reads are recorded, the failed ones included.
        QCOMPARE(files.reads.size(), 3);

        SheetFiles &asInterface = files;
        // The write goes through the SheetFiles interface, as code under test would call it.
        QVERIFY(asInterface.write(QStringLiteral("/out/r.xlsx"), table, {QStringLiteral("排名"), true, {10}}).ok());
        // The write after this fails with the given message.
        files.failWrites(QStringLiteral("无法写入文件：/out/s.xlsx（磁盘已满）"));
        QVERIFY(!asInterface.write(QStringLiteral("/out/s.xlsx"), table).ok());
        // The failed write is recorded too.
        QCOMPARE(files.writes.size(), 2);
        QCOMPARE(files.writes[0].path, QStringLiteral("/out/r.xlsx"));
        QCOMPARE(files.writes[0].pages[0].layout.name, QStringLiteral("排名"));
        QVERIFY(files.writes[0].pages[0].layout.boldHeader);
        QCOMPARE(files.writes[0].pages[0].table, table);
    }
};

// Runs without a GUI application; the .moc include supplies the metadata for the Q_OBJECT class
// defined in this file.
QTEST_GUILESS_MAIN(TestSheets)
#include "tst_core_sheets.moc"
