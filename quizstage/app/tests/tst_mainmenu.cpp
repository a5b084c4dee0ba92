// CaoZuo: the checks before a screen opens, the launcher's screen codes and
// the auxiliary pages. (The score displays' passes are tested beside them.)
#include "core/clock/scheduler.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/launcher.h"
#include "input/handsethub.h"
#include "input/serialframes.h"
#include "input/seriallink.h"
#include "mainmenu.h"
#include "scoring/displays/scoredisplay.h"
#include "screens.h"

#include <QSignalSpy>

using namespace qs;
using TestHome = qs::test::StageHome;

namespace {

// Registers recording openers for every entry the menu can open.
struct Openings
{
    explicit Openings(ScreenLauncher &launcher)
    {
        // For each code, command name and page kind the tests expect, an opener is registered that
        // only appends a line to log. A code writes "code N data|mode|key", a command writes its
        // key, and a page writes its kind, key and file name.
        for (int code : {2, 5, 7, 10, 11, 12, 13, 23, 24, 25, 26})
            launcher.registerCode(*screenCodeFrom(code), [this, code](StageContext &, const LaunchArgs &a) {
                log << QStringLiteral("code %1 %2|%3|%4").arg(code).arg(a.data, a.mode, a.key);
            });
        for (const char *name : {"环节", "抢答器", "排名", "分数", "颁奖", "计时", "抽签", "后台"})
            launcher.registerCommand(QString::fromUtf8(name), [this](StageContext &, const LaunchArgs &a) { log << a.key; });
        for (const char *kind : {"Flash", "视频", "PPT", "图文"})
            launcher.registerPage(QString::fromUtf8(kind), [this, kind](StageContext &, const LaunchArgs &a) {
                // Only the file name is kept, so the log does not depend on the folder's path.
                log << QStringLiteral("page %1 %2 %3").arg(QString::fromUtf8(kind), a.key, QFileInfo(a.data).fileName());
            });
    }
    QStringList log;
};

// The FNames used here begin with two digits, which the launcher reads as a screen code: 07选手介绍
// opens code 7, while XX其他 gives -1.
void addModule(TestHome &home, const QString &name, const QString &fname)
{
    home.exec(QStringLiteral("INSERT INTO FName (GNMK, FName) VALUES (?, ?)"), {name, fname});
}

} // namespace

