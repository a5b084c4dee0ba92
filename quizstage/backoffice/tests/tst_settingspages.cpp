// Layout flags, the "其他设置" password and the settings-page model, on a
// real contest database and settings file.
#include "backoffice/backofficepassword.h"
#include "backoffice/hardwarepages.h"
#include "backoffice/layoutflags.h"
#include "backoffice/settingspage.h"
#include "core/shippedrows.h"
#include "core/testsupport/testhome.h"
#include "input/buzzermodels.h"

#include <QTest>

using namespace qs;

namespace {

// Builds a five-row page in section JS_JM with one row for each control kind (choice, digits,
// colour, bold, yes/no), each row carrying its default text. The three texts after the rows are
// the success, failure and read-failure messages that the tests expect back, and the last member
// is left as an empty string.
SettingsPage samplePage()
{
    const QString s = QStringLiteral("JS_JM");
    return {QStringLiteral("计时设置"),
            {{s, QStringLiteral("JS_JM_NAME"), QStringLiteral("字体"), ControlKind::Choice, QStringLiteral("黑体"), {}},
             {s, QStringLiteral("JS_JM_SIZE"), QStringLiteral("大小"), ControlKind::Digits, QStringLiteral("72"), {}},
             {s, QStringLiteral("JS_JM_COLOR"), QStringLiteral("FC"), ControlKind::Color, QStringLiteral("$0000FBFB"), {}},
             {s, QStringLiteral("JS_JM_BOLD"), QStringLiteral("粗体"), ControlKind::Bold, QStringLiteral("粗体"), {}},
             {s, QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"), ControlKind::YesNo, QStringLiteral("1"), {}}},
            QStringLiteral("计时设置成功！"),
            QStringLiteral("计时设置失败！"),
            QStringLiteral("读取计时设置失败！"),
            QString()};
}

} // namespace

// Each private slot is one test case; a slot ending in _data supplies rows to the slot of the same
// name, and QTest runs that slot once per row.
class TestSettingsPages : public QObject
{
    Q_OBJECT

private slots:
    // Flattening the lines must give exactly the flat name list in the same order, so the lines
    // only group names and never add or drop one. The third line holds the five module flags, and
    // 15 of the 23 names belong to the back office. The module flag 计分系统 maps to a button spelled
    // 记分系统, while 表决系统 maps to a button of the same name.
    void flagLines()
    {
        QStringList all;
        for (const LayoutFlagLine &line : layoutFlagLines())
            all += line.names;
        QCOMPARE(all, layoutFlagNames());
        QCOMPARE(all.size(), 23);
        QCOMPARE(layoutFlagLines().at(2).names, (QStringList {"计时系统", "抢答系统", "计分系统", "评分系统", "表决系统"}));
        QCOMPARE(backOfficeFlagNames().size(), 15);
        QCOMPARE(buttonOfModuleFlag(QStringLiteral("计分系统")), QStringLiteral("记分系统"));
        QCOMPARE(buttonOfModuleFlag(QStringLiteral("表决系统")), QStringLiteral("表决系统"));
    }

    // A name without a row reads false and writing it adds nothing; all 23
    // are written together.
    void flagStore()
    {
        // Shipped rows give each flag its shipped value, which is why 选手设置 starts on and 环节分
        // starts off.
        test::TestHome home(test::TestHome::Rows::Shipped);
        home.open();
        const MenuFlagStore store(home.db());
        QVERIFY(store.read(QStringLiteral("选手设置")));
        QVERIFY(!store.read(QStringLiteral("环节分"))); // shipped off
        QVERIFY(!store.read(QStringLiteral("没有这行")));
        // write still reports true here, yet the read after it stays false, so a true result from
        // write does not prove that any row changed.
        QVERIFY(store.write(QStringLiteral("没有这行"), true));
        QVERIFY(!store.read(QStringLiteral("没有这行")));

        // Turns every name off in one writeAll call; the single write at the end then shows that a
        // per-name write still takes effect after the bulk write.
        QHash<QString, bool> off;
        for (const QString &name : layoutFlagNames())
            off.insert(name, false);
        QVERIFY(store.writeAll(off));
        for (const bool on : store.readAll(layoutFlagNames()))
            QVERIFY(!on);
        QVERIFY(store.write(QStringLiteral("评分系统"), true));
        QVERIFY(store.read(QStringLiteral("评分系统")));
    }

    // Rows with empty ini bytes leave the home without a settings file, so the built-in password
    // applies. A stored PASSWORD in [sysTemSet] replaces it entirely. Matching is exact: an empty
    // entry, a trailing space, or a prefix of the right password never matches, and an empty
    // stored password does not let an empty entry through.
    void password_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::newRow("default") << QByteArray() << QStringLiteral("908172") << true;
        QTest::newRow("default, wrong") << QByteArray() << QStringLiteral("908173") << false;
        QTest::newRow("empty entry") << QByteArray() << QString() << false;
        QTest::newRow("cancelled prompt reads as empty") << QByteArray("[sysTemSet]\r\nPASSWORD=\r\n") << QString() << false;
        QTest::newRow("stored") << QByteArray("[sysTemSet]\r\nPASSWORD=stage2026\r\n") << QStringLiteral("stage2026") << true;
        QTest::newRow("stored replaces the default")
            << QByteArray("[sysTemSet]\r\nPASSWORD=stage2026\r\n") << QStringLiteral("908172") << false;
        QTest::newRow("exact: no trimming of the entry")
            << QByteArray("[sysTemSet]\r\nPASSWORD=stage2026\r\n") << QStringLiteral("stage2026 ") << false;
        QTest::newRow("prefix") << QByteArray() << QStringLiteral("90817") << false;
    }
    void password()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        test::TestHome home;
        // Only non-empty bytes are written, so each default row starts with no settings file at
        // all.
        if (!ini.isEmpty())
            QVERIFY(home.writeSettings(ini));
        QCOMPARE(backOfficePasswordMatches(Settings(home.folder), typed), matches);
    }

