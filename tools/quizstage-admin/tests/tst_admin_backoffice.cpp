// "layout" and "questions": the back office's flags and question bank from
// the command line, on a real contest folder and real workbooks.
#include "admincommandrun.h"
#include "commandtable.h"

#include "core/sheets/sheetfiles.h"
#include "core/shippedrows.h"
#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
// Registers the back-office group of commands; every table these tests build holds this group
// alone, so "layout", "questions", "page" and "results" all dispatch through it.
void registerBackOfficeCommands(CommandTable &table);
}

namespace {

using Result = admin::test::CommandResult;

// Each call builds a fresh command table and dispatches in process, so calls share state only
// through the contest folder on disk. That is why a "set" followed by a "list" proves the value
// was stored.
Result run(const QStringList &args) { return admin::test::runCommand({admin::registerBackOfficeCommands}, args); }

} // namespace

// Runs the back-office commands on a shipped contest folder and real workbooks. It checks the exit
// codes: 0 for success, 1 when a command ran and failed, 2 for wrong arguments.
class TestAdminBackOffice : public QObject
{
    Q_OBJECT

private slots:
    // "layout list" prints one NAME<TAB>VALUE line per flag, and "layout set" stores a single
    // flag.
    void layoutFlags()
    {
        TestHome home(TestHome::Rows::Shipped);
        QVERIFY(home.exec(QStringLiteral("DELETE FROM JMGL WHERE mc = '观众设置'"))); // no row: 0
        Result r = run({"layout", "list", home.path()});
        QCOMPARE(r.code, 0);
        // One line for each of the 23 flags. The row deleted above is the fourth name, so index 3
        // must read 0.
        QCOMPARE(r.lines.size(), 23);
        QCOMPARE(r.lines.first(), QStringLiteral("选手设置\t1"));
        QCOMPARE(r.lines.at(3), QStringLiteral("观众设置\t0"));
        QCOMPARE(r.lines.last(), QStringLiteral("环节分\t0"));
        // The list order follows layoutFlagNames() exactly, so the output can be matched to flag
        // names by position.
        for (int i = 0; i < 23; ++i)
            QVERIFY(r.lines.at(i).startsWith(layoutFlagNames().at(i) + QLatin1Char('\t')));

        // After a successful set, a fresh list reads the stored 1 back from the folder.
        QCOMPARE(run({"layout", "set", home.path(), "环节分", "1"}).code, 0);
        QCOMPARE(run({"layout", "list", home.path()}).lines.last(), QStringLiteral("环节分\t1"));
        // A name that "layout set" refuses is a usage error (2), not a failure.
        QCOMPARE(run({"layout", "set", home.path(), "后台", "1"}).code, 2);
        // A value other than the 0 or 1 seen in the list output is also refused as usage.
        QCOMPARE(run({"layout", "set", home.path(), "环节分", "yes"}).code, 2);
        // A folder that cannot be read makes the command fail (1), not a usage error.
        QCOMPARE(run({"layout", "list", home.path() + "/nowhere"}).code, 1);
    }

    // Import to a rule stop, list with escaped texts, export, clear and
    // import the export back.
    void questionBank()
    {
        TestHome home(TestHome::Rows::Shipped);
        // Two rounds exist before the import, so the sheet's fifth row, which names a third round,
        // is the one that stops it.
        QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '必答题', 0), (2, '快答题', 4)")));
        SheetTable sheet;
        // The header takes sheet row 1, so the data rows are rows 2 to 5. The row naming "决赛" is
        // row 5, as in the error text checked below.
        sheet.appendTexts({"编号", "环节", "类型", "问题", "答案", "题组"});
        // The newline and the backslash here, and the tab in the next row, show the escaping in
        // the list output.
        sheet.appendTexts({"2", "必答题", "单选题", "第一行\n第二行", "A\\B", ""});
        sheet.appendTexts({"1", "必答题", "判断题", "对\t错", "对", ""});
        sheet.appendTexts({"1", "快答题", "", "快", "", "3"});
        sheet.appendTexts({"9", "决赛", "", "x", "", ""});
        QTemporaryDir dir;
        const QString in = dir.filePath("in.xlsx");
        DiskSheetFiles disk;
        QVERIFY(disk.write(in, sheet).ok());

