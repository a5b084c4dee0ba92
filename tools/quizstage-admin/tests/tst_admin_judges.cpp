// "judges …": the judges' panel of a contest folder from the command line,
// in process on the demo contest; "judges listen" as a process, fed by
// handsim over UDP on loopback and through a pseudo-terminal.
#include "admincommandrun.h"
#include "commandtable.h"

#include "core/testsupport/testhome.h"

#include <QProcess>
#include <QTest>
#include <QUdpSocket>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
// Registers the judges command group, used in process here. The listen tests run the built binary
// instead.
void registerJudgesCommands(CommandTable &table);
}

namespace {

using Result = admin::test::CommandResult;

// Prefixes "judges" to every in-process call.
Result judges(const QStringList &args)
{
    return admin::test::runCommand({admin::registerJudgesCommands}, QStringList {QStringLiteral("judges")} + args);
}

// The path of a built program under the folder named by QS_PROGRAM_DIR.
QString tool(const QString &name) { return qEnvironmentVariable("QS_PROGRAM_DIR") + QLatin1Char('/') + name; }

// Reads lines of a running process until one starts with `prefix`.
bool waitForLine(QProcess &p, const QString &prefix, QStringList *seen, int timeoutMs = 10000)
{
    // One deadline covers the whole wait, not each read.
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // All complete lines are drained before the state check, so lines a process wrote just
        // before exiting are still seen.
        while (p.canReadLine()) {
            const QString line = QString::fromUtf8(p.readLine()).trimmed();
            // Every line read is recorded, the matching one last, so callers can inspect
            // seen.last().
            if (seen)
                *seen << line;
            if (line.startsWith(prefix))
                return true;
        }
        // Once the process has exited and no full line remains, the wait ends at once instead of
        // running out the deadline.
        if (p.state() == QProcess::NotRunning && !p.canReadLine())
            return false;
        // Each wait lasts between 1 and 200 ms, so the loop keeps rechecking the process state and
        // the deadline.
        p.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(200, deadline.remainingTime()))));
    }
    return false;
}

// Binding port 0 lets the system pick a free port. The socket is released on return, so the
// caller's process can bind the same port.
quint16 freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}

} // namespace

// Runs the judges' panel on the demo contest, in process and as a running listener.
class TestAdminJudges : public QObject
{
    Q_OBJECT

private slots:
    void listShowsEveryJudge();
    void enteredScoresMakeTheResult_data();
    void enteredScoresMakeTheResult();
    void averageIsStoredAndSheetShowsIt();
    void tooFewJudges();
    void unknownKeypadAndRefusedValueFail_data();
    void unknownKeypadAndRefusedValueFail();
    void listenTakesUdpDigits();
    void listenTakesKeypadRecords();
};

void TestAdminJudges::listShowsEveryJudge()
{
    // The demo rows hold 5 judges. The first uses keypad 101.
    TestHome home(TestHome::Rows::Demo);
    const Result r = judges({QStringLiteral("list"), home.path()});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.lines.size(), 5);
    QCOMPARE(r.lines.first(), QStringLiteral("1\t张建国\t101\t0.000\t"));
}

// The caption selects the result. Highest and lowest print the caption and the value. Average and
// total also print the contestant, the team, the item and a two-decimal value.
void TestAdminJudges::enteredScoresMakeTheResult_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("highest") << QStringLiteral("最高分") << QStringList {"最高分", "9.500"};
    QTest::newRow("lowest") << QStringLiteral("最低分") << QStringList {"最低分", "7.000"};
    // With QLT = 1 both expected values match dropping the 9.5 and the 7.0. The rest sum to 9.0 +
    // 8.8 + 8.0 = 25.8, which gives an average of 8.60, while the highest and lowest use all five
    // scores.
    QTest::newRow("average") << QStringLiteral("平均分") << QStringList {"2号", "蓝天卫士队", "才艺展示", "评委平均分", "8.60"};
    QTest::newRow("total") << QStringLiteral("总分") << QStringList {"2号", "蓝天卫士队", "才艺展示", "评委总分", "25.80"};
}

