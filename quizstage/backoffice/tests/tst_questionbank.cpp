// The question bank: list order, proposals, the group rule's data, and the
// workbook import and export on a real contest database and real files.
#include "backoffice/questionbank.h"
#include "backoffice/questionimport.h"
#include "core/sheets/recordingsheetfiles.h"
#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;

namespace {

// Builds an import table whose first row holds the six column titles, followed by each given row
// as texts, passed through unchanged. The title row is sheet row 1, so the first data row is sheet
// row 2. That is why the stop rows and messages below name a row one higher than the data row's
// position: the fourth data row is reported as row 5.
SheetTable importSheet(const QList<QStringList> &rows)
{
    SheetTable sheet;
    sheet.appendTexts({QStringLiteral("编号"), QStringLiteral("环节"), QStringLiteral("类型"), QStringLiteral("问题"),
                       QStringLiteral("答案"), QStringLiteral("题组")});
    for (const QStringList &row : rows)
        sheet.appendTexts(row);
    return sheet;
}

// Counts rows of the question table, either every row or only those whose tx equals the round. An
// empty round is bound as NULL, which makes "? IS NULL" true and the WHERE match every row. The
// value is bound twice because each placeholder takes its own bind value. A failed query gives -1,
// which no expected count equals.
int countQuestions(QSqlDatabase db, const QString &round = QString())
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM question WHERE tx = ? OR ? IS NULL"));
    q.addBindValue(round.isEmpty() ? QVariant() : QVariant(round));
    q.addBindValue(round.isEmpty() ? QVariant() : QVariant(round));
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Each test function gets a fresh contest home from init, with two rounds inserted, and loses it
// in cleanup, so no test sees another's questions or settings.
class TestQuestionBank : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestHome> m_home;