class TestMainMenu : public QObject
{
    Q_OBJECT

private slots:
    void roundNeededForScoringAndVoting_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("module");
        QTest::newRow("评分") << QStringLiteral("评分") << 6 << QStringLiteral("演唱比赛");
        QTest::newRow("表决") << QStringLiteral("表决") << 7 << QStringLiteral("观众投票");
    }
    void roundNeededForScoringAndVoting()
    {
        QFETCH(QString, name);
        QFETCH(int, category);
        QFETCH(QString, module);
        TestHome home;
        addModule(home, QStringLiteral("演唱比赛"), QStringLiteral("10演唱比赛"));
        addModule(home, QStringLiteral("观众投票"), QStringLiteral("23观众投票"));
        // A round of category 0 does not count, so both entries still refuse with the 提示 message
        // and open nothing.
        home.exec(QStringLiteral("INSERT INTO sttx (sttx, lb) VALUES ('抢答题', 0)"));
        home.open();
        Openings openings(home.context->launcher);
        MainMenuCommands commands(*home.context);

        commands.CaoZuo(name);
        QVERIFY(openings.log.isEmpty());
        QCOMPARE(home.dialogs.messages.size(), size_t(1));
        QCOMPARE(home.dialogs.messages.front().text, QStringLiteral("请添加环节后再进行此操作!"));
        QCOMPARE(home.dialogs.messages.front().title, QStringLiteral("提示"));

        home.exec(QStringLiteral("INSERT INTO sttx (sttx, lb) VALUES ('第二轮', ?)"), {category});
        commands.CaoZuo(name);
        // The found round's category is kept as text in CurrentRound.
        QCOMPARE(home.dm->CurrentRound.Category, QString::number(category));
        // Category 6 opens code 10 with the key 演唱比赛, and category 7 opens code 23 with 观众投票. Data
        // and mode are empty, hence "||".
        QCOMPARE(openings.log, QStringList {QStringLiteral("code %1 ||%2").arg(category == 6 ? 10 : 23).arg(module)});
        QCOMPARE(home.dm->CurrentFunction.GNMK, module);
    }

    void noTeams_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("排名") << QStringLiteral("排名");
        QTest::newRow("分数") << QStringLiteral("分数");
        QTest::newRow("环节分") << QStringLiteral("环节分");
    }
    void noTeams()
    {
        QFETCH(QString, name);
        TestHome home;
        // 环节分 opens through this module's code 13, while 排名 and 分数 go through commands.
        addModule(home, QStringLiteral("成绩"), QStringLiteral("13成绩"));
        home.open();
        Openings openings(home.context->launcher);
        MainMenuCommands commands(*home.context);
        commands.CaoZuo(name);
        QVERIFY(openings.log.isEmpty());
        QVERIFY(home.dialogs.said(QStringLiteral("目前没有参赛队伍")));

        home.dialogs.messages.clear();
        // With one team and one XS_BSXM row all three open. 环节分 logs code 13 with mode "1" and key
        // 成绩, and the others log their own names.
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname) VALUES (1, 1, '第一组')"));
        home.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, lb) VALUES (1, '最后得分', 0)"));
        commands.CaoZuo(name);
        QVERIFY(home.dialogs.messages.empty());
        QCOMPARE(openings.log, QStringList {name == QStringLiteral("环节分") ? QStringLiteral("code 13 |1|成绩") : name});
    }

    // A main-menu entry naming a function module of its own (a sub-menu)
    // opens it; a built-in name or an unknown one does not.
    void functionModuleOnTheMainMenu()
    {
        TestHome home;
        addModule(home, QStringLiteral("功能菜单"), QStringLiteral("02功能菜单"));
        home.open();
        Openings openings(home.context->launcher);
        MainMenuCommands commands(*home.context);
        commands.CaoZuo(QStringLiteral("功能菜单"));
        // The unknown name has no FName row, so it logs nothing.
        commands.CaoZuo(QStringLiteral("没有的菜单"));
        QCOMPARE(openings.log, QStringList {QStringLiteral("code 2 ||功能菜单")});
    }

    void builtInFunctions()
    {
        TestHome home;
        addModule(home, QStringLiteral("选手"), QStringLiteral("07选手介绍"));
        addModule(home, QStringLiteral("评委"), QStringLiteral("05评委介绍"));
        home.open();
        Openings openings(home.context->launcher);
        MainMenuCommands commands(*home.context);
        // Each opened screen is wrapped by one beforeScreen and one afterScreen call. Seven
        // entries open here, so seven of each.
        int paused = 0, resumed = 0;
        commands.beforeScreen = [&paused] { ++paused; };
        commands.afterScreen = [&resumed] { ++resumed; };

        // ScreenMode is set to something else first, to show that 环节 resets it to "NOT" and 抢答器
        // sets it to its own name.
        home.dm->CurrentRound.ScreenMode = QStringLiteral("PPT");
        commands.CaoZuo(QStringLiteral("环节"));
        QCOMPARE(home.dm->CurrentRound.ScreenMode, QStringLiteral("NOT"));
        commands.CaoZuo(QStringLiteral("抢答器"));
        QCOMPARE(home.dm->CurrentRound.ScreenMode, QStringLiteral("抢答器"));
        // 选手 and 评委 open through their modules' codes 7 and 5. The other three go through
        // commands.
        for (const char *name : {"颁奖", "计时", "抽签", "选手", "评委"})
            commands.CaoZuo(QString::fromUtf8(name));
        QCOMPARE(openings.log,
                 (QStringList {QStringLiteral("环节"), QStringLiteral("抢答器"), QStringLiteral("颁奖"), QStringLiteral("计时"),
                               QStringLiteral("抽签"), QStringLiteral("code 7 ||选手"), QStringLiteral("code 5 ||评委")}));
        QCOMPARE(paused, 7);
        QCOMPARE(resumed, 7);
        QVERIFY(home.dialogs.messages.empty());
    }

    void unregisteredScreensOpenNothing()
    {
        // No Openings here. With nothing registered, no entry opens anything, not even 退出 or an
        // unknown name, and neither a message nor a presenter screen appears.
        TestHome home;
        addModule(home, QStringLiteral("选手"), QStringLiteral("07选手介绍"));
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname) VALUES (1, 1, '第一组')"));
        home.open();
        MainMenuCommands commands(*home.context);
        for (const char *name : {"环节", "抢答器", "排名", "分数", "颁奖", "计时", "抽签", "选手", "后台", "退出", "未知"})
            commands.CaoZuo(QString::fromUtf8(name));
        QVERIFY(home.dialogs.messages.empty());
        QVERIFY(home.presenter.shown.isEmpty());
    }

    void screenCodes_data()
    {
        QTest::addColumn<QString>("fname");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("opens");
        QTest::newRow("07") << QStringLiteral("07选手介绍") << 7 << true;
        QTest::newRow("99 opens nothing") << QStringLiteral("99其他") << 99 << false;
        QTest::newRow("no number") << QStringLiteral("XX其他") << -1 << false;
        // A null fname adds no module row at all and gives -1, just like a name without digits.
        QTest::newRow("no row") << QString() << -1 << false;
    }
    void screenCodes()
    {
        QFETCH(QString, fname);
        QFETCH(int, code);
        QFETCH(bool, opens);
        TestHome home;
        if (!fname.isNull())
            addModule(home, QStringLiteral("模块"), fname);
        home.open();
        Openings openings(home.context->launcher);
        // OpenFunction returns the code read from the FName even when no opener exists for it
        // (99). Its first two arguments become data and mode, giving "code 7 3|1|模块".
        QCOMPARE(home.context->launcher.OpenFunction(QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("模块")), code);
        QCOMPARE(openings.log.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(openings.log.front(), QStringLiteral("code 7 3|1|模块"));
        QVERIFY(home.dialogs.messages.empty());
    }

    // A second registration of a code, a command or a page kind is refused
    // with a warning; the first opener stays.
    void registeringTwiceIsRefused()
    {
        TestHome home;
        addModule(home, QStringLiteral("选手"), QStringLiteral("07选手介绍"));
        home.open();
        ScreenLauncher &launcher = home.context->launcher;
        QStringList log;
        const auto opener
            = [&log](const QString &tag) { return [&log, tag](StageContext &, const LaunchArgs &) { log << tag; }; };
        // The warnings below show that these three are code 7, the command 环节 and the page kind
        // 图文.
        QVERIFY(launcher.registerCode(ScreenCode::ContestantIntroduction, opener(QStringLiteral("code"))));
        QVERIFY(launcher.registerCommand(MenuFunction::Rounds, opener(QStringLiteral("command"))));
        QVERIFY(launcher.registerPage(PageKind::Rules, opener(QStringLiteral("page"))));

        // Each ignoreMessage is set before the call it covers. It expects that warning, and the
        // test fails if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("screen code 7 is registered already")));
        QVERIFY(!launcher.registerCode(ScreenCode::ContestantIntroduction, opener(QStringLiteral("second"))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("command 环节 is registered already")));
        QVERIFY(!launcher.registerCommand(QStringLiteral("环节"), opener(QStringLiteral("second"))));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("page kind 图文 is registered already")));
        QVERIFY(!launcher.registerPage(QStringLiteral("图文"), opener(QStringLiteral("second"))));

        // The first openers still run, so the log reads code, command, page.
        QCOMPARE(launcher.OpenFunction(QString(), QString(), QStringLiteral("选手")), 7);
        QVERIFY(launcher.openCommand(QStringLiteral("环节")));
        QVERIFY(launcher.openPage(QStringLiteral("图文"), {}));
        QCOMPARE(log, (QStringList {QStringLiteral("code"), QStringLiteral("command"), QStringLiteral("page")}));
    }

    // The program's screens register once; registering them again changes
    // nothing and says so.
    void programScreensRegisterOnce()
    {
        TestHome home;
        home.open();
        ScreenLauncher &launcher = home.context->launcher;
        // The first registration on a launcher with nothing registered succeeds.
        QVERIFY(registerScreens(launcher));
        const QStringList commands {menuFunctionName(MenuFunction::Rounds), menuFunctionName(MenuFunction::BuzzerConsole),
                                    screenkey::questionBoard(), screenkey::questionScreen()};
        for (const QString &command : commands) {
            QVERIFY2(launcher.hasCommand(command), qPrintable(command));
            const QString warning = QStringLiteral("command %1 is registered already").arg(command);
            // The names are escaped before use in a pattern, and each command's duplicate warning
            // is expected for the second registration.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        }
        // registerScreens ANDs every subsystem's result, so any refused duplicate makes it false.
        QVERIFY(!registerScreens(launcher));
    }

    void timerStart_data()
    {
        QTest::addColumn<QString>("timingMode");
        QTest::addColumn<QString>("start");
        QTest::newRow("counting up") << QStringLiteral("正计时") << QStringLiteral("00:00");
        QTest::newRow("counting down") << QStringLiteral("倒计时") << QStringLiteral("01:30");
    }
    void timerStart()
    {
        QFETCH(QString, timingMode);
        QFETCH(QString, start);
        TestHome home;
        addModule(home, QStringLiteral("计时器"), QStringLiteral("11计时器"));
        // A category 6 round whose dtsj is 01:30.
        home.exec(QStringLiteral("INSERT INTO sttx (sttx, dtsj, lb) VALUES ('才艺展示', '01:30', 6)"));
        // The timing mode decides TimerStart: 正计时 starts at 00:00, and 倒计时 starts at the round's
        // 01:30.
        home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), timingMode);
        home.open();
        Openings openings(home.context->launcher);
        // The round name goes in as data, giving "code 11 才艺展示||计时器".
        home.context->launcher.OpenFunction(QStringLiteral("才艺展示"), QString(), QStringLiteral("计时器"));
        QCOMPARE(home.dm->TimerStart, start);
        QCOMPARE(home.dm->CurrentFunction.RoundName, QStringLiteral("才艺展示"));
        QCOMPARE(home.dm->CurrentFunction.GNMK, QStringLiteral("计时器"));
        QCOMPARE(openings.log, QStringList {QStringLiteral("code 11 才艺展示||计时器")});
    }

    void auxiliaryPages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("opened");
        // Flash opens only .swf. Video opens .MPG and .wmv but not .mp4. 图文 opens with an empty
        // file name, and an unknown kind opens nothing.
        QTest::newRow("Flash .swf") << QStringLiteral("Flash") << QStringLiteral("Res\\flash\\中途休息.swf")
                                    << QStringLiteral("page Flash 休息 中途休息.swf");
        QTest::newRow("Flash not .SWF") << QStringLiteral("Flash") << QStringLiteral("Res\\flash\\中途休息.mp4") << QString();
        QTest::newRow("video .MPG") << QStringLiteral("视频") << QStringLiteral("Res\\Video\\中途休息.MPG")
                                    << QStringLiteral("page 视频 休息 中途休息.MPG");
        QTest::newRow("video .wmv") << QStringLiteral("视频") << QStringLiteral("Res\\Video\\a.wmv")
                                    << QStringLiteral("page 视频 休息 a.wmv");
        QTest::newRow("video .mp4") << QStringLiteral("视频") << QStringLiteral("Res\\Video\\a.mp4") << QString();
        QTest::newRow("presentation") << QStringLiteral("PPT") << QStringLiteral("Res\\ppt\\讲座.pdf")
                                      << QStringLiteral("page PPT 休息 讲座.pdf");
        QTest::newRow("rules") << QStringLiteral("图文") << QString() << QStringLiteral("page 图文 休息 ");
        QTest::newRow("unknown kind") << QStringLiteral("网页") << QStringLiteral("a.htm") << QString();
    }
    void auxiliaryPages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, opened);
        TestHome home;
        // A 休息 entry in use (ynuse 1) on the 辅助菜单 menu, with a gz_read row under the same title
        // that gives the kind and file. The title becomes the page's key.
        home.exec(QStringLiteral("INSERT INTO JMGL (mc, ynuse, lx, FZ_CD, bh) VALUES ('休息', 1, '菜单', '辅助菜单', 1)"));
        home.exec(QStringLiteral("INSERT INTO gz_read (show_title, lx, show_file) VALUES ('休息', ?, ?)"), {kind, file});
        home.open();
        Openings openings(home.context->launcher);
        MainMenuCommands commands(*home.context);
        commands.CaoZuo(QStringLiteral("休息"));
        QCOMPARE(openings.log, opened.isEmpty() ? QStringList() : QStringList {opened});
        if (kind == QStringLiteral("图文")) {
            // 图文 also marks the rules as shown and takes the title as TitleMode.
            QCOMPARE(home.dm->RulesShown, 1);
            QCOMPARE(home.dm->TitleMode, QStringLiteral("休息"));
        }
    }

    void auxiliaryPageOutOfUseOpensNothing()
    {
        TestHome home;
        // ynuse 0 keeps the entry closed even though its gz_read row is valid.
        home.exec(QStringLiteral("INSERT INTO JMGL (mc, ynuse, lx, FZ_CD, bh) VALUES ('休息', 0, '菜单', '辅助菜单', 1)"));
        home.exec(QStringLiteral("INSERT INTO gz_read (show_title, lx, show_file) VALUES ('休息', 'PPT', 'a.pdf')"));
        home.open();
        Openings openings(home.context->launcher);
        MainMenuCommands(*home.context).CaoZuo(QStringLiteral("休息"));
        QVERIFY(openings.log.isEmpty());
    }

    void backOfficeReloadsSettings()
    {
        TestHome home;
        home.open();
        Openings openings(home.context->launcher);
        // Written after open, so the new values can only appear if 后台 rereads the settings before
        // opening.
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K"), QStringLiteral("88"));
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), QStringLiteral("COM7"));
        MainMenuCommands(*home.context).CaoZuo(QStringLiteral("后台"));
        QCOMPARE(openings.log, QStringList {QStringLiteral("后台")});
        QCOMPARE(home.dm->MenuButtonStyle.ButtonWidth, 88);
        QCOMPARE(home.dm->ShengYin.QDQ_COM, QStringLiteral("COM7"));
    }
};

QTEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
