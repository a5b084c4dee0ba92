// The main stage window: title picture or movie, captions, the menu bar and
// its band, the title sound, "退出", and the tour picture of the title.
#include "core/democontest.h"
#include "core/media/videopanel.h"
#include "core/shippedrows.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagetour.h"
#include "input/linkfactory.h"
#include "mainmenu.h"
#include "mainwindow.h"
#include "scoring/displays/scoredisplay.h"
#include "screens.h"
#include "tour.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace qs;
using TestHome = qs::test::StageHome;

namespace {
// Adds one row to JMGL with an empty FZ_CD, storing inUse as 1 or 0 and `order` as bh. The
// menuBarLayout test expects rows that are not in use, or whose kind is not the default "菜单", to
// stay out of the menu.
void addMenuEntry(TestHome &home, const QString &name, int order, bool inUse = true, const QString &kind = QStringLiteral("菜单"))
{
    home.exec(QStringLiteral("INSERT INTO JMGL (mc, ynuse, lx, FZ_CD, bh) VALUES (?, ?, ?, '', ?)"),
              {name, inUse ? 1 : 0, kind, order});
}

// Pictures are JPEG files: colours come back within a few steps.
bool near(const QColor &a, const QColor &b)
{
    // Each channel is compared on its own, and the difference must be under 8. For example, (5,
    // 250, 3) is near Qt::green (0, 255, 0), but (0, 247, 0) is not, because 255 − 247 = 8.
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

QColor centreOf(const QLabel *label)
{
    // Converts the label's pixmap to an image so that a single pixel can be read from it.
    const QImage image = label->pixmap().toImage();
    // A label without a pixmap yields an invalid QColor instead of reading from an empty image. On
    // a 1024×768 picture the pixel read is (512, 384).
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot, so that caption sizes and stagePixelSize results in each
    // test come from the stage fonts.
    void initTestCase() { installStageFonts(); }

    void menuBarLayout()
    {
        TestHome home;
        // The four menu rows are inserted out of order. The expected list shows they come back
        // sorted by their order value, 1 to 4.
        addMenuEntry(home, QStringLiteral("分数"), 3);
        addMenuEntry(home, QStringLiteral("环节"), 1);
        addMenuEntry(home, QStringLiteral("排名"), 4);
        addMenuEntry(home, QStringLiteral("计时"), 2);
        addMenuEntry(home, QStringLiteral("颁奖"), 5, false);                            // not in use
        addMenuEntry(home, QStringLiteral("选手设置"), 6, true, QStringLiteral("后台")); // not a menu entry
        // These three settings match the geometry checked below: buttons 70 wide and 30 high, with
        // left edges 80 apart (70 + 10).
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K"), QStringLiteral("70"));
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_LJ"), QStringLiteral("10"));
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_G"), QStringLiteral("30"));
        // Providing the button picture is what makes hasPictures() true below.
        home.picture(QStringLiteral("button/btf02.jpg"));
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);

        // The four in-use "菜单" rows come in order, then "后台" and "退出" are appended. "颁奖" (not in
        // use) and "选手设置" (kind "后台") are absent.
        const QStringList expected {QStringLiteral("环节"), QStringLiteral("计时"), QStringLiteral("分数"),
                                    QStringLiteral("排名"), QStringLiteral("后台"), QStringLiteral("退出")};
        QCOMPARE(window.menuNames(), expected);
        // The item count includes the two appended entries, giving 4 + 2 = 6.
        QCOMPARE(home.dm->MenuButtonStyle.ItemCount, 6);
        CommandBar *bar = window.commandBar();
        QVERIFY(bar->hasPictures());
        for (int i = 0; i < 6; ++i) {
            // 272 equals (1024 − 6 × 80) / 2, and each step of i moves the button 80 pixels right.
            // For example, button 5 is at x = 672.
            QCOMPARE(bar->button(i)->geometry(), QRect(272 + i * 80, 730, 70, 30));
            QCOMPARE(bar->caption(i)->text(), expected.at(i));
            QCOMPARE(bar->button(i)->parentWidget(), window.title().picturePanel());
        }
        // Shown only while the pointer is in the bottom band of the stage.
        QVERIFY(!bar->isShown());
        // y = 709 lies inside the band, while y = 768 is one row past the bottom of a 768-high
        // stage.
        window.pointerAt(QPoint(10, 709));
        QVERIFY(bar->isShown());
        window.pointerAt(QPoint(10, 768));
        QVERIFY(!bar->isShown());
    }

    // An organiser who adds entries beyond the stage's width: the bar
    // wraps upward and every entry, "后台" and "退出" too, stays on the stage
    // and shows with the pointer on its row.
    void menuBarOfManyEntries()
    {
        TestHome home;
        // With 38 rows plus "后台" and "退出", the bar holds 40 entries. At a step of 64 + 4 = 68, one
        // row would need 2720 pixels, far more than 1024.
        for (int i = 1; i <= 38; ++i)
            addMenuEntry(home, QStringLiteral("环节%1").arg(i), i);
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K"), QStringLiteral("64"));
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_LJ"), QStringLiteral("4"));
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_G"), QStringLiteral("30"));
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);
        CommandBar *bar = window.commandBar();
        QCOMPARE(bar->count(), 40);
        // Starts at the bottom row's top (730) and keeps the smallest top seen, so it ends as the
        // top of the highest wrapped row.
        int highest = 730;
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->button(i)->geometry();
            // The failure message names the caption of the entry that left the stage.
            QVERIFY2(r.left() >= 0 && r.right() < 1024 && r.bottom() < 768, qPrintable(bar->caption(i)->text()));
            highest = qMin(highest, r.top());
        }
        QVERIFY(highest < CommandBar::kBandTop);
        // Index 39 is the last entry, "退出", and it stays in the bottom row while earlier entries
        // wrap upward.
        QCOMPARE(bar->button(39)->geometry().top(), 730); // "退出" in the bottom row
        // This is the boundary case: the top row of the highest buttons shows the bar, and one
        // pixel above it hides the bar.
        window.pointerAt(QPoint(10, highest));
        QVERIFY(bar->isShown());
        window.pointerAt(QPoint(10, highest - 1));
        QVERIFY(!bar->isShown());
    }

    void pictureTitle()
    {
        TestHome home;
        // The green main picture is the one expected in the title, since the default title picture
        // is not created.
        home.picture(QStringLiteral("Res/images/主界面.jpg"), Qt::green);
        // The assertions below tie JB_QS_HDBT to the event caption and JB_QS_DWBT to the organiser
        // caption.
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT"), QStringLiteral("安全生产知识竞赛"));
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_DWBT"), QStringLiteral("主办单位"));
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);
        TitleView &title = window.title();
        QVERIFY(!title.isMovie());
        QVERIFY(!title.picturePanel()->isHidden());
        QVERIFY(title.moviePanel()->isHidden());
        // The default title picture (images/01主题标版.jpg) is missing: the
        // built-in one shows.
        QVERIFY(near(centreOf(title.image()), Qt::green));

        StageLabel *organiser = title.organiserCaption();
        StageLabel *event = title.eventCaption();
        QCOMPARE(organiser->text(), QStringLiteral("主办单位"));
        QCOMPARE(event->text(), QStringLiteral("安全生产知识竞赛"));
        QCOMPARE(organiser->y(), 100);
        QCOMPARE(event->y(), 300);
        // Both captions are centred across the 1024-wide stage. For example, a width of 400 gives
        // x = (1024 − 400) / 2 = 312.
        QCOMPARE(organiser->x(), (1024 - organiser->width()) / 2);
        QCOMPARE(event->x(), (1024 - event->width()) / 2);
        // The event caption has both longer text and the 48-size bold font, so it comes out wider.
        QVERIFY(event->width() > organiser->width());
        QCOMPARE(event->font().pixelSize(), stagePixelSize(48));
        QVERIFY(event->font().bold());
        QCOMPARE(event->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    void movieTitle_data()
    {
        QTest::addColumn<QString>("titleFile");
        QTest::addColumn<bool>("createIt");
        // Settings keep backslash paths. Every row expects a movie title, including a missing file
        // and an existing PNG.
        QTest::newRow("swf") << QStringLiteral("Res\\flash\\片头.swf") << true;
        QTest::newRow("missing swf") << QStringLiteral("Res\\flash\\片头.swf") << false;
        QTest::newRow("png title is not a JPEG") << QStringLiteral("Res\\images\\title.png") << true;
    }
    void movieTitle()
    {
        QFETCH(QString, titleFile);
        QFETCH(bool, createIt);
        TestHome home;
        home.picture(QStringLiteral("Res/images/主界面.jpg"), Qt::green);
        if (createIt)
            home.file(QString(titleFile).replace(QLatin1Char('\\'), QLatin1Char('/')), "FWS");
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QSJM_BJ"), titleFile);
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);
        TitleView &title = window.title();
        QVERIFY(title.isMovie());
        QVERIFY(!title.moviePanel()->isHidden());
        QVERIFY(title.picturePanel()->isHidden());
        // The menu goes on the movie panel.
        QCOMPARE(title.menuParent(), title.moviePanel());
        // At least "后台" and "退出" are always on the bar, so index 0 exists.
        QVERIFY(window.commandBar()->count() >= 2);
        QCOMPARE(window.commandBar()->button(0)->parentWidget(), title.moviePanel());
        // No video stands in for the movie: the built-in title picture shows.
        QVERIFY(!title.movie()->isPlaying());
        QVERIFY(title.movie()->hasFallbackPicture());
        // grab() renders the movie widget as shown, so its centre pixel shows which picture stands
        // in.
        const QImage shown = title.movie()->grab().toImage();
        QVERIFY(near(shown.pixelColor(shown.width() / 2, shown.height() / 2), Qt::green));
    }

    void titleSound_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("played");
        // The third column is the expected path relative to home.dir, written with slashes.
        QTest::newRow("configured") << QStringLiteral("music\\开场.wav") << true << QStringLiteral("music/开场.wav");
        QTest::newRow("missing: built-in") << QStringLiteral("music\\开场.wav") << false
                                           << QStringLiteral("sound/欢迎使用知识竞赛系统.WAV");
        // An empty setting falls back to the built-in sound, just as a missing file does.
        QTest::newRow("none: built-in") << QString() << false << QStringLiteral("sound/欢迎使用知识竞赛系统.WAV");
    }
    void titleSound()
    {
        QFETCH(QString, setting);
        QFETCH(bool, exists);
        QFETCH(QString, played);
        TestHome home;
        if (exists)
            home.file(QString(setting).replace(QLatin1Char('\\'), QLatin1Char('/')));
        // The built-in sound is always created, so the fallback row has a file to play.
        home.file(QStringLiteral("sound/欢迎使用知识竞赛系统.WAV"));
        home.setting(QStringLiteral("JB_QS"), QStringLiteral("JB_QSJM_YY"), setting);
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);
        // Exactly one sound plays when the window is built, named by its full path under home.dir.
        QCOMPARE(home.sound.played, QStringList {home.dir.filePath(played)});
    }

    // The title jingle plays on; a screen whose background sound is missing
    // keeps it; the question screen's ready sound replaces it.
    void oneCurrentStream()
    {
        TestHome home;
        home.file(QStringLiteral("sound/欢迎使用知识竞赛系统.WAV"));
        // Keeps the full path returned for the ready sound, so that it can be played and compared
        // later.
        const QString ready = home.file(QStringLiteral("sound/321开始抢答.WAV"));
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);
        const QString jingle = home.dir.filePath(QStringLiteral("sound/欢迎使用知识竞赛系统.WAV"));
        QCOMPARE(home.sound.current, jingle);

        TGNMK module;
        // The background sound path points to a file that does not exist under the test home.
        module.BackSound = QStringLiteral("C:\\Program Files\\Velmora知识竞赛系统\\sound\\gone.wav");
        QLabel picture;
        ShowBackground(home.folder, module, &picture, home.sound);
        QCOMPARE(home.sound.current, jingle);

        home.sound.PlaySound(ready);
        QCOMPARE(home.sound.current, ready);
        // The missing background sound never reached the player: only the jingle and the ready
        // sound are recorded.
        QCOMPARE(home.sound.played, (QStringList {jingle, ready}));
    }

    void quitEndsTheProgram()
    {
        TestHome home;
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);
        int quits = 0;
        // Replaces the real quit so that quitting is counted instead of ending the test process.
        window.quitApplication = [&quits] { ++quits; };
        // Opening "后台" must not quit.
        window.CaiDanClick(QStringLiteral("后台"));
        QCOMPARE(quits, 0);
        window.commandBar()->trigger(QStringLiteral("退出"));
        QCOMPARE(quits, 1);
        // Quitting before any show has started asks nothing, so no message is recorded.
        QVERIFY(home.dialogs.messages.empty());
    }

    // 后台 → the back office (live, its own event loop) → closed: the click's
    // button is still there when its click has been delivered, the menu is
    // rebuilt, and Esc on the title quits again.
    void backOfficeClosesUnderItsOwnButton()
    {
        // Shipped rows are loaded so that the registered screens, including the back office, have
        // the data they read.
        TestHome home(TestHome::Rows::Shipped);
        home.open();
        LivePresenter live;
        StageContext context(*home.dm, home.sound, live);
        QVERIFY(registerScreens(context.launcher));
        NoScoreDisplay none;
        TF_Main_1 window(context, none);
        int quits = 0;
        window.quitApplication = [&quits] { ++quits; };
        live.showMain(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Puts the pointer in the bottom band so the bar is shown and its captions can be clicked.
        window.pointerAt(QPoint(500, 740));

        // The back office closes as soon as it shows.
        QTimer closer;
        // Every 20 ms, closes any visible back office window. Closing it ends the back office's
        // own event loop, which lets the click below return.
        QObject::connect(&closer, &QTimer::timeout, &window, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->inherits("qs::TF_HouTaiNew") && w->isVisible())
                    w->close();
        });
        closer.start(20);
        // The caption index matches the position of "后台" in menuNames().
        const int at = int(window.menuNames().indexOf(QStringLiteral("后台")));
        // A QPointer turns null when its object is deleted, so it can tell whether the caption was
        // destroyed.
        QPointer<StageLabel> clicked = window.commandBar()->caption(at);
        QVERIFY(clicked);
        QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
        closer.stop();
        QVERIFY(clicked); // not deleted while its click was delivered
        // The menu was rebuilt, so a new caption now sits at the same index.
        QVERIFY(window.commandBar()->caption(at) != clicked.data());
        QCOMPARE(window.menuNames().last(), QStringLiteral("退出"));
        // Flushing deferred deletes shows that the old caption was scheduled with deleteLater, not
        // deleted during its own click.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!clicked);
        QCOMPARE(quits, 0);

        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(quits, 1);
        QVERIFY(home.dialogs.boxes().isEmpty());
    }

    // "退出" and Esc on the title: at once before the show, after the
    // operator's yes once it is under way (a total off its base score, a
    // question asked); a reset ends it.
    void quitAsksDuringAShow_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("quits");
        // The columns are: the contest state, Esc rather than "退出", the answer queued for the
        // question, whether the question is shown, and the expected quit count.
        QTest::newRow("fresh 退出") << "fresh" << false << false << false << 1;
        QTest::newRow("fresh Esc") << "fresh" << true << false << false << 1;
        QTest::newRow("scored 退出 no") << "scored" << false << false << true << 0;
        QTest::newRow("scored Esc yes") << "scored" << true << true << true << 1;
        QTest::newRow("question asked Esc no") << "asked" << true << false << true << 0;
        QTest::newRow("question asked 退出 yes") << "asked" << false << true << true << 1;
        QTest::newRow("scores reset 退出") << "reset" << false << false << false << 1;
    }
    void quitAsksDuringAShow()
    {
        QFETCH(QString, state);
        QFETCH(bool, escape);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        QFETCH(int, quits);
        TestHome home(TestHome::Rows::Shipped);
        // The group's base score is 5. A total of 15 marks the "scored" state, and any other state
        // keeps the total equal to the base.
        QVERIFY(
            home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu) VALUES (1, 1, '甲', 5, ?)"),
                      {state == QLatin1String("scored") ? 15 : 5}));
        // haveselect = 1 marks the question as already asked, which is the "asked" state.
        QVERIFY(home.exec(QStringLiteral("INSERT INTO question (tx, stno, question, haveselect) VALUES ('必答题', 1, '题', ?)"),
                          {state == QLatin1String("asked") ? 1 : 0}));
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);
        int quit = 0;
        window.quitApplication = [&quit] { ++quit; };
        home.presenter.showMain(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The queued answer is used only when the quit question is shown; the fresh and reset rows
        // leave it unused.
        home.dialogs.buttonAnswers.push_back(yes ? Dialogs::Button::Yes : Dialogs::Button::No);
        if (escape)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.commandBar()->trigger(QStringLiteral("退出"));
        QCOMPARE(quit, quits);
        // The quit question is recorded only in the under-way states.
        QCOMPARE(home.dialogs.texts(QStringLiteral("question")), asked ? QStringList {quitQuestionText()} : QStringList());
    }

    // The score displays' trouble on the title goes to its notice line.
    void titleTellsTheOperator()
    {
        TestHome home;
        home.open();
        NoScoreDisplay none;
        TF_Main_1 window(*home.context, none);
        home.presenter.showMain(window);
        // A notice raised through the dialogs must land in the title's notice line, not in a
        // message box.
        home.dm->dialogs().notify(QStringLiteral("该选手无设备！"));
        QVERIFY(window.operatorNotice());
        QCOMPARE(window.operatorNotice()->told(), QStringList {QStringLiteral("该选手无设备！")});
        QVERIFY(home.dialogs.boxes().isEmpty());
    }

    void tourPicturesTheTitle()
    {
        TestHome home;
        QString error;
        {
            QSqlDatabase db = ContestDatabase::open(home.folder.databaseFile(), QStringLiteral("demo"), &error);
            QVERIFY2(installShippedRows(db, &error) && installDemoContest(db, &error), qPrintable(error));
        }
        ContestDatabase::close(QStringLiteral("demo"));
        // The dark red title picture and the gold button picture can be told apart in the captured
        // image.
        home.picture(QStringLiteral("images/01主题标版.jpg"), QColor(120, 10, 20));
        home.picture(QStringLiteral("button/btf02.jpg"), QColor(240, 200, 80));
        home.open();
        QTemporaryDir out;
        TourPresenter presenter(out.path());
        // A short settle time keeps each tour stop quick.
        presenter.settleMs = 10;
        FakeLinks links;
        StageContext context(*home.dm, home.sound, presenter, &links);
        QVERIFY(registerScreens(context.launcher));
        StageTour tour;
        addTourStops(tour);
        // runTour must report at least one stop, and the title capture is read from its output
        // folder.
        QVERIFY(runTour(tour, context, presenter) >= 1);
        // The stops ran on the context's stand-in links.
        QVERIFY(links.serialLinksMade > 0);
        const QImage title(out.filePath(QStringLiteral("01-title.png")));
        QCOMPARE(title.size(), QSize(1024, 768));
        // (20, 400) is near the left edge at mid-height, which is title picture only, away from
        // the centred captions and the bottom bar.
        QVERIFY(near(title.pixelColor(20, 400), QColor(120, 10, 20)));
        // The menu is pictured, in the bottom band.
        int gold = 0;
        for (int x = 0; x < 1024; ++x) {
            // Row 733 crosses the buttons, whose band runs from 730 to 759, so gold pixels there
            // come from the pictured menu.
            const QColor c = title.pixelColor(x, 733);
            gold += c.red() > 200 && c.green() > 150 && c.blue() < 140;
        }
        // More than 100 of the 1024 pixels in that row must be gold.
        QVERIFY(gold > 100);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
