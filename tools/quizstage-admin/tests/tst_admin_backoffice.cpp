// "layout" and "questions": the back office's flags and question bank from
// the command line, on a real contest folder and real workbooks.
#include "commandtable.h"

#include "core/sheets/sheetfiles.h"
#include "core/shippedrows.h"
#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
void registerBackOfficeCommands(CommandTable &table);
}

namespace {

struct Result
{
    int code = -1;
    QStringList lines;
    QString err;
};

Result run(const QStringList &args)
{
    admin::CommandTable table;
    admin::registerBackOfficeCommands(table);
    QString out, err;
    Result r;
    {
        QTextStream o(&out), e(&err);
        admin::Output output {o, e};
        r.code = table.dispatch(args, output);
    }
    r.lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = err;
    return r;
}

} // namespace

class TestAdminBackOffice : public QObject
{
    Q_OBJECT

private slots:
    void layoutFlags()
    {
        TestHome home(TestHome::Rows::Shipped);
        QVERIFY(home.exec(QStringLiteral("DELETE FROM JMGL WHERE mc = '观众设置'"))); // no row: 0
        Result r = run({"layout", "list", home.path()});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines.size(), 23);
        QCOMPARE(r.lines.first(), QStringLiteral("选手设置\t1"));
        QCOMPARE(r.lines.at(3), QStringLiteral("观众设置\t0"));
        QCOMPARE(r.lines.last(), QStringLiteral("环节分\t0"));
        for (int i = 0; i < 23; ++i)
            QVERIFY(r.lines.at(i).startsWith(layoutFlagNames().at(i) + QLatin1Char('\t')));

        QCOMPARE(run({"layout", "set", home.path(), "环节分", "1"}).code, 0);
        QCOMPARE(run({"layout", "list", home.path()}).lines.last(), QStringLiteral("环节分\t1"));
        QCOMPARE(run({"layout", "set", home.path(), "后台", "1"}).code, 2);
        QCOMPARE(run({"layout", "set", home.path(), "环节分", "yes"}).code, 2);
        QCOMPARE(run({"layout", "list", home.path() + "/nowhere"}).code, 1);
    }

    // Import to a rule stop, list with escaped texts, export, clear and
    // import the export back.
    void questionBank()
    {
        TestHome home(TestHome::Rows::Shipped);
        QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '必答题', 0), (2, '快答题', 4)")));
        SheetTable sheet;
        sheet.appendTexts({"编号", "环节", "类型", "问题", "答案", "题组"});
        sheet.appendTexts({"2", "必答题", "单选题", "第一行\n第二行", "A\\B", ""});
        sheet.appendTexts({"1", "必答题", "判断题", "对\t错", "对", ""});
        sheet.appendTexts({"1", "快答题", "", "快", "", "3"});
        sheet.appendTexts({"9", "决赛", "", "x", "", ""});
        QTemporaryDir dir;
        const QString in = dir.filePath("in.xlsx");
        DiskSheetFiles disk;
        QVERIFY(disk.write(in, sheet).ok());

        Result r = run({"questions", "import", home.path(), in});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.lines, QStringList {"imported 3"});
        QVERIFY2(r.err.contains(QStringLiteral("第5行：环节“决赛”不存在")), qPrintable(r.err));

        r = run({"questions", "list", home.path(), "必答题"});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines, (QStringList {"\t1\t必答题\t判断题\t对\\t错\t对", "\t2\t必答题\t单选题\t第一行\\n第二行\tA\\\\B"}));
        QCOMPARE(run({"questions", "list", home.path(), "快答题"}).lines, QStringList {"3\t1\t快答题\t\t快\t"});
        QCOMPARE(run({"questions", "list", home.path(), "没有"}).code, 1);

        const QString out = dir.filePath("out.xlsx");
        r = run({"questions", "export", home.path(), out});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines, QStringList {QFileInfo(out).absoluteFilePath()});
        QCOMPARE(run({"questions", "clear", home.path(), "必答题"}).lines, QStringList {"deleted 2"});
        QCOMPARE(run({"questions", "clear", home.path(), "快答题"}).lines, QStringList {"deleted 1"});
        r = run({"questions", "import", home.path(), out});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines, QStringList {"imported 3"});
        QCOMPARE(run({"questions", "list", home.path(), "必答题"}).lines.size(), 2);

        r = run({"questions", "import", home.path(), dir.filePath("missing.xlsx")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.lines.isEmpty());
        QCOMPARE(run({"questions", "import", home.path()}).code, 2);
    }
};

QTEST_MAIN(TestAdminBackOffice)
#include "tst_admin_backoffice.moc"
