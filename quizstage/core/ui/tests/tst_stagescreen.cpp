// The stage screen base: centred and scaled stages, the modal run through
// the presenters, the command bar band, keys, and the tour's pictures.
#include "core/ui/commandbar.h"
#include "core/ui/presenter.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagescreen.h"
#include "core/ui/stagetour.h"
#include "core/ui/widgetdialogs.h"

#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qs;

namespace {

class KeyScreen : public StageScreen
{
public:
    using StageScreen::StageScreen;
    QList<int> keys;
    int activations = 0;
    QStringList notes;

protected:
    QList<KeyHelp> operatorKeys() const override
    {
        return {{QStringLiteral("Z"), QStringLiteral("预备")}, {QStringLiteral("Esc"), QStringLiteral("返回")}};
    }
    QStringList operatorNotes() const override { return notes; }
    bool FormKeyDown(QKeyEvent *event) override
    {
        keys << event->key();
        return event->key() == Qt::Key_F5;
    }
    void FormActivate() override { ++activations; }
};

// A screen whose command rebuilds its own bar (as the main menu does after
// the back office); it looks at the clicked button right after.
class RebuildingScreen : public StageScreen
{
public:
    using StageScreen::StageScreen;
    QStringList ran;
    bool clickedStillThere = false;

protected:
    void runCommand(const QString &name) override
    {
        ran << name;
        QPointer<QWidget> clicked = commandBar()->button(0);
        setCommands({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("返回")});
        clickedStillThere = !clicked.isNull();
    }
};

// A home with its settings file; the data module is not opened (the stage
// screen needs only the settings).
struct Home
{
    explicit Home(bool scaled = false)
        : folder(dir.path())
        , dm(folder, dialogs)
        , context(dm, sound, presenter)
    {
        if (scaled)
            dm.settings().write(StageScreen::scaleSection(), StageScreen::scaleKey(), QStringLiteral("1"));
        dm.ReadMenuButtonStyle();
    }
    QTemporaryDir dir;
    ProgramFolder folder;
    RecordingDialogs dialogs;
    TDM dm;
    RecordingSound sound;
    RecordingPresenter presenter;
    StageContext context;
};

} // namespace

class TestStageScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installStageFonts(); }

    void centredStage()
    {
        Home home;
        StageScreen screen(home.context);
        QVERIFY(!screen.isScaled());
        screen.layoutStage(QSize(1280, 1024));
        QCOMPARE(screen.stage()->geometry(), QRect(128, 128, 1024, 768));
        QCOMPARE(screen.background()->geometry(), QRect(0, 0, 1024, 768));
        QVERIFY(screen.windowFlags() & Qt::FramelessWindowHint);
    }

    void scaledStageKeepsWidgetsWorking()
    {
        Home home(true);
        StageScreen screen(home.context);
        QVERIFY(screen.isScaled());
        screen.setGeometry(0, 0, 1920, 1080);
        screen.layoutStage(QSize(1920, 1080));
        auto *caption = new StageLabel(QStringLiteral("第一组"), screen.stage());
        caption->setGeometry(100, 600, 200, 60);
        QSignalSpy clicked(caption, &StageLabel::clicked);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        auto *view = screen.findChild<QGraphicsView *>();
        QVERIFY(view);
        const double f = 1080.0 / 768.0;
        const QPoint onCaption(240 + qRound(200 * f), qRound(630 * f));
        // The stage point under a display point.
        QCOMPARE(screen.stagePosFromGlobal(view->viewport()->mapToGlobal(onCaption)), QPoint(200, 630));
        // A click there reaches the caption on the stage.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, onCaption);
        QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 5000);
        // The letterbox is outside the stage.
        QVERIFY(screen.stagePosFromGlobal(view->viewport()->mapToGlobal(QPoint(100, 500))).x() < 0);
    }

    void pointerBandShowsTheCommandBar()
    {
        Home home;
        StageScreen screen(home.context);
        screen.setCommands({QStringLiteral("开始"), QStringLiteral("返回")});
        QCOMPARE(home.dm.MenuButtonStyle.ItemCount, 2);
        QVERIFY(!screen.commandBar()->isShown());
        screen.pointerAt(QPoint(500, 720));
        QVERIFY(screen.commandBar()->isShown());
        screen.pointerAt(QPoint(500, 600));
        QVERIFY(!screen.commandBar()->isShown());
    }

    void runModalThroughThePresenter()
    {
        Home home;
        StageScreen screen(home.context);
        home.presenter.onModal = [](StageScreen &s) {
            s.done(3);
            return 3;
        };
        QSignalSpy finished(&screen, &StageScreen::finished);
        QCOMPARE(screen.runModal(), 3);
        QCOMPARE(home.presenter.shown, QStringList {QStringLiteral("qs::StageScreen")});
        QCOMPARE(finished.size(), 1);
        QVERIFY(!screen.isOpen());
    }

    void backCommandCloses()
    {
        Home home;
        StageScreen screen(home.context);
        screen.setCommands({QStringLiteral("返回")});
        home.presenter.onModal = [](StageScreen &s) {
            s.commandBar()->trigger(QStringLiteral("返回"));
            return s.isOpen() ? 1 : 0;
        };
        QCOMPARE(screen.runModal(), 0);
    }

    void liveModalLoopEndsWhenTheScreenCloses()
    {
        Home home;
        LivePresenter live;
        StageContext context(home.dm, home.sound, live);
        StageScreen screen(context);
        QTimer::singleShot(50, &screen, [&screen] { screen.done(2); });
        QTimer failsafe;
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, &screen, [&screen] { screen.done(-1); });
        failsafe.start(20000);
        QCOMPARE(screen.runModal(), 2);
        QVERIFY(!screen.isVisible());
    }

    void keysReachTheScreenOnce()
    {
        Home home;
        KeyScreen screen(home.context);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Nothing on the screen has the focus: the screen gets the key.
        QTest::keyClick(&screen, Qt::Key_F5);
        QCOMPARE(screen.keys, QList<int> {Qt::Key_F5});
        auto *edit = new QLineEdit(screen.stage());
        edit->show();
        screen.activateWindow();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(screen.keys, (QList<int> {Qt::Key_F5, Qt::Key_A}));
        // Not handled: the focused widget still gets it.
        QCOMPARE(edit->text(), QStringLiteral("a"));
        // Handled: consumed before the widget.
        QTest::keyClick(edit, Qt::Key_F5);
        QCOMPARE(screen.keys.size(), 3);
    }

    // F1 opens the operator's sheet with the screen's keys and notes and
    // closes it again; Esc closes an open sheet without reaching the screen.
    void f1ShowsTheOperatorSheet()
    {
        Home home;
        KeyScreen screen(home.context);
        screen.notes = {QStringLiteral("抢答顺序：3 +0 ms, 5 +12 ms 犯规")};
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::keyClick(&screen, Qt::Key_F1);
        QVERIFY(screen.operatorHelp().isShown());
        const QString sheet = screen.operatorHelp().text();
        for (const char *part : {"预备", "返回", "Esc", "3 +0 ms, 5 +12 ms 犯规"})
            QVERIFY2(sheet.contains(QString::fromUtf8(part)), qPrintable(sheet));
        QVERIFY(screen.operatorHelp().panel()->geometry().intersects(screen.stage()->rect()));
        // The notes are read again while it is open.
        screen.notes = {QStringLiteral("抢答顺序：7 +0 ms")};
        QTRY_VERIFY(screen.operatorHelp().text().contains(QStringLiteral("7 +0 ms")));
        QTest::keyClick(&screen, Qt::Key_Escape);
        QVERIFY(!screen.operatorHelp().isShown());
        QTest::keyClick(&screen, Qt::Key_F1);
        QTest::keyClick(&screen, Qt::Key_F1);
        QVERIFY(!screen.operatorHelp().isShown());
        QVERIFY(screen.keys.isEmpty()); // F1 and the sheet's Esc are the base's
        QTest::keyClick(&screen, Qt::Key_Escape);
        QCOMPARE(screen.keys, QList<int> {Qt::Key_Escape});
    }

    // A notice is told once and shows only with the command bar, in the band
    // above its buttons; the log gets it.
    void operatorNoticeFollowsTheCommandBand()
    {
        Home home;
        StageScreen screen(home.context);
        screen.setCommands({QStringLiteral("开始"), QStringLiteral("返回")});
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QTest::ignoreMessage(QtWarningMsg, "operator notice: 题目图片缺失或无法读取：Res\\media\\a.jpg");
        screen.tellOperator(QStringLiteral("题目图片缺失或无法读取：Res\\media\\a.jpg"));
        screen.tellOperator(QStringLiteral("题目图片缺失或无法读取：Res\\media\\a.jpg"));
        OperatorNotice *notice = screen.operatorNotice();
        QVERIFY(notice);
        QCOMPARE(notice->told().size(), 1);
        QVERIFY(!notice->line()->isVisibleTo(screen.stage())); // pointer away: the hall sees nothing
        screen.pointerAt(QPoint(500, 720));
        QVERIFY(notice->line()->isVisibleTo(screen.stage()));
        QVERIFY(notice->line()->text().contains(QStringLiteral("a.jpg")));
        const QRect line = notice->line()->parentWidget()->geometry();
        QVERIFY(QRect(0, 0, 1024, 768).contains(line));
        for (int i = 0; i < screen.commandBar()->count(); ++i)
            QVERIFY(!line.intersects(screen.commandBar()->button(i)->geometry()));
        screen.pointerAt(QPoint(500, 400));
        QVERIFY(!notice->line()->isVisibleTo(screen.stage()));
    }

    // A click whose command rebuilds the bar: the clicked button outlives
    // its own event (deleting it there crashed the stage), answers no more,
    // and goes once the event loop runs.
    void commandRebuildsItsOwnBar()
    {
        Home home;
        RebuildingScreen screen(home.context);
        screen.setCommands({QStringLiteral("后台"), QStringLiteral("返回")});
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.pointerAt(QPoint(500, 720));
        QPointer<QWidget> old = screen.commandBar()->button(0);
        QPointer<StageLabel> oldCaption = screen.commandBar()->caption(0);
        QTest::mouseClick(oldCaption, Qt::LeftButton, {}, oldCaption->rect().center());
        QCOMPARE(screen.ran, QStringList {QStringLiteral("后台")});
        QVERIFY(screen.clickedStillThere);
        QVERIFY(old);
        QVERIFY(old->isHidden());
        QCOMPARE(screen.commandBar()->names(),
                 (QStringList {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("返回")}));
        QVERIFY(screen.commandBar()->button(0) != old);
        // A late click on the old button runs nothing.
        emit oldCaption->clicked();
        QCOMPARE(screen.ran.size(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
        // The new bar works.
        screen.commandBar()->caption(1)->clicked();
        QCOMPARE(screen.ran, (QStringList {QStringLiteral("后台"), QStringLiteral("乙")}));
    }

    // Dialogs::notify reaches the open screen on top (its notice line and
    // F1 sheet), then the one below once the top one has closed; told while
    // no screen is open, a notice waits for the next one.
    void noticesGoToTheScreenOnTop()
    {
        Home home;
        home.dialogs.notify(QStringLiteral("无法打开端口 COM1（权限不足或端口已被占用），每秒重试一次"));
        KeyScreen below(home.context);
        QVERIFY(!below.operatorNotice());
        home.presenter.showMain(below);
        QVERIFY(below.operatorNotice());
        QCOMPARE(below.operatorNotice()->told(),
                 QStringList {QStringLiteral("无法打开端口 COM1（权限不足或端口已被占用），每秒重试一次")});

        KeyScreen top(home.context);
        home.presenter.onModal = [&home](StageScreen &s) {
            home.dialogs.notify(QStringLiteral("找不到参赛组！"));
            s.operatorHelp().toggle();
            const QString sheet = s.operatorHelp().text();
            return sheet.contains(QStringLiteral("找不到参赛组！")) ? 1 : 0;
        };
        QCOMPARE(top.runModal(), 1); // on the F1 sheet too
        QVERIFY(top.operatorNotice());
        QCOMPARE(top.operatorNotice()->told(), QStringList {QStringLiteral("找不到参赛组！")});
        QCOMPARE(below.operatorNotice()->told().size(), 1);

        home.dialogs.notify(QStringLiteral("设备端口 COM1 已断开（设备已断开），正在重新连接"));
        QCOMPARE(below.operatorNotice()->told().size(), 2);
        QCOMPARE(top.operatorNotice()->told().size(), 1);
        // Notices, never boxes.
        QVERIFY(home.dialogs.boxes().isEmpty());
        QCOMPARE(home.dialogs.texts(QStringLiteral("notice")).size(), 3);
    }

    // Without a display nobody can answer: a question is declined, so
    // nothing it would start ("退出", a deletion) happens unasked.
    void headlessQuestionsAreDeclined_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes/no") << int(Dialogs::Buttons::YesNo) << int(Dialogs::Button::No);
        QTest::newRow("yes/no/cancel") << int(Dialogs::Buttons::YesNoCancel) << int(Dialogs::Button::Cancel);
        QTest::newRow("ok/cancel") << int(Dialogs::Buttons::OkCancel) << int(Dialogs::Button::Cancel);
        QTest::newRow("ok") << int(Dialogs::Buttons::Ok) << int(Dialogs::Button::Ok);
    }
    void headlessQuestionsAreDeclined()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QVERIFY(WidgetDialogs::headless()); // the tests run offscreen
        WidgetDialogs dialogs;
        QCOMPARE(int(dialogs.question(QStringLiteral("比赛正在进行，确定要退出吗？"), QString(), Dialogs::Buttons(buttons))),
                 answer);
    }

    void tourTakesPicturesWithoutALoop()
    {
        Home home;
        QTemporaryDir out;
        TourPresenter tourPresenter(out.path());
        tourPresenter.settleMs = 10;
        StageContext context(home.dm, home.sound, tourPresenter);
        StageTour tour;
        tour.add(QStringLiteral("02-second"), [](StageContext &c) {
            StageScreen a(c);
            a.runModal();
            StageScreen b(c); // a screen opening another gives a second picture
            b.runModal();
        });
        tour.add(QStringLiteral("01-first"), [](StageContext &c) {
            StageScreen s(c);
            auto *label = new QLabel(QStringLiteral("题目"), s.stage());
            label->setGeometry(10, 10, 100, 40);
            label->setStyleSheet(QStringLiteral("background: white;"));
            s.runModal();
        });
        QCOMPARE(tour.stops().front().name, QStringLiteral("01-first"));
        QCOMPARE(runTour(tour, context, tourPresenter), 3);
        const QStringList files = tourPresenter.written();
        QVERIFY(files.at(0).endsWith(QLatin1String("/01-first.png")));
        QVERIFY(files.at(2).endsWith(QLatin1String("/02-second-2.png")));
        const QImage first(files.at(0));
        QCOMPARE(first.size(), QSize(1024, 768));
        QCOMPARE(first.pixelColor(50, 30), QColor(Qt::white));
        QCOMPARE(first.pixelColor(500, 400), QColor(Qt::black));
    }
};

QTEST_MAIN(TestStageScreen)
#include "tst_stagescreen.moc"
