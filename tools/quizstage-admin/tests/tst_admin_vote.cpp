// "vote": tally, details, storing and exports of the voting round on a demo
// contest folder, and the keypad roll call on real pseudo-terminals played
// by handsim.
#include "admincommandrun.h"
#include "commandtable.h"

#include "core/testsupport/testhome.h"
#include "input/padlibrary.h"

#include <QProcess>
#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
// Declared here so runCommand can register only the vote commands.
void registerVoteCommands(CommandTable &table);
}

namespace {

using Result = admin::test::CommandResult;

// Prepends "vote" and runs the command in this process, with only the vote commands registered.
// The result holds the exit code, the output lines and the error text.
Result runVote(const QStringList &args)
{
    return admin::test::runCommand({admin::registerVoteCommands}, QStringList {QStringLiteral("vote")} + args);
}

// The voting round of the demo contest, used by every test.
const QString kRound = QStringLiteral("观众表决");

QString programDir() { return qEnvironmentVariable("QS_PROGRAM_DIR"); }

} // namespace

class TestAdminVote : public QObject
{
    Q_OBJECT

private slots:
    // Points the keypad library lookup at the program folder before any test runs.
    void initTestCase() { setPadLibDirectory(programDir()); }
    void savesAndShowsTallyDetailAndVoters();
    void refusesUnknownItemsGroupsAndFiles_data();
    void refusesUnknownItemsGroupsAndFiles();
    void exportsWorkbooks();
    void audienceChartAndStore();
    void collectCountsAStormOnTwoReceivers();
};

void TestAdminVote::savesAndShowsTallyDetailAndVoters()
{
    TestHome home(TestHome::Rows::Demo);
    // Four voters give answers and voter 5 gives an empty one, so four ballots are stored. The
    // tally counts A for voters 1 and 2 and B for voter 3, so the AB ballot of voter 4 is not
    // counted there.
    Result r = runVote({"save", home.path(), kRound, "1", "1=A", "2=A", "3=B", "4=AB", "5="});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.lines, (QStringList {"A.赞成\t2", "B.反对\t1", "C.弃权\t0", "stored\t4"}));

    QCOMPARE(runVote({"tally", home.path(), kRound, "1"}).lines, (QStringList {"A.赞成\t2", "B.反对\t1", "C.弃权\t0"}));
    // detail counts every letter of a ballot. Voter 4's AB adds to both A and B: A is 3 (voters 1,
    // 2, 4) and B is 2 (voters 3, 4).
    QCOMPARE(runVote({"detail", home.path(), kRound, "1"}).lines,
             (QStringList {"A.赞成\t3\t赵磊  钱芳  周敏", "B.反对\t2\t孙伟  周敏", "C.弃权\t0\t"}));
    r = runVote({"voters", home.path(), kRound, "1"});
    QCOMPARE(r.lines.size(), 1 + 20);
    QCOMPARE(r.lines.at(0), QStringLiteral("编号\t姓名\t结果"));
    QCOMPARE(r.lines.at(4), QStringLiteral("4\t周敏\tAB"));
    QCOMPARE(r.lines.at(5), QStringLiteral("5\t吴涛\t"));
}

void TestAdminVote::refusesUnknownItemsGroupsAndFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // "DIR" in the arguments stands for the test folder.
    QTest::newRow("unknown item") << QStringList {"save", "DIR", kRound, "9", "1=A"} << QStringLiteral("no voting item 9");
    QTest::newRow("unknown round") << QStringList {"tally", "DIR", "无此环节", "1"} << QStringLiteral("no voting item 1");
    QTest::newRow("unknown group") << QStringList {"audience-store", "DIR", "99", kRound} << QStringLiteral("no group 99");
    QTest::newRow("unwritable file") << QStringList {"export", "DIR", kRound, "1", "--voters", "DIR/missing/x.xlsx"}
                                     << QStringLiteral("无法写入文件");
}

void TestAdminVote::refusesUnknownItemsGroupsAndFiles()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    TestHome home(TestHome::Rows::Demo);
    home.open();
    const QStringList before = {QString::number(home.dm->db().isOpen())};
    QSqlQuery q(home.db());
    // The first eight columns of every row of the three vote tables, in rowid order. If a refused
    // command changed any stored value, the snapshots differ.
    auto snapshot = [&] {
        QStringList rows;
        for (const char *table : {"TP_BSXM", "gz", "XS_BSXM"}) {
            q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
            while (q.next())
                for (int i = 0; i < 8; ++i)
                    rows << q.value(i).toString();
        }
        return rows;
    };
    const QStringList was = snapshot();
    for (QString &a : args)
        a.replace(QStringLiteral("DIR"), home.path());
    const Result r = runVote(args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.lines.isEmpty());
    QCOMPARE(snapshot(), was);
    // The failed export must not have created the missing folder on the way.
    QVERIFY(!QFile::exists(home.path() + QStringLiteral("/missing")));
}

