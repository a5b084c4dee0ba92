// The screen layout tabs and the scoring and voting screen tabs on a real
// contest database and settings file: the table, load ("取消"), save
// ("保存") with its refusals and partial failures, and the layout file.
#include "backoffice/layoutpages.h"
#include "core/layoutstore.h"
#include "core/testsupport/testhome.h"

#include <QSet>
#include <QSqlRecord>
#include <QTest>

using namespace qs;

namespace {

// Separates an address from its value in a layout-file line. An address has four tab-separated
// parts, so a whole line has five, as the "fields" refusal below expects.
const QString kTab = QStringLiteral("\t");

// Builds a layout-store field address: "sx", group key, element name, column. For example,
// sxAddress("26", "共答结果面板", "WIDTH") gives "sx\t26\t共答结果面板\tWIDTH". Names are taken as UTF-8
// because the element names are Chinese, and the column is taken as Latin-1.
QString sxAddress(const char *gnmk, const char *element, const char *column)
{
    return QStringLiteral("sx\t%1\t%2\t%3").arg(QString::fromUtf8(gnmk), QString::fromUtf8(element), QString::fromLatin1(column));
}

// Builds a settings-file address with "-" in the element slot, so it has the same four parts as a
// layout-store address. For example, iniAddress("JF_PM", "JF_PM_HJF") gives
// "ini\tJF_PM\t-\tJF_PM_HJF".
QString iniAddress(const char *section, const char *key)
{
    return QStringLiteral("ini\t%1\t-\t%2").arg(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Every row of the layout tables and admin, as text, for before/after checks.
QStringList dump(QSqlDatabase db)
{
    QStringList out;
    // Each table is ordered by its key columns, so two dumps of unchanged data compare equal line
    // for line whatever order the rows were written in.
    for (const char *sql : {"SELECT * FROM SX ORDER BY GNMK, SXName", "SELECT * FROM BJ ORDER BY GNMK",
                            "SELECT * FROM CaiDan ORDER BY GNMK, CAIDANNAME", "SELECT * FROM admin ORDER BY id"}) {
        QSqlQuery q(db);
        // A failing query ends the dump with only the error text, so the result differs from a
        // good dump and a before/after comparison does not pass on two truncated lists.
        if (!q.exec(QString::fromLatin1(sql)))
            return {q.lastError().text()};
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Returns the first column of the first row, or an invalid QVariant when the query fails or finds
// nothing. The tests use isValid() to ask whether a row exists. Values are bound in order to the
// "?" placeholders.
QVariant column(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

// Gives each test a fresh home with the demo rows and a settings file. Settings and the database
// are both read from that one folder.
struct Fixture
{
    test::TestHome home {test::TestHome::Rows::Demo};
    Fixture()
    {
        // The settings are written before open(), with CRLF line ends. They hold the round-score
        // flag the ranking tab reads and two "$" colours that later checks expect to survive saves
        // and imports unchanged.
        home.writeSettings(
            "[JF_PM]\r\nJF_PM_HJF=1\r\n[JS_JM]\r\nJS_JM_COLOR=$0000FBFB\r\n[HJ_JM]\r\nHJ_JM_ST_DA_BCOLOR=$0000FBFB\r\n");
        home.open();
    }
    // A new Settings is built from the home folder on every call, so each read-back goes through a
    // fresh object.
    Settings settings() const { return Settings(ProgramFolder(home.path())); }
    // A failed load only prints a warning and still returns the values it filled, so the test then
    // fails on its own checks. The tab id must exist, because layoutTab's result is dereferenced
    // unchecked.
    LayoutValues load(const char *tabId)
    {
        LayoutValues values;
        const PageResult r = loadLayoutTab(settings(), home.db(), *layoutTab(QString::fromLatin1(tabId)), &values);
        if (!r.ok)
            qWarning("%s", qPrintable(r.message + r.detail));
        return values;
    }
    // When a save is refused, bad receives the address of the refused field, as the refusals test
    // compares.
    PageResult save(const char *tabId, const LayoutValues &values, QString *bad = nullptr)
    {
        return saveLayoutTab(settings(), home.db(), *layoutTab(QString::fromLatin1(tabId)), values, bad);
    }
};

} // namespace

class TestLayoutPages : public QObject
{
    Q_OBJECT

private slots:
    // Sixteen tabs in order; every address once per tab; every layout-store
    // element a row the shipped database has (the tabs never create rows).
    void table()
    {
        QStringList ids;
        for (const LayoutTab &t : layoutTabs())
            ids << t.id;
        QCOMPARE(
            ids,
            (QStringList {"title", "draw", "round-menu", "question", "board", "group-select", "risk", "all-answer", "scoreboard",
                          "score-display", "ranking", "score-panel", "scoring-1", "scoring-2", "voting-basic", "voting-result"}));
        // layoutTab also finds a tab by its Chinese title, and it returns null for a name that
        // matches nothing.
        QCOMPARE(layoutTab(QStringLiteral("表决结果设置"))->id, QStringLiteral("voting-result"));
        QVERIFY(!layoutTab(QStringLiteral("nope")));
        Fixture f;
        // For every tab, an address may appear only once. An sx field must read an existing SX row
        // and a bj field must find a BJ row, because saving only updates rows.
        for (const LayoutTab &t : layoutTabs()) {
            QSet<QString> seen;
            for (const LayoutField &field : t.fields) {
                QVERIFY2(!seen.contains(field.address()), qPrintable(field.address()));
                seen.insert(field.address());
                if (field.store == LayoutStore::Sx) {
                    TShuXing row;
                    QVERIFY2(ReadSX(f.home.db(), field.key, field.element, row), qPrintable(field.address()));
                } else if (field.store == LayoutStore::Bj) {
                    // Only the existence of a BJ row for the key is checked; the BJT value itself
                    // may be anything, including NULL.
                    QVERIFY(column(f.home.db(), "SELECT BJT FROM BJ WHERE GNMK = ?", {field.key}).isValid());
                }
            }
        }
        // Keys spelt as the screens read them.
        const LayoutTab *question = layoutTab(QStringLiteral("question"));
        // The keys are spelt exactly as written here. fieldAt returns null when no field of the
        // tab has the address, which fails the check and names the key.
        for (const char *key : {"HJ_JM_ST_QD_SZIE", "Question_Heigth", "HJ_JM_ST_BT_TOP_", "HJ_JM_ST_FS_GD_MBK"})
            QVERIFY2(question->fieldAt(iniAddress("HJ_JM", key)), key);
        // Width is labelled "宽" on the column the screens read as width.
        const LayoutTab *voting = layoutTab(QStringLiteral("voting-basic"));
        // The label "宽" must sit on the WIDTH column, and "左坐标" on LEFT, so an edit typed under a
        // label lands in that column.
        QCOMPARE(voting->fieldAt(sxAddress("23", "选手编号排列", "WIDTH"))->label, QStringLiteral("宽"));
        QCOMPARE(layoutTab(QStringLiteral("scoring-2"))->fieldAt(sxAddress("10", "评分面板", "LEFT"))->label,
                 QStringLiteral("左坐标"));
    }

    // Settings-file tabs: the colour index as text, the alignment, the risk
    // tab's texts, a stored "$" colour kept when unchanged.
    void settingsFileTab()
    {
        Fixture f;
        LayoutValues v = f.load("question");
        // The fixture's "$0000FBFB" text loads as this QColor.
        QCOMPARE(v.value(iniAddress("HJ_JM", "HJ_JM_ST_DA_BCOLOR")).color, QColor(0xFB, 0xFB, 0));
        // The colour index and the alignment are plain text fields, written to the file exactly as
        // typed, as the readRaw checks show.
        v[iniAddress("HJ_JM", "HJ_JM_ST_WT_COLOR")].text = QStringLiteral("12");
        v[iniAddress("HJ_JM", "HJ_JM_ST_DA_Alignment")].text = QStringLiteral("靠右");
        PageResult r = f.save("question", v);
        QVERIFY2(r.ok, qPrintable(r.detail));
        QCOMPARE(r.message, QStringLiteral("试题内容界面设置成功！"));
        QCOMPARE(f.settings().readRaw("HJ_JM", "HJ_JM_ST_WT_COLOR"), QStringLiteral("12"));
        QCOMPARE(f.settings().readRaw("HJ_JM", "HJ_JM_ST_DA_Alignment"), QStringLiteral("靠右"));
        // A colour left unchanged keeps its stored "$" text after the save and is not rewritten in
        // another form.
        QCOMPARE(f.settings().readRaw("HJ_JM", "HJ_JM_ST_DA_BCOLOR"), QStringLiteral("$0000FBFB"));
        // layoutText renders that same colour as "64507", which is the form the export file
        // carries.
        QCOMPARE(layoutText(*layoutTab("question")->fieldAt(iniAddress("HJ_JM", "HJ_JM_ST_DA_BCOLOR")),
                            f.load("question").value(iniAddress("HJ_JM", "HJ_JM_ST_DA_BCOLOR"))),
                 QStringLiteral("64507"));

        // The risk tab saved as loaded must succeed. readFailedText is the tab's own message for a
        // failed read.
        v = f.load("risk");
        r = f.save("risk", v);
        QVERIFY(r.ok);
        QCOMPARE(r.message, QStringLiteral("选题界面设置成功！"));
        QCOMPARE(layoutTab(QStringLiteral("risk"))->readFailedText, QStringLiteral("读取选题界面设置失败！"));
    }

    // Paths under the program folder "/opt/qs" are stored relative with backslashes, after ".." is
    // resolved. "/opt/qs2" shares the text prefix but is a sibling, so it stays absolute, as does
    // any outside path. A path that is already relative passes through unchanged.
    void filePaths_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("inside") << "/opt/qs/Res/images/背景.jpg"
                                << "Res\\images\\背景.jpg";
        QTest::newRow("inside, dotted") << "/opt/qs/Res/../Res/images/a.jpg"
                                        << "Res\\images\\a.jpg";
        QTest::newRow("outside") << "/media/usb/a.jpg"
                                 << "/media/usb/a.jpg";
        QTest::newRow("a sibling folder") << "/opt/qs2/a.jpg"
                                          << "/opt/qs2/a.jpg";
        QTest::newRow("already relative") << "Res\\images\\a.jpg"
                                          << "Res\\images\\a.jpg";
    }
    void filePaths()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        QCOMPARE(storedFilePath(QStringLiteral("/opt/qs"), chosen), stored);
    }

    // The round-score choice is stored at once, without "保存".
    void roundScoreChoice()
    {
        Fixture f;
        // The fixture wrote JF_PM_HJF=1, so the box loads ticked.
        QVERIFY(f.load("ranking").value(iniAddress("JF_PM", "JF_PM_HJF")).ticked);
        // storeRoundScoreHidden(false) writes "0" straight to the file. There is no save call
        // here, and the next load sees it unticked.
        QVERIFY(storeRoundScoreHidden(f.settings(), false));
        QCOMPARE(f.settings().readRaw("JF_PM", "JF_PM_HJF"), QStringLiteral("0"));
        QVERIFY(!f.load("ranking").value(iniAddress("JF_PM", "JF_PM_HJF")).ticked);
    }

    // Refusals write nothing: an empty or non-digit number field, two or no
    // ticks of an exclusive set, a score range upside down.
    void refusals_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row gives the tab, the field address, the text typed into it and the tab's own
        // refusal message. The " " in "sx empty" counts as empty. The admin address uses row id
        // "1" and "-" as the element.
        QTest::newRow("empty digits") << "scoreboard" << iniAddress("JF_XS", "JF_XS_ZBZMDF_LEFT") << ""
                                      << "数据设置失败！";
        QTest::newRow("font size text") << "title" << iniAddress("JB_QS", "JB_QS_CD_SIZE") << "12a"
                                        << "起始界面功能设置失败！";
        QTest::newRow("seconds text") << "voting-result" << sxAddress("23", "开始/停止", "BJ") << "5s"
                                      << "修改失败！";
        QTest::newRow("sx empty") << "all-answer" << sxAddress("26", "共答结果面板", "WIDTH") << " "
                                  << "修改失败！";
        QTest::newRow("low above high") << "scoring-2"
                                        << "admin\t1\t-\tLOW"
                                        << "101"
                                        << "设置失败，请重新设置！";
    }
    void refusals()
    {
        QFETCH(QString, tab);
        QFETCH(QString, address);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture f;
        // Snapshots both stores before the save, the database rows and the raw settings bytes, so
        // the test can show that a refusal writes to neither.
        const QStringList rows = dump(f.home.db());
        // Reads the whole settings file; an unopenable file yields an empty array, and the later
        // comparison then fails.
        const QByteArray ini = [&] {
            QFile file(f.settings().path());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        LayoutValues v = f.load(tab.toLatin1().constData());
        // The address must already be a field of the tab. Otherwise v[address] would add a new
        // entry that save ignores, and the test would check nothing.
        QVERIFY(v.contains(address));
        v[address].text = text;
        QString bad;
        const PageResult r = f.save(tab.toLatin1().constData(), v, &bad);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, message);
        QCOMPARE(bad, address);
        QCOMPARE(dump(f.home.db()), rows);
        QFile file(f.settings().path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), ini);
    }

    void exclusiveSets()
    {
        Fixture f;
        LayoutValues v = f.load("voting-result");
        // Ticking all three chart types breaks the one-tick rule, so the save is refused.
        for (const char *k : {"Chart_TP_1", "Chart_TP_2", "Chart_TP_3"})
            v[iniAddress("Chart_TP", k)].ticked = true;
        QVERIFY(!f.save("voting-result", v).ok);
        // "饼状图": exactly Chart_TP_3.
        v[iniAddress("Chart_TP", "Chart_TP_1")].ticked = false;
        v[iniAddress("Chart_TP", "Chart_TP_2")].ticked = false;
        const PageResult r = f.save("voting-result", v);
        QVERIFY2(r.ok, qPrintable(r.detail));
        QCOMPARE(r.message, QStringLiteral("参数设置成功！"));
        QCOMPARE(f.settings().readRaw("Chart_TP", "Chart_TP_1"), QStringLiteral("0"));
        QCOMPARE(f.settings().readRaw("Chart_TP", "Chart_TP_2"), QStringLiteral("0"));
        QCOMPARE(f.settings().readRaw("Chart_TP", "Chart_TP_3"), QStringLiteral("1"));
    }

    // Layout-store elements: bold false stays "----"; "宽" into WIDTH and
    // back; unticking "环节" touches only GNMK 231.
    void layoutStoreTab()
    {
        Fixture f;
        // BOLD is set to 0 directly so that its load as "----" can be seen. Saving that text back
        // unchanged must write 0 again, not refuse it as a non-number.
        QVERIFY(f.home.exec("UPDATE SX SET BOLD = 0 WHERE GNMK = '13' AND SXName = '选手简介'"));
        LayoutValues v = f.load("score-display");
        QCOMPARE(v.value(sxAddress("13", "选手简介", "BOLD")).text, QStringLiteral("----"));
        PageResult r = f.save("score-display", v);
        QVERIFY2(r.ok, qPrintable(r.detail));
        QCOMPARE(r.message, QStringLiteral("数据设置成功！"));
        QCOMPARE(column(f.home.db(), "SELECT BOLD FROM SX WHERE GNMK = '13' AND SXName = '选手简介'").toInt(), 0);

        // The height and the IsShow of GNMK 23 are captured to prove the save changed only WIDTH
        // and only the GNMK 231 menu row.
        const int height = column(f.home.db(), "SELECT HEIGHT FROM SX WHERE GNMK = '23' AND SXName = '选手编号排列'").toInt();
        const int show23 = column(f.home.db(), "SELECT IsShow FROM CaiDan WHERE GNMK = '23' AND CAIDANNAME = '环节'").toInt();
        v = f.load("voting-basic");
        v[sxAddress("23", "选手编号排列", "WIDTH")].text = QStringLiteral("300");
        // This caidan field's address carries GNMK 231, while the tab's other fields here use 23.
        v[QStringLiteral("caidan\t231\t环节\tIsShow")].ticked = false;
        r = f.save("voting-basic", v);
        QVERIFY2(r.ok, qPrintable(r.detail));
        QCOMPARE(r.message, QStringLiteral("数据设置成功！"));
        QCOMPARE(column(f.home.db(), "SELECT WIDTH FROM SX WHERE GNMK = '23' AND SXName = '选手编号排列'").toInt(), 300);
        QCOMPARE(column(f.home.db(), "SELECT HEIGHT FROM SX WHERE GNMK = '23' AND SXName = '选手编号排列'").toInt(), height);
        QCOMPARE(f.load("voting-basic").value(sxAddress("23", "选手编号排列", "WIDTH")).text, QStringLiteral("300"));
        QCOMPARE(column(f.home.db(), "SELECT IsShow FROM CaiDan WHERE GNMK = '231' AND CAIDANNAME = '环节'").toInt(), 0);
        QCOMPARE(column(f.home.db(), "SELECT IsShow FROM CaiDan WHERE GNMK = '23' AND CAIDANNAME = '环节'").toInt(), show23);
    }

    // A missing second element: the background and the first element stay
    // saved, the rest is not written, no row is created.
    void failingElement()
    {
        Fixture f;
        LayoutValues v = f.load("score-display");
        // The row is deleted after loading, so v still holds fields for an element that no longer
        // exists.
        QVERIFY(f.home.exec("DELETE FROM SX WHERE GNMK = '13' AND SXName = '选手简介'"));
        // A background address takes the form "bj", the GNMK, "-", then BJT.
        v[QStringLiteral("bj\t得分\t-\tBJT")].text = QStringLiteral("Res\\images\\新.jpg");
        v[sxAddress("13", "编号", "TOP")].text = QStringLiteral("600");
        v[sxAddress("13", "比赛项目", "TOP")].text = QStringLiteral("99");
        // The save stops at the missing element and reports "修改失败！". Writes made before it are not
        // undone (BJ and 编号), later ones are skipped (比赛项目), and the missing row is not recreated.
        const PageResult r = f.save("score-display", v);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("修改失败！"));
        QCOMPARE(column(f.home.db(), "SELECT BJT FROM BJ WHERE GNMK = '得分'").toString(), QStringLiteral("Res\\images\\新.jpg"));
        QCOMPARE(column(f.home.db(), "SELECT TOP FROM SX WHERE GNMK = '13' AND SXName = '编号'").toInt(), 600);
        QVERIFY(column(f.home.db(), "SELECT TOP FROM SX WHERE GNMK = '13' AND SXName = '比赛项目'").toInt() != 99);
        QVERIFY(!column(f.home.db(), "SELECT 1 FROM SX WHERE GNMK = '13' AND SXName = '选手简介'").isValid());
    }

