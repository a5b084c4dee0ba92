// "rounds list|add|set|delete|reset" and "items add|list" in process on a
// test contest folder: the same refusals as the back-office pages.
#include "admincommandrun.h"
#include "commandtable.h"

#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;
using qs::test::TestHome;

namespace qs::admin {
// Both groups go into one table so rounds and items can be driven in the same run.
void registerRoundCommands(CommandTable &table);
void registerBackOfficeCommands(CommandTable &table);
} // namespace qs::admin

namespace {

using Result = admin::test::CommandResult;

// A fresh table per call, so state carries between calls only through the folder.
Result run(const QStringList &args)
{
    return admin::test::runCommand({admin::registerRoundCommands, admin::registerBackOfficeCommands}, args);
}

} // namespace

class TestAdminRoundList : public QObject
{
    Q_OBJECT

private slots:
    // A contest prepared by script: rounds with their options, a rename and
    // a refused delete, a reset.
    void roundsByScript()
    {
        TestHome home(TestHome::Rows::Shipped);
        const QString dir = home.path();
        // A round added with only a number and a name gets the defaults shown in the first list
        // line.
        QCOMPARE(run({"rounds", "add", dir, "1", "必答题"}).code, 0);
        QCOMPARE(run({"rounds", "add", dir, "2", "评分题", "--category", "6", "--time", "02:30", "--points", "20", "--hide",
                      "不消失", "--ratio", "1.5", "--ppt", "a.ppt"})
                     .code,
                 0);
        Result r = run({"rounds", "list", dir});
        QCOMPARE(r.code, 0);
        // Fields are number, name, time, points, category, hide, ratio and ppt. The defaults are
        // 01:00, 10, 0, 消失, 1 and empty.
        QCOMPARE(r.lines, (QStringList {"1\t必答题\t01:00\t10\t0\t消失\t1\t", "2\t评分题\t02:30\t20\t6\t不消失\t1.5\ta.ppt"}));

        // A time of 61:00 and a ratio of 1.2.3 each fail with exit 1 and the page's message on
        // stderr. A --hide value other than the two the list shows is a usage error.
        r = run({"rounds", "add", dir, "3", "坏时间", "--time", "61:00"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("时间输入无效！")), qPrintable(r.err));
        r = run({"rounds", "add", dir, "3", "坏比例", "--ratio", "1.2.3"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("请输入正确的格式")));
        QCOMPARE(run({"rounds", "add", dir, "3", "x", "--hide", "也许"}).code, 2);

        // Only the given fields change; the items follow the new name.
        QCOMPARE(run({"items", "add", dir, "评分题", "--text", "甲队 <表演>"}).code, 0);
        // Only the name and points change; time, category, hide, ratio and ppt stay as they were.
        QCOMPARE(run({"rounds", "set", dir, "评分题", "--name", "综合评分", "--points", "30"}).code, 0);
        r = run({"rounds", "list", dir});
        QCOMPARE(r.lines.value(1), QStringLiteral("2\t综合评分\t02:30\t30\t6\t不消失\t1.5\ta.ppt"));
        // The item added under the old name is listed under the new one.
        QCOMPARE(run({"items", "list", dir, "综合评分"}).lines, QStringList {"1\t1"});

        // A round that still has items cannot be deleted. A round without items can, and deleting
        // it a second time fails.
        r = run({"rounds", "delete", dir, "综合评分"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("请先删除该类试题!")));
        QCOMPARE(run({"rounds", "delete", dir, "必答题"}).code, 0);
        QCOMPARE(run({"rounds", "delete", dir, "必答题"}).code, 1);
        r = run({"rounds", "reset", dir});
        QCOMPARE(r.code, 0);
        // Reset prints the number of entries it reset.
        QCOMPARE(r.lines, QStringList {"reset 1"});
    }

    // Voting items by the round's category: options as fields, one range.
    void votingItemsByScript()
    {
        TestHome home(TestHome::Rows::Shipped);
        const QString dir = home.path();
        // Category 7 makes the round take voting items. 必答题 gets the default category and accepts
        // none, so listing its items fails.
        QCOMPARE(run({"rounds", "add", dir, "1", "表决题", "--category", "7"}).code, 0);
        QCOMPARE(run({"rounds", "add", dir, "2", "必答题"}).code, 0);
        QCOMPARE(run({"items", "add", dir, "表决题", "--option", "A. 赞成", "--option", "B. 反对"}).code, 0);
        // --multi with --range 1 2 makes the second item 差额投票. The first, without them, is 投票表决.
        QCOMPARE(run({"items", "add", dir, "表决题", "--multi", "--range", "1", "2", "--option", "甲", "--option", "乙",
                      "--option", "丙"})
                     .code,
                 0);
        // A range whose start is greater than its end is refused.
        Result r = run({"items", "add", dir, "表决题", "--range", "3", "1"});
        QCOMPARE(r.code, 1);
        QVERIFY(r.err.contains(QStringLiteral("选项范围不正确！")));
        r = run({"items", "list", dir, "表决题"});
        // Each line is the item number twice, the kind, then one field per option.
        QCOMPARE(r.lines, (QStringList {"1\t1\t投票表决\tA. 赞成\tB. 反对", "2\t2\t差额投票\t甲\t乙\t丙"}));
        r = run({"items", "list", dir, "必答题"});
        QCOMPARE(r.code, 1);
        // An unknown round fails with exit 1.
        QCOMPARE(run({"items", "list", dir, "没有"}).code, 1);
    }
};

QTEST_GUILESS_MAIN(TestAdminRoundList)
#include "tst_admin_roundlist.moc"