void TestAdminVote::exportsWorkbooks()
{
    TestHome home(TestHome::Rows::Demo);
    QCOMPARE(runVote({"save", home.path(), kRound, "1", "1=A", "2=B"}).code, 0);
    const QString options = home.path() + QStringLiteral("/options.xlsx");
    const QString voters = home.path() + QStringLiteral("/voters.xlsx");
    QCOMPARE(runVote({"export", home.path(), kRound, "1", "--options", options}).code, 0);
    QCOMPARE(runVote({"export", home.path(), kRound, "1", "--voters", voters}).code, 0);
    for (const QString &file : {options, voters}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), QByteArray("PK")); // a zip: an .xlsx workbook
    }
    // "--options" is directly followed by another flag, so it has no file name. The command line
    // is rejected as usage, exit 2.
    QCOMPARE(runVote({"export", home.path(), kRound, "1", "--options", "--voters", voters}).code, 2);
}

void TestAdminVote::audienceChartAndStore()
{
    TestHome home(TestHome::Rows::Demo);
    // Voters 1 to 3 answer " A " with spaces around it, and voter 4 answers B.
    home.exec(QStringLiteral("UPDATE gz SET TP = ' A ' WHERE bh <= 3"));
    home.exec(QStringLiteral("UPDATE gz SET TP = 'B' WHERE bh = 4"));
    // The chart counts " A " as A, so A has 3, B has 1, and the options nobody chose have 0.
    QCOMPARE(runVote({"audience-chart", home.path()}).lines,
             (QStringList {"A.非常满意\t3", "B.满意\t1", "C.一般\t0", "D.不满意\t0"}));
    const Result r = runVote({"audience-store", home.path(), "2", kRound});
    QCOMPARE(r.code, 0);
    home.open();
    QSqlQuery q(home.db());
    // The stored row has no GZBH. Its columns "1" and "4" hold voter 1's and voter 4's answers as
    // given, spaces kept, and bh1 is group 2.
    QVERIFY(q.exec(QStringLiteral("SELECT \"1\", \"4\", bh1 FROM TP_BSXM WHERE GZBH IS NULL")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral(" A "));
    QCOMPARE(q.value(1).toString(), QStringLiteral("B"));
    QCOMPARE(q.value(2).toInt(), 2);
}

void TestAdminVote::collectCountsAStormOnTwoReceivers()
{
    TestHome home(TestHome::Rows::Demo);
    // 999 keypads: as many as a frame numbers.
    home.exec(QStringLiteral("DELETE FROM gz"));
    // Replaces the demo voters with numbers 1 to 999. Each has ComID equal to its number and an
    // empty answer.
    home.exec(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 999) "
                             "INSERT INTO gz (bh, name, ComID, TP) SELECT k, 'v' || k, k, '' FROM n"));
    const QString script = home.file(QStringLiteral("storm.txt"), "wait 1500\nkeypad storm 1 999 cycle 1000\nwait 3000\n");
    QProcess sim;
    // handsim plays keypads on two receiver ports and follows the script. The script's first wait
    // comes before the storm starts.
    sim.start(programDir() + QStringLiteral("/handsim"),
              {"--home", home.path(), "--port", "COM5,COM6", "--mode", "keypad", "--script", script});
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(5000));
    // Collection starts only once handsim reports that its first port is ready.
    QVERIFY(sim.readLine().startsWith("ready COM5"));

    // Listens on both ports until 999 ballots arrive, or for at most 20 seconds.
    const Result r = runVote({"collect", home.path(), kRound, "1", "--ports", "COM5,COM6", "--count", "999", "--seconds", "20"});
    sim.waitForFinished(10000);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The cycle A, B, C, D, AB, AC, none over 999 keypads: 143 each of A…AC.
    QCOMPARE(r.lines, (QStringList {"listening\tCOM5\tCOM6", "A.赞成\t143", "B.反对\t143", "C.弃权\t143", "ballots\t999"}));
    // The tally read afterwards equals the three option lines, which shows collect stored what it
    // counted.
    QCOMPARE(runVote({"tally", home.path(), kRound, "1"}).lines, r.lines.mid(1, 3));
}

QTEST_GUILESS_MAIN(TestAdminVote)
#include "tst_admin_vote.moc"