    // A failed post of admin row 1 reports only "设置失败，请重新设置！".
    void failingAdminRow()
    {
        Fixture f;
        // The trigger makes every UPDATE on admin fail with 'locked', so posting row 1 fails
        // without the data being invalid.
        QVERIFY(f.home.exec("CREATE TRIGGER no_admin BEFORE UPDATE ON admin BEGIN SELECT RAISE(FAIL, 'locked'); END"));
        LayoutValues v = f.load("scoring-2");
        v[QStringLiteral("admin\t1\t-\tQLT")].text = QStringLiteral("2");
        const PageResult r = f.save("scoring-2", v);
        QVERIFY(!r.ok);
        QCOMPARE(r.message, QStringLiteral("设置失败，请重新设置！"));
        // With the trigger gone, the same values save, so the refusal above came only from the
        // failed post.
        QVERIFY(f.home.exec("DROP TRIGGER no_admin"));
        QVERIFY(f.save("scoring-2", v).ok);
        QCOMPARE(column(f.home.db(), "SELECT QLT FROM admin WHERE id = 1").toInt(), 2);
    }

    // Every tab of the demo exported and imported leaves every row and
    // settings value as it was.
    void exportImportRoundTrip()
    {
        Fixture f;
        QList<const LayoutTab *> all;
        for (const LayoutTab &t : layoutTabs())
            all << &t;
        const QStringList rows = dump(f.home.db());
        // Exports all sixteen tabs at once. A failure lists its causes in errors.
        const LayoutFileResult exported = exportLayout(f.settings(), f.home.db(), all);
        QVERIFY2(exported.ok, qPrintable(exported.errors.join('\n')));
        // The "$" colour is exported as the decimal text "64507", one tab-separated line per
        // field.
        QVERIFY(exported.text.contains(QStringLiteral("ini\tHJ_JM\t-\tHJ_JM_ST_DA_BCOLOR\t64507\n")));
        const LayoutFileResult imported = importLayout(f.settings(), f.home.db(), exported.text);
        QVERIFY2(imported.ok, qPrintable(imported.errors.join('\n')));
        // The import gives one message per tab, sixteen in all.
        QCOMPARE(imported.messages.size(), 16);
        QCOMPARE(dump(f.home.db()), rows);
        // A second export matches the first, so an import followed by an export reproduces the
        // same file.
        QCOMPARE(exportLayout(f.settings(), f.home.db(), all).text, exported.text);
        // After importing the decimal colour, the file still holds the original "$" text for both
        // colours the fixture wrote.
        QCOMPARE(f.settings().readRaw("HJ_JM", "HJ_JM_ST_DA_BCOLOR"), QStringLiteral("$0000FBFB"));
        QCOMPARE(f.settings().readRaw("JS_JM", "JS_JM_COLOR"), QStringLiteral("$0000FBFB"));
    }