void TestAdminJudges::enteredScoresMakeTheResult()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, expected);
    TestHome home(TestHome::Rows::Demo);
    QVERIFY(home.exec(QStringLiteral("UPDATE admin SET QLT = 1, LOW = 0, HIGH = 10")));
    // Keypads 101 to 105 belong to judges 1 to 5 in turn.
    const QStringList scores {"9.5", "9.0", "8.8", "8.0", "7.0"};
    for (int i = 0; i < scores.size(); ++i) {
        // Each entry echoes the judge number and the score with three decimals, so "9" prints as
        // 9.000.
        const Result e = judges({QStringLiteral("enter"), home.path(), QStringLiteral("2"), QString::number(101 + i), scores[i]});
        QCOMPARE(e.code, 0);
        QCOMPARE(e.lines,
                 QStringList {QStringLiteral("judge\t%1\t%2").arg(i + 1).arg(QString::number(scores[i].toDouble(), 'f', 3))});
    }
    const Result r = judges({QStringLiteral("result"), home.path(), QStringLiteral("2"), QStringLiteral("才艺展示"), caption});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.lines, expected);
}

void TestAdminJudges::averageIsStoredAndSheetShowsIt()
{
    TestHome home(TestHome::Rows::Demo);
    // With QLT = 0 all three scores of 9 count, so the average stored for the item is 9.00.
    QVERIFY(home.exec(QStringLiteral("UPDATE admin SET QLT = 0")));
    for (int k = 101; k <= 103; ++k)
        QCOMPARE(
            judges({QStringLiteral("enter"), home.path(), QStringLiteral("3"), QString::number(k), QStringLiteral("9")}).code, 0);
    QCOMPARE(
        judges({QStringLiteral("result"), home.path(), QStringLiteral("3"), QStringLiteral("才艺展示"), QStringLiteral("平均分")})
            .code,
        0);
    // The sheet starts with the contestant number and team, lists each item's stored score, and
    // ends with the final score.
    const Result s = judges({QStringLiteral("sheet"), home.path(), QStringLiteral("3")});
    QCOMPARE(s.code, 0);
    QCOMPARE(s.lines.first(), QStringLiteral("3\t绿洲先锋队"));
    QVERIFY2(s.lines.contains(QStringLiteral("才艺展示\t9.00")), qPrintable(s.lines.join('|')));
    QCOMPARE(s.lines.last(), QStringLiteral("最后得分\t9.00"));
}

void TestAdminJudges::tooFewJudges()
{
    TestHome home(TestHome::Rows::Demo);
    // With QLT = 2, four entries are not enough. The result refuses on stdout with exit 1, and the
    // sheet's final score stays 0.00.
    QVERIFY(home.exec(QStringLiteral("UPDATE admin SET QLT = 2")));
    for (int k = 101; k <= 104; ++k)
        judges({QStringLiteral("enter"), home.path(), QStringLiteral("1"), QString::number(k), QStringLiteral("8")});
    const Result r = judges(
        {QStringLiteral("result"), home.path(), QStringLiteral("1"), QStringLiteral("才艺展示"), QStringLiteral("平均分")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.lines, QStringList {QStringLiteral("评委打分人数不够！")});
    // Nothing was stored.
    QCOMPARE(judges({QStringLiteral("sheet"), home.path(), QStringLiteral("1")}).lines.last(), QStringLiteral("最后得分\t0.00"));
}

// Both refusals come from "enter", with the message alone on stderr. The range in the message
// comes from the LOW and HIGH set on admin.
void TestAdminJudges::unknownKeypadAndRefusedValueFail_data()
{
    QTest::addColumn<QString>("keypad");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown keypad") << "199"
                                    << "8"
                                    << "unknown keypad 199";
    QTest::newRow("above HIGH") << "101"
                                << "10.5"
                                << "评分超出范围（0～10）：10.5";
}

void TestAdminJudges::unknownKeypadAndRefusedValueFail()
{
    QFETCH(QString, keypad);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TestHome home(TestHome::Rows::Demo);
    QVERIFY(home.exec(QStringLiteral("UPDATE admin SET LOW = 0, HIGH = 10")));
    const Result r = judges({QStringLiteral("enter"), home.path(), QStringLiteral("1"), keypad, value});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), message);
}

