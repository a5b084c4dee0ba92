// The stage screen base: centred and scaled stages, the modal run through
// the presenters, the command bar band, keys, and the tour's pictures.
#include "core/ui/commandbar.h"
#include "core/ui/presenter.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagescreen.h"
#include "core/ui/stagetour.h"

#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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