    // A bad line refuses the whole file before anything is written.
    void importRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // A valid line comes first in each row, to show that it is not applied when a later line
        // is refused.
        const QString good = sxAddress("26", "共答结果面板", "WIDTH") + kTab + "900\n";
        QTest::newRow("digits") << good + "# note\n\n" + sxAddress("26", "共答结果面板", "TOP") + kTab + "1O\n"
                                << "refused: line 4: 只能输入数字";
        // Twenty digits do not fit in an int, but they are reported as out of range rather than
        // failing some other way.
        QTest::newRow("twenty digits") << good + sxAddress("26", "共答结果面板", "TOP") + kTab + "12345678901234567890\n"
                                       << "refused: line 2: 数值超出范围（0～10000）";
        // 10001 is one past the upper bound in the message.
        QTest::newRow("beyond the stage") << good + sxAddress("26", "共答结果面板", "TOP") + kTab + "10001\n"
                                          << "refused: line 2: 数值超出范围（0～10000）";
        QTest::newRow("unknown") << good + "sx\t26\t没有\tWIDTH\t1\n"
                                 << "refused: line 2: no field sx 26 没有 WIDTH";
        // Without the "-" element slot the line has four fields, not five.
        QTest::newRow("fields") << good + "ini\tJF_PM\tJF_PM_LEFT\t3\n"
                                << "refused: line 2: five tab-separated fields expected";
        // An exclusive-set error names the tab and the set's label instead of a line, since the
        // rule covers several lines together.
        QTest::newRow("exclusive") << good + iniAddress("Chart_TP", "Chart_TP_1") + kTab + "1\n"
                + iniAddress("Chart_TP", "Chart_TP_3") + kTab + "1\n"
                                   << "refused: voting-result: 图表类型: exactly one tick expected";
    }
    void importRefusals()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        Fixture f;
        QVERIFY(f.home.exec("UPDATE BJ SET BJT = BJT")); // the rows are there
        const QStringList rows = dump(f.home.db());
        const LayoutFileResult r = importLayout(f.settings(), f.home.db(), text);
        QVERIFY(!r.ok);
        // Exactly one error, no per-tab messages, and unchanged rows all show that nothing of the
        // file was applied.
        QCOMPARE(r.errors, QStringList {error});
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(dump(f.home.db()), rows);
    }
};

QTEST_GUILESS_MAIN(TestLayoutPages)
#include "tst_layoutpages.moc"