    // The connection belongs to m_home, so it is usable only between init and cleanup.
    QSqlDatabase db() const { return m_home->db(); }

private slots:
    void init()
    {
        // Recreated before each test function so every test starts from the same shipped database.
        m_home = std::make_unique<test::TestHome>(test::TestHome::Rows::Shipped);
        m_home->open();
        // Two rounds: a buzz-in round and a group round.
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '必答题', 0), (2, '选组题', 2)")));
    }
    void cleanup() { m_home.reset(); }

    // Each row maps a caption to the template code stored for it and maps the code back. The three
    // named captions get digit codes and map back to themselves. Any other text, an unknown
    // caption or a bare digit, is stored as it stands and maps back to an empty caption.
    void templateCodes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("back"); // the caption the code shows
        QTest::newRow("默认题") << QStringLiteral("默认题") << QStringLiteral("0") << QStringLiteral("默认题");
        QTest::newRow("声音题") << QStringLiteral("声音题") << QStringLiteral("3") << QStringLiteral("声音题");
        QTest::newRow("PPT题") << QStringLiteral("PPT题") << QStringLiteral("4") << QStringLiteral("PPT题");
        // An unknown caption is kept verbatim as its own code, and templateCaption finds no
        // caption for it.
        QTest::newRow("typed") << QStringLiteral("动画题") << QStringLiteral("动画题") << QString();
        // A digit with no named caption is stored as "5", but the reverse lookup gives an empty
        // text.
        QTest::newRow("code 5") << QStringLiteral("5") << QStringLiteral("5") << QString();
    }
    // The reverse lookup runs on the code, not the caption, so a row whose caption does not
    // survive the round trip still checks both directions.
    void templateCodes()
    {
        QFETCH(QString, caption);
        QFETCH(QString, code);
        QFETCH(QString, back);
        QCOMPARE(templateCode(caption), code);
        QCOMPARE(templateCaption(code), back);
    }

    // Numbers proposed after the list's last row; group rounds list by
    // group first; modify and delete hit the right row; clear takes the
    // whole round only.
    void listAndEdit()
    {
        // proposedNumber is static and works on a list, so it can be asked before anything is
        // added; an empty list proposes "1".
        const QuestionBank bank(db());
        QCOMPARE(QuestionBank::proposedNumber(bank.questions(QStringLiteral("选组题"))), QStringLiteral("1"));

        // Only round, group and number vary between questions. Type, the template code of the
        // sound caption ("3" per the table above), the answer and enabled fonts are fixed, and the
        // question text is built from the number.
        auto question = [](const QString &round, const QString &group, const QString &number) {
            QuestionRecord r;
            r.round = round;
            r.group = group;
            r.number = number;
            r.type = QStringLiteral("单选题");
            r.templateCode = templateCode(QStringLiteral("声音题"));
            r.question = QStringLiteral("问题") + number;
            r.answer = QStringLiteral("A");
            // The third and fourth values of the brace list are read back below as color and
            // enabled.
            r.questionFonts = {QStringLiteral("黑体"), QStringLiteral("22"), QStringLiteral("9"), true};
            return r;
        };
        // On failure, add fills the error text, and QVERIFY2 prints it.
        QString error;
        QVERIFY2(bank.add(question(QStringLiteral("选组题"), QStringLiteral("2"), QStringLiteral("12")), &error),
                 qPrintable(error));
        // The questions are added out of list order, group 2 before group 1 and number 30 before
        // 4, so the listing order below can only come from sorting.
        QVERIFY(bank.add(question(QStringLiteral("选组题"), QStringLiteral("1"), QStringLiteral("30"))));
        QVERIFY(bank.add(question(QStringLiteral("选组题"), QStringLiteral("1"), QStringLiteral("4"))));
        // This question belongs to the round without groups; the group round's list below still
        // holds only 3 rows.
        QVERIFY(bank.add(question(QStringLiteral("必答题"), QString(), QStringLiteral("1"))));

        QList<QuestionRecord> list = bank.questions(QStringLiteral("选组题"));
        QCOMPARE(list.size(), 3);
        // Sorting by text would put "30" before "4"; numbers are compared as numbers.
        QCOMPARE(list.at(0).number, QStringLiteral("4")); // group 1 first, numbers numerically
        QCOMPARE(list.at(1).number, QStringLiteral("30"));
        QCOMPARE(list.at(2).group, QStringLiteral("2"));
        // The proposal follows the last row in list order, 12 in group 2, giving 13. It is not
        // based on the largest number present, which is 30.
        QCOMPARE(QuestionBank::proposedNumber(list), QStringLiteral("13"));
        // Read back as stored by add, the template code, font color and enabled flag of the last
        // row are unchanged.
        QCOMPARE(list.at(2).templateCode, QStringLiteral("3"));
        QCOMPARE(list.at(2).questionFonts.color, QStringLiteral("9"));
        QVERIFY(list.at(2).questionFonts.enabled);
        // A question of a round without groups has none.
        QCOMPARE(bank.questions(QStringLiteral("必答题")).at(0).group, QString());

        // A copy of the second listed row (number 30), with the fields the list read; only
        // question and type are changed before modify.
        QuestionRecord changed = list.at(1);
        changed.question = QStringLiteral("改过的问题");
        changed.type = QStringLiteral("判断题");
        QVERIFY(bank.modify(changed));
        // Group and number did not change, so the modified row keeps its place. Row 0 still shows
        // its own text, which proves only one row was written.
        list = bank.questions(QStringLiteral("选组题"));
        QCOMPARE(list.at(1).question, QStringLiteral("改过的问题"));
        QCOMPARE(list.at(0).question, QStringLiteral("问题4"));

        // Removes number 4 by its id, leaving 30 and 12 in the group round.
        QVERIFY(bank.remove(list.at(0).id));
        QCOMPARE(bank.questions(QStringLiteral("选组题")).size(), 2);
        // clear returns how many rows it deleted for that round. The buzz-in round's single
        // question stays, counted here with no round filter.
        QCOMPARE(bank.clear(QStringLiteral("选组题")), 2);
        QCOMPARE(countQuestions(db()), 1);
    }

    // stopRow is the sheet row where reading halted on an error, or 0 when the sheet ran out or
    // reached an empty number cell. The message has the count line and, on an error, a second line
    // naming the row.
    void import_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("stopRow");
        QTest::addColumn<QString>("message");
        const QString r1 = QStringLiteral("必答题");
        const QString r2 = QStringLiteral("选组题");
        // The group cell is empty for the round without groups and "3" for the group round; both
        // rows go in.
        QTest::newRow("all rows") << QList<QStringList> {{"1", r1, "单选题", "问一", "A", ""},
                                                         {"2", r2, "判断题", "问二", "对", "3"}}
                                  << 2 << 0 << QStringLiteral("已导入2道试题");
        // Reading ends at the first row whose number cell (column A) is empty. The later row with
        // number 3 is ignored, with no error and stopRow 0.
        QTest::newRow("ends at the first empty A")
            << QList<QStringList> {{"1", r1, "", "问一", "A", ""}, {"", r1, "", "问", "", ""}, {"3", r1, "", "问三", "", ""}} << 1
            << 0 << QStringLiteral("已导入1道试题");
        // An empty number in the first data row imports nothing, and this is not reported as an
        // error.
        QTest::newRow("empty A2") << QList<QStringList> {{"", r1, "", "问", "", ""}, {"2", r1, "", "问", "", ""}} << 0 << 0
                                  << QStringLiteral("已导入0道试题");
        // The three rows before the unknown round stay in the bank, and the row after it is never
        // read. The data row with number 4 is sheet row 5.
        QTest::newRow("unknown round in row 5") << QList<QStringList> {{"1", r1, "", "a", "", ""},
                                                                       {"2", r1, "", "b", "", ""},
                                                                       {"3", r2, "", "c", "", "1"},
                                                                       {"4", QStringLiteral("决赛"), "", "d", "", ""},
                                                                       {"5", r1, "", "e", "", ""}}
                                                << 3 << 5 << QStringLiteral("已导入3道试题\n第5行：环节“决赛”不存在");
        // An empty round cell stops the import at sheet row 3 after one question.
        QTest::newRow("empty round") << QList<QStringList> {{"1", r1, "", "a", "", ""}, {"2", "", "", "b", "", ""}} << 1 << 3
                                     << QStringLiteral("已导入1道试题\n第3行：环节为空");
        // A number that is not a whole number stops the import at the first data row, sheet row 2.
        QTest::newRow("number not whole") << QList<QStringList> {{"1.5", r1, "", "a", "", ""}} << 0 << 2
                                          << QStringLiteral("已导入0道试题\n第2行：编号“1.5”不是整数");
    }
    // The sheet is served from memory under a file name, so nothing touches the disk. The final
    // count equals imported, so rows before a stop stay and no row after it is written.
    void import()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, imported);
        QFETCH(int, stopRow);
        QFETCH(QString, message);
        RecordingSheetFiles files;
        files.serve(QStringLiteral("bank.xlsx"), importSheet(rows));
        const ImportOutcome outcome = importQuestions(db(), files, QStringLiteral("bank.xlsx"), ImportFonts());
        QCOMPARE(outcome.imported, imported);
        QCOMPARE(outcome.stopRow, stopRow);
        QCOMPARE(outcome.message(), message);
        QCOMPARE(countQuestions(db()), imported);
    }

    // Imported questions carry the question screen's fonts and no template.
    void importedFields()
    {
        // The question-size setting is changed to 26 before the import, so the Fonts_Size checked
        // below can only come from the settings.
        m_home->setting(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_WT_SIZE"), QStringLiteral("26"));
        RecordingSheetFiles files;
        // One row with number 7 in group 2, whose question text holds a line break that must be
        // stored as is.
        files.serve(QStringLiteral("b.xlsx"), importSheet({{"7", "选组题", "填空题", "问题\n第二行", "答案", "2"}}));
        // The fonts are read from the home folder's settings, which now carry the 26 written
        // above.
        QVERIFY(importQuestions(db(), files, QStringLiteral("b.xlsx"), ImportFonts::fromSettings(Settings(m_home->folder))).ok());
        QSqlQuery q(db());
        // typeof(stno) gives SQLite's storage class, which tells an integer 7 from the text "7".
        QVERIFY(q.exec(QStringLiteral("SELECT stno, xz, type, question, Fonts_Name, Fonts_Size, Fonts_Color, YesShow, "
                                      "A_Fonts_Size, tss, wenjian, typeof(stno) FROM question")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 7);
        QCOMPARE(q.value(1).toInt(), 2);
        QCOMPARE(q.value(2).toString(), QStringLiteral("填空题"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("问题\n第二行"));
        // The font name, color, YesShow and answer size were not set by this test, so they come
        // from defaults.
        QCOMPARE(q.value(4).toString(), QStringLiteral("黑体"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("26"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("0"));
        QCOMPARE(q.value(7).toInt(), 0);
        QCOMPARE(q.value(8).toString(), QStringLiteral("28"));
        // tss and wenjian stay empty: an imported question gets no template.
        QCOMPARE(q.value(9).toString(), QString());
        QCOMPARE(q.value(10).toString(), QString());
        QCOMPARE(q.value(11).toString(), QStringLiteral("integer"));
    }

    // The fonts of an imported question default as the question screen's
    // do: the settings catalogue's.
    void importFontsTakeTheCatalogueDefaults()
    {
        // No setting has been written, so the values read from settings, the catalogue default and
        // a default-constructed ImportFonts must all agree, on "30".
        const ImportFonts read = ImportFonts::fromSettings(Settings(m_home->folder));
        const QString size = Settings::catalogueDefault(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_WT_SIZE"));
        QCOMPARE(size, QStringLiteral("30"));
        QCOMPARE(read.questionSize, size);
        QCOMPARE(ImportFonts().questionSize, size);
        // The answer size defaults to 28, the value importedFields also stores.
        QCOMPARE(read.answerSize, QStringLiteral("28"));
    }

    // Empty cells are stored as empty texts, never NULL.
    void emptyCellsAreEmptyTexts()
    {
        // Every optional cell of the row (type, answer, group) is empty.
        RecordingSheetFiles files;
        files.serve(QStringLiteral("b.xlsx"), importSheet({{"1", "必答题", "", "问", "", ""}}));
        QVERIFY(importQuestions(db(), files, QStringLiteral("b.xlsx"), ImportFonts()).ok());
        QSqlQuery q(db());
        // typeof gives "text" for an empty string and "null" for NULL, a difference toString would
        // hide.
        QVERIFY(q.exec(QStringLiteral("SELECT typeof(type), typeof(answer), typeof(question) FROM question")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("text"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("text"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("text"));
    }

    // An import stopped at a bad row keeps the rows before it; the corrected
    // file imported again replaces them (same round and number) instead of
    // adding them twice, and says how many it replaced.
    void reimportReplacesRowsOfTheSameRoundAndNumber()
    {
        const QString r1 = QStringLiteral("必答题");
        RecordingSheetFiles files;
        files.serve(
            QStringLiteral("bad.xlsx"),
            importSheet(
                {{"5", r1, "", "五", "", ""}, {"6", r1, "", "六", "", ""}, {"7", QStringLiteral("决赛"), "", "七", "", ""}}));
        // The import stops at the row with the unknown round, keeping numbers 5 and 6. None of
        // them matched an existing row, so replaced is 0.
        ImportOutcome outcome = importQuestions(db(), files, QStringLiteral("bad.xlsx"), ImportFonts());
        QCOMPARE(outcome.imported, 2);
        QCOMPARE(outcome.replaced, 0);
        // Something the operator attached meanwhile stays with its question.
        QVERIFY(m_home->exec(QStringLiteral("UPDATE question SET wenjian = 'media\\6.jpg', tss = '1' WHERE stno = 6")));
        files.serve(
            QStringLiteral("good.xlsx"),
            importSheet({{"5", r1, "", "五", "", ""}, {"6", r1, "判断题", "六（改）", "对", "2"}, {"7", r1, "", "七", "", ""}}));
        // In the corrected file, numbers 5 and 6 match stored rows of the same round and number,
        // so they replace them; number 7 is new. That gives 3 imported, 2 replaced and still 3
        // rows in the bank.
        outcome = importQuestions(db(), files, QStringLiteral("good.xlsx"), ImportFonts());
        QVERIFY2(outcome.ok(), qPrintable(outcome.message()));
        QCOMPARE(outcome.imported, 3);
        QCOMPARE(outcome.replaced, 2);
        QCOMPARE(outcome.message(), QStringLiteral("已导入3道试题（其中2道替换了同一环节同一编号的试题）"));
        QCOMPARE(countQuestions(db()), 3);
        QSqlQuery q(db());
        // COUNT(*) of 1 shows number 6 was not added twice. SQLite fills the bare columns of this
        // aggregate query from a row of the group, and here there is only one.
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), type, question, answer, xz, wenjian, tss FROM question WHERE stno = 6")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("判断题"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("六（改）"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("对"));
        QCOMPARE(q.value(4).toInt(), 2);
        QCOMPARE(q.value(5).toString(), QStringLiteral("media\\6.jpg"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("1"));
    }

    // A file that is not a workbook, or a write failing halfway: nothing of
    // the file stays in the bank.
    void failuresImportNothing()
    {
        // The temporary folder and the file in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("试题.xlsx"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Comma-separated text under a workbook name, so reading it as a workbook fails.
        f.write("编号,环节\n1,必答题\n");
        f.close();
        DiskSheetFiles disk;
        ImportOutcome outcome = importQuestions(db(), disk, text, ImportFonts());
        QVERIFY(!outcome.error.isEmpty());
        // The error message names the file's path, and nothing was written.
        QVERIFY2(outcome.message().contains(text), qPrintable(outcome.message()));
        QCOMPARE(countQuestions(db()), 0);

        // The third row cannot be written: the first two go too.
        QVERIFY(m_home->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON question WHEN NEW.question = '坏' "
                                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
        RecordingSheetFiles files;
        files.serve(
            QStringLiteral("b.xlsx"),
            importSheet(
                {{"1", "必答题", "", "好", "", ""}, {"2", "必答题", "", "好", "", ""}, {"3", "必答题", "", "坏", "", ""}}));
        // Nothing stays from the two rows written before the failure: imported is 0 and the bank
        // is empty.
        outcome = importQuestions(db(), files, QStringLiteral("b.xlsx"), ImportFonts());
        QCOMPARE(outcome.imported, 0);
        QVERIFY(outcome.message().contains(QStringLiteral("第4行")));
        QVERIFY(outcome.message().contains(QStringLiteral("disk full")));
        QCOMPARE(countQuestions(db()), 0);
    }

    // An exported bank is a real workbook that imports back into the same
    // rounds with the same questions.
    void exportImportsBack()
    {
        // The file lists the group round first and holds a tab inside a question and a two-digit
        // number, so ordering and cell contents are both exercised.
        RecordingSheetFiles files;
        files.serve(QStringLiteral("in.xlsx"),
                    importSheet({{"2", "选组题", "判断题", "地球是圆的？", "对", "1"},
                                 {"1", "必答题", "单选题", "问\t一", "B", ""},
                                 {"10", "选组题", "", "问十", "", "1"}}));
        QVERIFY(importQuestions(db(), files, QStringLiteral("in.xlsx"), ImportFonts()).ok());
        // The export table is a title row plus the three questions. Its first data row is the
        // buzz-in question, though the file listed it second, and the tab inside it is kept.
        const SheetTable first = questionSheet(db());
        QCOMPARE(first.rowCount(), 4);
        QCOMPARE(first.rowTexts(1), (QStringList {"1", "必答题", "单选题", "问\t一", "B", ""}));
        // Number and group cells are exported as numbers, not as texts.
        QVERIFY(first.cell(2, 0).isNumber());
        QVERIFY(first.cell(2, 5).isNumber());
        // Given a round, the table holds only that round's two questions under the title row.
        QCOMPARE(questionSheet(db(), QStringLiteral("选组题")).rowCount(), 3);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("题库.xlsx"));
        DiskSheetFiles disk;
        // An empty return text means the workbook was written.
        QCOMPARE(exportQuestions(db(), disk, path), QString());
        // Both rounds are cleared, deleting 1 and 2 rows, so the reimport starts from an empty
        // bank and cannot count as replacing.
        QCOMPARE(QuestionBank(db()).clear(QStringLiteral("必答题")), 1);
        QCOMPARE(QuestionBank(db()).clear(QStringLiteral("选组题")), 2);
        const ImportOutcome again = importQuestions(db(), disk, path, ImportFonts());
        QVERIFY2(again.ok(), qPrintable(again.message()));
        QCOMPARE(again.imported, 3);
        // The table rebuilt after the round trip must equal the one taken before the export.
        QCOMPARE(questionSheet(db()), first);
    }
};

QTEST_MAIN(TestQuestionBank)
#include "tst_questionbank.moc"