void TestAdminJudges::listenTakesUdpDigits()
{
    TestHome home(TestHome::Rows::Demo);
    // Runs listen as a separate process on a free UDP port, limited to 4 lines and at most 60
    // seconds.
    const quint16 port = freeUdpPort();
    QProcess listen;
    listen.start(tool("quizstage-admin"),
                 {"judges", "listen", home.path(), "1", "--udp", QString::number(port), "--count", "4", "--seconds", "60"});
    QStringList seen;
    // handsim starts only after "listening" is printed, so no datagram is sent before listen has
    // bound the port.
    QVERIFY2(waitForLine(listen, QStringLiteral("listening"), &seen), qPrintable(listen.readAllStandardError()));
    QCOMPARE(seen.last(), QStringLiteral("listening\tudp\t%1").arg(port));

    QProcess sim;
    sim.start(tool("handsim"), {"--udp-port", QString::number(port)});
    QVERIFY(sim.waitForStarted());
    // The announce is ignored, the repeated 9.5 from keypad 101 is reported as a duplicate, and
    // keypad 102 becomes judge 2.
    sim.write("udp judge-announce 103\nudp judge 101 9.5\nudp judge 101 9.5\nudp judge 102 8\nquit\n");
    QVERIFY(sim.waitForFinished(10000));
    // listen ends by itself after the four lines, with exit code 0.
    QVERIFY(listen.waitForFinished(20000));
    const QStringList lines = QString::fromUtf8(listen.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(
        lines,
        (QStringList {"ignored\tannounce 103", "judge\t1\t9.500", "ignored\tduplicate 9.5 from keypad 101", "judge\t2\t8.000"}));
    QCOMPARE(listen.exitCode(), 0);
}

void TestAdminJudges::listenTakesKeypadRecords()
{
    const QString lib = tool("libpadlinkd.so");
    // Skipped when the keypad library is not in the program folder.
    if (!QFile::exists(lib))
        QSKIP("the keypad library is not built");
    TestHome home(TestHome::Rows::Demo);
    QVERIFY(home.exec(QStringLiteral("UPDATE admin SET LOW = 0, HIGH = 10")));
    QDir(home.path()).mkpath(QStringLiteral("ports"));
    QProcess sim;
    // handsim runs in keypad mode on COM7 inside the contest folder. It must print "ready" before
    // listen opens that port.
    sim.start(tool("handsim"), {"--home", home.path(), "--port", "COM7", "--mode", "keypad"});
    QStringList simSeen;
    QVERIFY2(waitForLine(sim, QStringLiteral("ready"), &simSeen), qPrintable(sim.readAllStandardError()));

    QProcess listen;
    listen.start(tool("quizstage-admin"),
                 {"judges", "listen", home.path(), "2", "--keypad", "COM7", "--count", "3", "--seconds", "60"});
    QStringList seen;
    QVERIFY2(waitForLine(listen, QStringLiteral("listening"), &seen), qPrintable(listen.readAllStandardError()));
    QCOMPARE(seen.last(), QStringLiteral("listening\tkeypad\tCOM7"));
    // The 9.25 from keypad 104 is recorded for judge 4, and the status record prints as a text
    // line. The 12, above HIGH = 10, is reported as ignored on stdout instead of failing the run.
    sim.write("keypad score 104 9.25\nkeypad status 104 1\nkeypad score 105 12\n");
    QVERIFY(sim.waitForBytesWritten(5000));
    // listen finishes after its three lines while handsim is still running, so "quit" goes to
    // handsim only afterwards.
    QVERIFY(listen.waitForFinished(20000));
    sim.write("quit\n");
    sim.waitForFinished(5000);
    const QStringList lines = QString::fromUtf8(listen.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(
        lines,
        (QStringList {"judge\t4\t9.250", "终端=104,设置评分器的最小值与最大值状态=1", "ignored\t评分超出范围（0～10）：12"}));
}

QTEST_GUILESS_MAIN(TestAdminJudges)
#include "tst_admin_judges.moc"
