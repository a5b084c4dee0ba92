// "people add|set|list|import|clear-audience|reset-votes" in process on a
// test contest folder and a real workbook.
#include "admincommandrun.h"
#include "commandtable.h"

#include "core/sheets/sheetfiles.h"
#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
// Registers the people command group, the only group these tests dispatch to.
void registerPeopleCommands(CommandTable &table);
} // namespace qs::admin

namespace {

using Result = admin::test::CommandResult;

// A fresh table per call, so state carries between calls only through the folder.
Result run(const QStringList &args) { return admin::test::runCommand({admin::registerPeopleCommands}, args); }

} // namespace

class TestAdminPeople : public QObject
{
    Q_OBJECT

private slots:
    // Contestants are keyed by the number given, and judges get the next free number.
    void contestantsAndJudges()
    {
        TestHome home(TestHome::Rows::Shipped);
        const QString dir = home.path();
        // The judges table is emptied so the first judge added gets number 1.
        QVERIFY(home.exec(QStringLiteral("DELETE FROM PingWei")));
        // --base 50 shows as the contestant's third field. A contestant added without it lists
        // 100.
        QCOMPARE(run({"people", "add", dir, "contestant", "1", "甲队", "--base", "50", "--id", "3"}).code, 0);
        // Reusing number 1 fails with exit 1 and 编号不能重复 on stderr.
        Result r = run({"people", "add", dir, "contestant", "1", "乙队"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("编号不能重复")));
        QCOMPARE(run({"people", "add", dir, "contestant", "12", "乙队"}).code, 0);
        QCOMPARE(run({"people", "set", dir, "contestant", "12", "--name", "丙队"}).code, 0);
        // The list is ordered by number and shows the name set afterwards.
        QCOMPARE(run({"people", "list", dir, "contestants"}).lines, (QStringList {"1\t甲队\t50", "12\t丙队\t100"}));
        // Setting a number that does not exist fails rather than adding one.
        QCOMPARE(run({"people", "set", dir, "contestant", "99", "--name", "x"}).code, 1);

        QCOMPARE(run({"people", "add", dir, "judge", "王评委", "--keypad", "5", "--factor", "1.5"}).lines,
                 QStringList {"added judge 1"});
        QCOMPARE(run({"people", "add", dir, "judge", "李评委"}).code, 0);
        QCOMPARE(run({"people", "set", dir, "judge", "2", "--intro", "资深"}).code, 0);
        // Judge fields are number, name, intro, keypad and factor. Without options the keypad
        // stays empty and the factor is 1.
        QCOMPARE(run({"people", "list", dir, "judges"}).lines, (QStringList {"1\t王评委\t\t5\t1.5", "2\t李评委\t资深\t\t1"}));
        // --base is refused for judges as a usage error.
        QCOMPARE(run({"people", "add", dir, "judge", "x", "--base", "1"}).code, 2);
    }

    // A workbook whose row 4 repeats row 2: two members, the stop told on
    // stderr; the wipes afterwards.
    void audienceImport()
    {
        TestHome home(TestHome::Rows::Shipped);
        const QString dir = home.path();
        QVERIFY(home.exec(QStringLiteral("DELETE FROM gz")));
        SheetTable sheet;
        sheet.appendTexts({"编号", "姓名", "内容编码", "硬件ID"});
        sheet.appendTexts({"1", "甲", "11", "101"});
        // Row 3 uses number cells so the import is shown to read them like the text cells in the
        // other rows.
        sheet.appendRow(
            {SheetCell::fromNumber(2), SheetCell::fromText("乙"), SheetCell::fromNumber(12), SheetCell::fromNumber(102)});
        sheet.appendTexts({"1", "丙", "13", "103"});
        const QString file = QDir(dir).filePath(QStringLiteral("观众.xlsx"));
        DiskSheetFiles files;
        QVERIFY(files.write(file, sheet).ok());
        Result r = run({"people", "import", dir, file});
        // The repeated number in row 4 stops the import with exit 1, and the two rows before it
        // stay stored.
        QCOMPARE(r.code, 1);
        QCOMPARE(r.lines, QStringList {"imported 2"});
        QVERIFY(r.err.contains(QStringLiteral("导入选手编号重复！")));
        QCOMPARE(run({"people", "list", dir, "audience"}).lines, (QStringList {"1\t甲\t11\t101", "2\t乙\t12\t102"}));
        // An audience member added by hand takes the next number, 3.
        QCOMPARE(run({"people", "add", dir, "audience", "丁", "--keypad", "104"}).lines, QStringList {"added audience 3"});
        QCOMPARE(run({"people", "reset-votes", dir}).code, 0);
        QCOMPARE(run({"people", "clear-audience", dir}).code, 0);
        // clear-audience leaves the audience list empty.
        QVERIFY(run({"people", "list", dir, "audience"}).lines.isEmpty());
        // A missing workbook fails with exit 1.
        QCOMPARE(run({"people", "import", dir, QDir(dir).filePath("none.xlsx")}).code, 1);
    }
};

QTEST_GUILESS_MAIN(TestAdminPeople)
#include "tst_admin_people.moc"