        // The import stops at row 5 and exits 1, but the three rows before it stay stored and are
        // counted on stdout.
        Result r = run({"questions", "import", home.path(), in});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.lines, QStringList {"imported 3"});
        QVERIFY2(r.err.contains(QStringLiteral("第5行：环节“决赛”不存在")), qPrintable(r.err));

        r = run({"questions", "list", home.path(), "必答题"});
        QCOMPARE(r.code, 0);
        // Each line is group, number, round, type, question, answer, sorted by number, so 1 comes
        // before 2 even though the sheet had 2 first. The tab becomes \t, the newline \n and the
        // backslash is doubled, following escapedField.
        QCOMPARE(r.lines, (QStringList {"\t1\t必答题\t判断题\t对\\t错\t对", "\t2\t必答题\t单选题\t第一行\\n第二行\tA\\\\B"}));
        // The group "3" fills the first field, and the empty type and answer stay as empty fields.
        QCOMPARE(run({"questions", "list", home.path(), "快答题"}).lines, QStringList {"3\t1\t快答题\t\t快\t"});
        QCOMPARE(run({"questions", "list", home.path(), "没有"}).code, 1);

        const QString out = dir.filePath("out.xlsx");
        r = run({"questions", "export", home.path(), out});
        QCOMPARE(r.code, 0);
        // Export prints the absolute path of the workbook it wrote.
        QCOMPARE(r.lines, QStringList {QFileInfo(out).absoluteFilePath()});
        // Clearing both rounds deletes 2 + 1 = 3 questions, the same count the export carried.
        QCOMPARE(run({"questions", "clear", home.path(), "必答题"}).lines, QStringList {"deleted 2"});
        QCOMPARE(run({"questions", "clear", home.path(), "快答题"}).lines, QStringList {"deleted 1"});
        // Importing the export again succeeds with exit 0 and gives back all 3 questions, so
        // export and import form a round trip.
        r = run({"questions", "import", home.path(), out});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines, QStringList {"imported 3"});
        QCOMPARE(run({"questions", "list", home.path(), "必答题"}).lines.size(), 2);

        // A workbook that cannot be read fails before any row is imported, so stdout stays empty.
        r = run({"questions", "import", home.path(), dir.filePath("missing.xlsx")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.lines.isEmpty());
        // Without the workbook argument the command is a usage error.
        QCOMPARE(run({"questions", "import", home.path()}).code, 2);
    }

    // Pages through their controls: refusals leave the file as it was.
    void pages()
    {
        TestHome home(TestHome::Rows::Shipped);
        // "page get" prints each control of the page as a KEY=VALUE line.
        Result r = run({"page", "get", home.path(), "计时设置"});
        QCOMPARE(r.code, 0);
        QVERIFY(r.lines.contains(QStringLiteral("JS_JM_COLOR=64507"))); // "$0000FBFB" as decimal
        QVERIFY(r.lines.contains(QStringLiteral("JS_JM_JSCZ=00:30")));

        // Assignments and --press steps apply in the order given. The list ends as COM3,COM4, so
        // adding "com3" after "COM3" leaves no second entry.
        r = run({"page", "set", home.path(), "硬件设置", "QDQ_XH=KTB-70表决器", "QDQ_COM=COM3", "--press", "清除", "--press",
                 "添加", "QDQ_COM=com3", "--press", "添加", "QDQ_COM=COM4", "--press", "添加"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines, QStringList {"参数设置成功！"});
        QVERIFY(run({"page", "get", home.path(), "硬件设置"}).lines.contains(QStringLiteral("TPQ_Com=COM3,COM4")));

        // The stored value is read before the refused set so the check after it can show the file
        // unchanged.
        const QString before = Settings(home.folder).load().value("QDQ", "QDQ_XS").value_or(QString());
        // The time 01:75 is refused with exit 1 and the page's message on stderr.
        r = run({"page", "set", home.path(), "抢答设置", "QDQ_XS=01:75"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("时间输入无效！")));
        QCOMPARE(Settings(home.folder).load().value("QDQ", "QDQ_XS").value_or(QString()), before);
        // A non-digit value for a digits-only control is refused the same way.
        r = run({"page", "set", home.path(), "抢答设置", "QDQ_QDFS=a"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("只能输入数字")));
        // Two valid values in one call store both and print the page's success message once.
        QCOMPARE(run({"page", "set", home.path(), "抢答设置", "QDQ_XS=59:59", "QDQ_QDFS=3"}).lines,
                 QStringList {"基本设置-功能设置成功！"});
        // A key the page does not have is a usage error, as is a choice the control does not
        // offer, or a page "page get" does not serve.
        QCOMPARE(run({"page", "set", home.path(), "抢答设置", "NOPE=1"}).code, 2);
        QCOMPARE(run({"page", "set", home.path(), "硬件设置", "QDQ_XH=KTB-99"}).code, 2);
        QCOMPARE(run({"page", "get", home.path(), "布局设置"}).code, 2);
    }

    void results()
    {
        TestHome home(TestHome::Rows::Shipped);
        // The second team's name ends in a tab to show escaping in the table, and its score of 90
        // places it first.
        QVERIFY(home.exec(
            QStringLiteral("INSERT INTO groupname (groupno, groupname, FenShu) VALUES (1, '一队', 85.5), (2, '二队\t', 90)")));
        Result r = run({"results", "show", home.path(), "1"});
        QCOMPARE(r.code, 0);
        // A title line, then the teams ranked by score from high to low: rank 1 goes to 90 and
        // rank 2 to 85.5.
        QCOMPARE(r.lines, (QStringList {"名次\t编号\t名称\t最后得分", "1\t2\t二队\\t\t90", "2\t1\t一队\t85.5"}));
        QCOMPARE(run({"results", "show", home.path(), "2"}).lines.size(), 1); // no scoring round: titles
        // Round 4 is refused as a usage error.
        QCOMPARE(run({"results", "show", home.path(), "4"}).code, 2);
        // Each option echoes the setting it stored: --decimals 3 gives XG=3 and --mode average
        // gives JF_FS=1.
        QCOMPARE(run({"results", "settings", home.path(), "--decimals", "3", "--mode", "average"}).lines,
                 (QStringList {"XG=3", "JF_FS=1"}));
        // A non-numeric decimals value fails with 1 rather than being a usage error.
        QCOMPARE(run({"results", "settings", home.path(), "--decimals", "x"}).code, 1);
        QTemporaryDir dir;
        const QString file = dir.filePath("r.xlsx");
        QCOMPARE(run({"results", "export", home.path(), "1", file}).code, 0);
        DiskSheetFiles disk;
        const SheetReadResult read = disk.read(file);
        QVERIFY(read.ok());
        // The 85.5 is written as a number cell, not as text.
        QCOMPARE(read.table.text(2, 3), QStringLiteral("85.5"));
        QVERIFY(read.table.cell(2, 3).isNumber());
        // --all takes the place of a round number.
        QCOMPARE(run({"results", "export", home.path(), "--all", dir.filePath("all.xlsx")}).code, 0);
        // A path whose folder does not exist makes the export fail.
        QCOMPARE(run({"results", "export", home.path(), "1", dir.filePath("no/such/dir.xlsx")}).code, 1);
    }
};

QTEST_MAIN(TestAdminBackOffice)
#include "tst_admin_backoffice.moc"
