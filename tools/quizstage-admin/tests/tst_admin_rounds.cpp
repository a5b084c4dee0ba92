// "rounds groups", "rounds risk", "questions reset" and the risk-band line of
// "check", in process on a test contest folder.
#include "admincommandrun.h"
#include "commandtable.h"

#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
// Each registrar fills a CommandTable with one group of commands. Declaring them here lets run()
// pass all four to runCommand.
void registerRoundCommands(CommandTable &table);
void registerContestCommands(CommandTable &table);
void registerBackOfficeCommands(CommandTable &table);
void registerPeopleCommands(CommandTable &table);
} // namespace qs::admin

namespace {

using Result = admin::test::CommandResult;

// Runs one command line through a table built from all four registrars. This lets a test mix
// "rounds", "questions", "check", "new-contest" and "people" calls on the same folder and read
// back the code, lines and err.
Result run(const QStringList &args)
{
    return admin::test::runCommand({admin::registerRoundCommands, admin::registerContestCommands,
                                    admin::registerBackOfficeCommands, admin::registerPeopleCommands},
                                   args);
}

// A contest with a group round, an empty round and three risk rounds.
class Contest : public TestHome
{
public:
    // Starts from the shipped rows. The group round's numbers and groups make "rounds groups"
    // leave out group 0 and the row numbered 9999 with group 8, and print the repeated group 2
    // only once, so the output is just 2 and 5.
    Contest()
        : TestHome(Rows::Shipped)
    {
        round(1, "选组", 2, 1);
        for (const auto &[number, group] : std::initializer_list<std::pair<int, int>> {{1, 5}, {2, 2}, {3, 0}, {4, 2}, {9999, 8}})
            question("选组", number, group);
        round(2, "空轮", 4, 1);
        round(3, "10分题", 3, 1);
        // Round 5 is inserted before round 4, yet "rounds risk" still lists 3, 4, 5. Its order
        // therefore comes from txno, not from insertion order.
        round(5, "30分题", 3, 2);
        round(4, "20分题", 3, 1.5);
        for (int n = 1; n <= 16; ++n) {
            question("10分题", n);
            question("20分题", n);
        }
        // Questions 4 and 6 of 30分题 are marked asked. They print as "-" in the risk list, and they
        // are what "questions reset" puts back.
        for (int n = 1; n <= 10; ++n)
            question("30分题", n, 0, n == 4 || n == 6);
    }
    // Writes txno and name, puts the category into lb and the ratio into jfb, and gives fz, dtsj
    // and xs the same fixed values for every round. The ratio prints back as given: 1.5 as "1.5"
    // and 2 as "2".
    void round(int txno, const char *name, int category, double ratio)
    {
        exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb, fz, dtsj, jfb, xs) VALUES (?,?,?,10,'00:30',?,'不消失')"),
             {txno, QString::fromUtf8(name), category, ratio});
    }
    void question(const char *round, int number, int group = 0, bool asked = false)
    {
        exec(QStringLiteral("INSERT INTO question (tx, stno, xz, question, haveselect) VALUES (?,?,?,'问',?)"),
             {QString::fromUtf8(round), number, group, asked ? 1 : 0});
    }
    // Counts the "-" marks on the first risk line that contains the round name. For the fixture's
    // 30分题 line "1 2 3 - 5 - 7 8 9 10" the count is 2. A round with no line gives an empty string
    // and therefore 0.
    int askedCount(const QString &round)
    {
        return run({QStringLiteral("rounds"), QStringLiteral("risk"), path()})
            .lines.filter(round)
            .value(0)
            .count(QLatin1Char('-'));
    }
};

} // namespace

class TestAdminRounds : public QObject
{
    Q_OBJECT

private slots:
    void groups_data()
    {
        QTest::addColumn<QString>("round");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("real groups only, ascending") << QStringLiteral("选组") << 0 << QStringList {"2", "5"};
        QTest::newRow("no questions") << QStringLiteral("空轮") << 0 << QStringList {};
        QTest::newRow("unknown round") << QStringLiteral("无此轮") << 1 << QStringList {};
    }
    // Each row builds a fresh Contest, so no case sees another's changes. stderr stays empty on
    // success, and on failure it must name the round that was asked for.
    void groups()
    {
        QFETCH(QString, round);
        QFETCH(int, code);
        QFETCH(QStringList, lines);
        Contest c;
        const Result r = run({QStringLiteral("rounds"), QStringLiteral("groups"), c.path(), round});
        QCOMPARE(r.code, code);
        QCOMPARE(r.lines, lines);
        QCOMPARE(r.err.isEmpty(), code == 0);
        if (code)
            QVERIFY2(r.err.contains(round), qPrintable(r.err));
    }

