// "clock countdown" and "clock timer": the stage clocks on simulated time,
// line by line, on a contest folder's settings.
#include "admincommandrun.h"
#include "commandtable.h"

#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
// Registers the clock command group, the only group these tests dispatch to.
void registerClockCommands(CommandTable &table);
}

namespace {

using Result = admin::test::CommandResult;

// Prefixes "clock" so each row gives only the subcommand and its arguments.
Result runClock(const QStringList &args)
{
    return admin::test::runCommand({admin::registerClockCommands}, QStringList {QStringLiteral("clock")} + args);
}

} // namespace

class TestAdminClock : public QObject
{
    Q_OBJECT

private slots:
    void countdown_data();
    void countdown();
    void invalidSetFails();
    void timer_data();
    void timer();
};

// Each row gives the countdown arguments and the lines it prints, one per simulated second. The
// warning threshold is set to 00:02 in countdown(). Example: --set 00:04 gives a start line, then
// 3 and 2, where 2 warns, then 1 with a warning and 0 with "end".
void TestAdminClock::countdown_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("down 00:04, warn 00:02") << QStringList {QStringLiteral("--set"), QStringLiteral("00:04")}
                                            << QStringList {"start 00:04", "00:03 display=3", "00:02 display=2 warn",
                                                            "00:01 display=1 warn", "00:00 display=0 end"};
    // "--at N:action" replaces the tick at second N with the action's line. The clock still reads
    // 00:03 at second 3, so no time passed while paused, and the second 暂停 resumes it.
    QTest::newRow("pause and resume restart the grid")
        << QStringList {"--set", "00:03", "--at", "1:暂停", "--at", "3:暂停"}
        << QStringList {"start 00:03",          "暂停 00:03",           "暂停 00:03",
                        "00:02 display=2 warn", "00:01 display=1 warn", "00:00 display=0 end"};
    // After 复位 the clock stands at 00:00. Pausing it there prints no further ticks, so four
    // seconds yield only three lines.
    QTest::newRow("reset then pause: stays at 00:00")
        << QStringList {"--set", "00:05", "--at", "1:复位", "--at", "2:暂停", "--seconds", "4"}
        << QStringList {"start 00:05", "复位 00:00", "暂停 00:00"};
}

// The folder is set to count down with a 00:02 warning before each row runs.
void TestAdminClock::countdown()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    TestHome home(TestHome::Rows::Shipped);
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_DJSTS"), QStringLiteral("00:02"));
    const Result r = runClock(QStringList {QStringLiteral("countdown"), home.path()} + args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.lines, expected);
}

// A --set time of 75:00 is refused before any tick, with the message alone on stderr.
void TestAdminClock::invalidSetFails()
{
    TestHome home(TestHome::Rows::Shipped);
    const Result r = runClock({QStringLiteral("countdown"), home.path(), QStringLiteral("--set"), QStringLiteral("75:00")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), QStringLiteral("时间输入无效！"));
}

// --round takes its start time from the round's dtsj value of 00:02, inserted in timer(). The
// warning comes at 00:01, and after 00:00 the time runs negative with "alarm".
void TestAdminClock::timer_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("down from the round's 00:02 into overtime")
        << QStringList {"--round", "必答题"}
        << QStringList {"start 00:02", "00:01 warn", "00:00 timeup", "-00:01 alarm", "-00:02 alarm", "-00:03 alarm"};
    // Label1 at second 4 restarts from the round's 00:02 and clears the overtime. Label4 at second
    // 6 keeps 00:01, and the next line reports "returned" at the same 00:01.
    QTest::newRow("restart after overtime clears it; Label4 returns")
        << QStringList {"--round", "必答题", "--at", "4:Label1", "--at", "6:Label4", "--seconds", "8"}
        << QStringList {"start 00:02",  "00:01 warn", "00:00 timeup", "-00:01 alarm",
                        "Label1 00:02", "00:01 warn", "Label4 00:01", "returned 00:01"};
}

// Same countdown mode as countdown(), but with a 00:01 warning and a round 必答题 whose time is
// 00:02.
void TestAdminClock::timer()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, expected);
    TestHome home(TestHome::Rows::Shipped);
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_DJSTS"), QStringLiteral("00:01"));
    QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, dtsj) VALUES (1, '必答题', '00:02')")));
    const Result r = runClock(QStringList {QStringLiteral("timer"), home.path()} + args);
    QCOMPARE(r.code, 0);
    QCOMPARE(r.lines, expected);
}

QTEST_GUILESS_MAIN(TestAdminClock)
#include "tst_admin_clock.moc"