    // Colours load the same from decimal and "$" text and save as the
    // decimal text of 0x00BBGGRR; ticks as 1/0; the whole page in one write.
    void pageRoundTrip()
    {
        test::TestHome home;
        // Only the colour (in decimal) and the countdown flag (0) are in the file; the other keys
        // are absent and load from the page defaults, so the size comes back as its default 72.
        QVERIFY(home.writeSettings("[JS_JM]\r\nJS_JM_COLOR=64507\r\nJS_JM_JSFS=0\r\n"));
        const Settings settings(home.folder);
        QHash<QString, ControlValue> values;
        QVERIFY(loadSettingsPage(settings, samplePage(), &values).ok);
        // 64507 is 0xFBFB. Read as 0x00BBGGRR, that gives red FB, green FB and blue 00, which is
        // the same colour that the default text "$0000FBFB" gives on the next line.
        QCOMPARE(values.value(QStringLiteral("JS_JM_COLOR")).color, QColor(0xFB, 0xFB, 0x00));
        QCOMPARE(controlValue(ControlKind::Color, QStringLiteral("$0000FBFB")).color, QColor(0xFB, 0xFB, 0x00));
        QCOMPARE(values.value(QStringLiteral("JS_JM_SIZE")).text, QStringLiteral("72"));
        QVERIFY(!values.value(QStringLiteral("JS_JM_JSFS")).ticked);

        // The name is given surrounding spaces that the save trims away, and a bold value of 常规 is
        // saved as "----". The untouched colour is saved back as its decimal text.
        values[QStringLiteral("JS_JM_NAME")].text = QStringLiteral("  楷体 ");
        values[QStringLiteral("JS_JM_JSFS")].ticked = true;
        values[QStringLiteral("JS_JM_BOLD")].text = QStringLiteral("常规");
        // A fresh Settings object is used for saving, and another one for reading back, so the
        // checks below see what reached the file rather than state cached in one instance.
        const PageResult saved = saveSettingsPage(Settings(home.folder), samplePage(), values);
        QVERIFY(saved.ok);
        QCOMPARE(saved.message, QStringLiteral("计时设置成功！"));
        const Settings reread(home.folder);
        QCOMPARE(reread.readRaw(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_COLOR")), QStringLiteral("64507"));
        QCOMPARE(reread.readRaw(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_NAME")), QStringLiteral("楷体"));
        QCOMPARE(reread.readRaw(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS")), QStringLiteral("1"));
        QCOMPARE(reread.readRaw(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_BOLD")), QStringLiteral("----"));
    }

    // A value the file cannot hold refuses the whole page: no key of it is
    // written, and the page's failure text is shown.
    void failedSaveWritesNothing()
    {
        test::TestHome home;
        // The file starts with size 48. The new size 96 is valid, but the new name holds a newline
        // and a section header. That refuses the whole save, so 96 is not written either and the
        // file still reads 48.
        QVERIFY(home.writeSettings("[JS_JM]\r\nJS_JM_SIZE=48\r\n"));
        QHash<QString, ControlValue> values;
        QVERIFY(loadSettingsPage(Settings(home.folder), samplePage(), &values).ok);
        values[QStringLiteral("JS_JM_SIZE")].text = QStringLiteral("96");
        values[QStringLiteral("JS_JM_NAME")].text = QStringLiteral("黑体\n[admin]");
        const PageResult saved = saveSettingsPage(Settings(home.folder), samplePage(), values);
        QVERIFY(!saved.ok);
        QCOMPARE(saved.message, QStringLiteral("计时设置失败！"));
        QCOMPARE(Settings(home.folder).readRaw(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_SIZE")), QStringLiteral("48"));
    }

    // Both pages have a clock key. A minutes or seconds part of 60 or more, or a non-digit in
    // either part, refuses the save. Values up to 59:59, including 00:00, are accepted.
    void clockCheck_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("saved");
        QTest::newRow("01:75 buzz-in") << QStringLiteral("抢答设置") << QStringLiteral("01:75") << false;
        QTest::newRow("59:59 buzz-in") << QStringLiteral("抢答设置") << QStringLiteral("59:59") << true;
        QTest::newRow("60:00 timer") << QStringLiteral("计时设置") << QStringLiteral("60:00") << false;
        QTest::newRow("letters") << QStringLiteral("计时设置") << QStringLiteral("0a:10") << false;
        QTest::newRow("00:00") << QStringLiteral("计时设置") << QStringLiteral("00:00") << true;
    }
    // A time of 60 or more refuses the whole page and resets the field.
    void clockCheck()
    {
        QFETCH(QString, page);
        QFETCH(QString, time);
        QFETCH(bool, saved);
        test::TestHome home;
        // Dereferences the lookup without a check, since both page names in the data rows are
        // expected to exist.
        const SettingsPage p = *settingsPageNamed(page);
        QHash<QString, ControlValue> values;
        QVERIFY(loadSettingsPage(Settings(home.folder), p, &values).ok);
        values[p.clockKey].text = time;
        // Also changing the page's last row means a refusal has to hold back a second key as well,
        // not only the time.
        values[p.rows.last().key].text = QStringLiteral("x"); // any other change
        const PageResult result = saveSettingsPage(Settings(home.folder), p, values);
        QCOMPARE(result.ok, saved);
        if (saved) {
            QCOMPARE(result.message, p.savedText);
            QCOMPARE(Settings(home.folder).readRaw(p.rows.first().section, p.clockKey), time);
        } else {
            QCOMPARE(result.message, QStringLiteral("时间输入无效！"));
            // On refusal, saveSettingsPage writes 00:15 back into the caller's map, so the form
            // shows the reset value.
            QCOMPARE(values.value(p.clockKey).text, QStringLiteral("00:15"));
            // The fresh home had no settings file, and none exists afterwards, so a refused page
            // writes nothing at all.
            QVERIFY(!QFile::exists(Settings(home.folder).path()));
        }
    }

    void hardwarePage()
    {
        // The master id field is enabled for 3 but not for 2. Keypad ports are shown for the
        // KTB-70 voting model but not for the KTB-50 buzz-in model, and six models are offered in
        // all.
        QVERIFY(masterIdEnabled(QStringLiteral("3")));
        QVERIFY(!masterIdEnabled(QStringLiteral("2")));
        QCOMPARE(hardwareModels().size(), 6);
        QVERIFY(keypadPortsShown(QStringLiteral("KTB-70表决器")));
        QVERIFY(!keypadPortsShown(QStringLiteral("KTB-50型抢答器")));
        // Absent keys read as the stage reads them: one default per key, and
        // the voting model one the model table knows.
        test::TestHome home;
        QHash<QString, ControlValue> values;
        QVERIFY(loadSettingsPage(Settings(home.folder), hardwareSettingsPage(), &values).ok);
        for (const char *key : {"QDQ_XH", "QDQ_COM"})
            QCOMPARE(values.value(QString::fromLatin1(key)).text,
                     Settings::catalogueDefault(QStringLiteral("QDQ"), QString::fromLatin1(key)));
        // The voting keys take their defaults from catalogue section TP, while the buzzer keys use
        // section QDQ.
        for (const char *key : {"TPQ_Com", "TPQ_XH"})
            QCOMPARE(values.value(QString::fromLatin1(key)).text,
                     Settings::catalogueDefault(QStringLiteral("TP"), QString::fromLatin1(key)));
        // Pins the actual defaults: the voting model defaults to the KTB-50 model and the buzzer
        // port to COM1. Both default models must also be entries in the model list.
        QCOMPARE(values.value(QStringLiteral("TPQ_XH")).text, model::ktb50());
        QCOMPARE(values.value(QStringLiteral("QDQ_COM")).text, QStringLiteral("COM1"));
        QVERIFY(hardwareModels().contains(values.value(QStringLiteral("QDQ_XH")).text));
        QVERIFY(hardwareModels().contains(values.value(QStringLiteral("TPQ_XH")).text));
    }

    // A new port is appended after a comma unless it is already listed. The match is on the whole
    // name and ignores case, so COM1 is added beside COM10, but com1 is not added beside Com1. An
    // empty list takes the port alone, and an empty port changes nothing.
    void portAdding_data()
    {
        QTest::addColumn<QString>("ports");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("result");
        QTest::newRow("same") << QStringLiteral("COM3") << QStringLiteral("COM3") << QStringLiteral("COM3");
        QTest::newRow("another") << QStringLiteral("COM3") << QStringLiteral("COM4") << QStringLiteral("COM3,COM4");
        QTest::newRow("COM1 beside COM10") << QStringLiteral("COM10") << QStringLiteral("COM1") << QStringLiteral("COM10,COM1");
        QTest::newRow("case") << QStringLiteral("Com1,COM3") << QStringLiteral("com1") << QStringLiteral("Com1,COM3");
        QTest::newRow("first") << QString() << QStringLiteral("COM2") << QStringLiteral("COM2");
        QTest::newRow("nothing chosen") << QStringLiteral("COM2") << QString() << QStringLiteral("COM2");
    }
    void portAdding()
    {
        QFETCH(QString, ports);
        QFETCH(QString, port);
        QFETCH(QString, result);
        QCOMPARE(withPortAdded(ports, port), result);
    }

    // Only ASCII 0 to 9 survive, in their original order and with leading zeros kept. Signs,
    // points, spaces, letters and full-width digits are all dropped.
    void digitFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << QStringLiteral("0123") << QStringLiteral("0123");
        QTest::newRow("letter") << QStringLiteral("12a") << QStringLiteral("12");
        QTest::newRow("sign and point") << QStringLiteral("-1.5") << QStringLiteral("15");
        QTest::newRow("full-width digits") << QStringLiteral("１２") << QString();
        QTest::newRow("pasted with spaces") << QStringLiteral(" 4 0 ") << QStringLiteral("40");
    }
    void digitFields()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(digitsOnly(typed), kept);
    }
};

QTEST_MAIN(TestSettingsPages)
#include "tst_settingspages.moc"