    // With default settings, each risk line is txno, name, ratio and then all question numbers on
    // one line, with asked questions shown as "-".
    void riskBandsFollowTheSettings()
    {
        Contest c;
        Result r = run({QStringLiteral("rounds"), QStringLiteral("risk"), c.path()});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines,
                 (QStringList {"3\t10分题\t1\t1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
                               "4\t20分题\t1.5\t1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", "5\t30分题\t2\t1 2 3 - 5 - 7 8 9 10"}));
        // One row of five tiles.
        c.setting(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TH_H"), QStringLiteral("1"));
        // With TH_H at 1 and TH_L at 5, 30分题 is cut to its first five numbers, "1 2 3 - 5".
        // Question 4 is still marked.
        c.setting(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TH_L"), QStringLiteral("5"));
        r = run({QStringLiteral("rounds"), QStringLiteral("risk"), c.path()});
        QCOMPARE(r.lines.value(2), QStringLiteral("5\t30分题\t2\t1 2 3 - 5"));
    }

    // The asked questions are 4 and 6. Resetting 6 and 7 reports "reset 1" because 7 was never
    // asked, and question 4 stays asked. Resetting with no numbers clears 4 (again 1), and a third
    // run finds nothing and reports 0.
    void resetPutsAskedQuestionsBack()
    {
        Contest c;
        Result r = run({QStringLiteral("questions"), QStringLiteral("reset"), c.path(), QStringLiteral("30分题"),
                        QStringLiteral("6"), QStringLiteral("7")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.lines, QStringList {"reset 1"});
        QCOMPARE(c.askedCount(QStringLiteral("30分题")), 1);
        r = run({QStringLiteral("questions"), QStringLiteral("reset"), c.path(), QStringLiteral("30分题")});
        QCOMPARE(r.lines, QStringList {"reset 1"});
        QCOMPARE(c.askedCount(QStringLiteral("30分题")), 0);
        r = run({QStringLiteral("questions"), QStringLiteral("reset"), c.path(), QStringLiteral("30分题")});
        QCOMPARE(r.lines, QStringList {"reset 0"});

        r = run({QStringLiteral("questions"), QStringLiteral("reset"), c.path(), QStringLiteral("无此轮")});
        QCOMPARE(r.code, 1);
        QVERIFY(r.lines.isEmpty());
        // A question number that is not a number, or a missing round, is a usage error (2). An
        // unknown round is a run-time failure (1).
        r = run({QStringLiteral("questions"), QStringLiteral("reset"), c.path(), QStringLiteral("30分题"), QStringLiteral("x")});
        QCOMPARE(r.code, 2);
        r = run({QStringLiteral("questions"), QStringLiteral("reset"), c.path()});
        QCOMPARE(r.code, 2);
    }

    void checkNamesBandsBelowTheStage_data()
    {
        QTest::addColumn<QString>("top1");
        QTest::addColumn<int>("bandLines");
        QTest::newRow("catalogue 200: two bands below") << QString() << 2;
        QTest::newRow("10: all on the stage") << QStringLiteral("10") << 0;
    }
    // Keeps only the check lines that name HJ_FXT_TH_TOP1. With the setting left alone there are
    // two, and the first names 20分题. At 10 there are none.
    void checkNamesBandsBelowTheStage()
    {
        QFETCH(QString, top1);
        QFETCH(int, bandLines);
        Contest c;
        if (!top1.isEmpty())
            c.setting(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TH_TOP1"), top1);
        const Result r = run({QStringLiteral("check"), c.path()});
        const QStringList lines = r.lines.filter(QStringLiteral("HJ_FXT_TH_TOP1"));
        QCOMPARE(lines.size(), bandLines);
        if (bandLines)
            QVERIFY2(lines.first().contains(QStringLiteral("20分题")), qPrintable(lines.first()));
    }

    // Contestants added in the back office, with no hardware ID or 0: each
    // has its final-score row, and none of them shares an ID.
    void addedContestantsPassTheCheck()
    {
        QTemporaryDir dir;
        const QString demo = dir.filePath(QStringLiteral("demo"));
        QCOMPARE(run({QStringLiteral("new-contest"), demo, QStringLiteral("--demo")}).code, 0);
        // 21 gets --base 5, 22 gets no --id, and 23 and 24 both get --id 0. None of the four may
        // produce a check line about final-score, hardware ID or FenShu.
        QCOMPARE(run({"people", "add", demo, "contestant", "21", "新队一", "--base", "5"}).code, 0);
        QCOMPARE(run({"people", "add", demo, "contestant", "22", "新队二"}).code, 0);
        QCOMPARE(run({"people", "add", demo, "contestant", "23", "新队三", "--id", "0"}).code, 0);
        QCOMPARE(run({"people", "add", demo, "contestant", "24", "新队四", "--id", "0"}).code, 0);
        const Result r = run({QStringLiteral("check"), demo});
        const QString all = r.lines.join(QLatin1Char('\n'));
        QVERIFY2(r.lines.filter(QStringLiteral("final-score")).isEmpty(), qPrintable(all));
        QVERIFY2(r.lines.filter(QStringLiteral("hardware ID")).isEmpty(), qPrintable(all));
        QVERIFY2(r.lines.filter(QStringLiteral("FenShu")).isEmpty(), qPrintable(all));
    }

    void newContestBandsFitTheStage()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("contest"));
        QCOMPARE(run({QStringLiteral("new-contest"), folder}).code, 0);
        // A plain new contest gets HJ_FXT_TH_TOP1 = 10 and a --demo one gets 35. The demo then
        // passes the check with no HJ_FXT line.
        const Settings settings {ProgramFolder(folder)};
        QCOMPARE(settings.readString(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TH_TOP1")), QStringLiteral("10"));
        const QString demo = dir.filePath(QStringLiteral("demo"));
        QCOMPARE(run({QStringLiteral("new-contest"), demo, QStringLiteral("--demo")}).code, 0);
        QCOMPARE(Settings(ProgramFolder(demo)).readString(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TH_TOP1")),
                 QStringLiteral("35"));
        const Result r = run({QStringLiteral("check"), demo});
        QVERIFY2(r.lines.filter(QStringLiteral("HJ_FXT")).isEmpty(), qPrintable(r.lines.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestAdminRounds)
#include "tst_admin_rounds.moc"
