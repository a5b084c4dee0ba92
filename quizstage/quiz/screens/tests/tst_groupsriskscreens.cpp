// The group selection (TF_TXZ) and the risk questions (TF_FXT), opened from
// the round menu and driven as the operator drives them, on a real contest
// database through a presenter that never blocks.
#include "quizscreenfixture.h"

#include "core/ui/commandbar.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "quiz/screens/groupselectionscreen.h"
#include "quiz/screens/questionboardscreen.h"
#include "quiz/screens/questionscreen.h"
#include "quiz/screens/riskscreen.h"
#include "quiz/screens/roundmenuscreen.h"
#include "quiz/screens/wiredquestioncontrol.h"

#include <QComboBox>
#include <QPainter>
#include <QSqlQuery>
#include <QtTest>

using namespace qs;

namespace {
const QString kMenu = QStringLiteral("qs::TF_JSZJM");
const QString kGroups = QStringLiteral("qs::TF_TXZ");
const QString kRisk = QStringLiteral("qs::TF_FXT");
const QString kBoard = QStringLiteral("qs::TF_XT");
const QString kQuestion = QStringLiteral("qs::TF_STN");

// Checks that the widget exists and is visible before clicking its centre. A click on a hidden
// tile is then recorded as a failure instead of doing nothing. A failed QVERIFY here leaves only
// this helper; the failure is still recorded for the test.
void click(QWidget *w)
{
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Texts of the visible tiles, in tile-index order, with hidden tiles dropped. For example, 15
// tiles of which the groups 1, 2 and 5 show gives {"1", "2", "5"}.
QStringList shownTiles(const TF_TXZ &s)
{
    QStringList out;
    for (int i = 0; i < s.tileCount(); ++i)
        if (s.tile(i)->isVisible())
            out << s.tile(i)->text();
    return out;
}

// One entry for each slot of the band, with "-" for a hidden tile. Trailing "-" entries are cut,
// so the size is the last visible slot plus one. For example, a round of 10 questions gives 10
// entries, and an asked number 3 shows as "-" in place.
QStringList bandTiles(const TF_FXT &s, int band)
{
    QStringList out;
    for (int i = 0; i < s.layout().capacity(); ++i)
        out << (s.tile(band, i)->isVisible() ? s.tile(band, i)->text() : QStringLiteral("-"));
    while (!out.isEmpty() && out.last() == QStringLiteral("-"))
        out.removeLast();
    return out;
}

// The demo contest (its groups and scoring) with the round menu opening one
// round by its caption. `prepare` adds the test's rounds first.
struct Rig
{
    // The fixture is made with the demo but without its own screen registration. The screens are
    // registered here, either on a copy of the fixture's services or on the wired services built
    // from that copy.
    explicit Rig(bool wired = false)
        : f(true, false)
    {
        QuizServices services = f.services;
        if (wired)
            services = wiredQuizServices(services);
        registerQuizScreens(f.context->launcher, services);
    }
    void openFromMenu(const QString &caption)
    {
        // The menu handler clicks the caption of the round's button. If no button has that
        // caption, nothing is clicked and the menu simply closes when the handler returns 0.
        f.handlers[kMenu] = [caption](StageScreen &s) -> int {
            auto &menu = static_cast<TF_JSZJM &>(s);
            if (PictureButton *b = menu.roundButton(caption))
                click(b->caption());
            return 0;
        };
        // Every screen opened from the menu runs inside this one call through the non-blocking
        // presenter. The values the handlers capture are therefore final once it returns.
        f.context->launcher.openCommand(QStringLiteral("环节"));
    }
    test::QuizScreenFixture f;
};

// Three risk rounds instead of the demo's: 16, 16 and 10 questions.
void useRiskRounds(test::QuizScreenFixture &f)
{
    // Clears the category-3 rounds from sttx so only the three risk rounds added below appear as
    // bands.
    QVERIFY(f.exec(QStringLiteral("DELETE FROM sttx WHERE lb = 3")));
    // First on the round menu.
    QVERIFY(f.addRound(-3, QStringLiteral("10分题"), 3, QString(), 10));
    // The middle round has 20 points, the time "00:45" and the factor 1.5. The later score check
    // expects 20 x 1.5 = 30.
    QVERIFY(f.addRound(-2, QStringLiteral("20分题"), 3, QString(), 20, QStringLiteral("00:45"), 1.5));
    QVERIFY(f.addRound(-1, QStringLiteral("30分题"), 3, QString(), 30));
    // Band sizes follow these counts: 16, 16 and 10 tiles.
    QVERIFY(f.addQuestions(QStringLiteral("10分题"), 16));
    QVERIFY(f.addQuestions(QStringLiteral("20分题"), 16));
    QVERIFY(f.addQuestions(QStringLiteral("30分题"), 10));
    // A new contest's band height: three bands of two rows end at 600.
    f.setting(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TH_TOP1"), QStringLiteral("10"));
}
} // namespace

class TestGroupsRiskScreens : public QObject
{
    Q_OBJECT

private slots:
    void tilePicturesLoseTheirSurround_data();
    void tilePicturesLoseTheirSurround();

    void groupTilesAndTheBoard_data()
    {
        // The value is passed as the round's last addRound argument. With "消失" the picked group's
        // tile is hidden while the board is open.
        QTest::addColumn<QString>("disappear");
        QTest::newRow("不消失") << QStringLiteral("不消失");
        QTest::newRow("消失") << QStringLiteral("消失");
    }
    void groupTilesAndTheBoard()
    {
        QFETCH(QString, disappear);
        Rig rig;
        test::QuizScreenFixture &f = rig.f;
        const QString round = QStringLiteral("分组题");
        QVERIFY(f.addRound(0, round, 2, QString(), 10, QStringLiteral("00:30"), 1, disappear));
        // Groups are added out of order (5, 1, 2), three questions each, numbered from the group
        // number times 10. Group 2's first question therefore shows "20" on the board.
        for (int g : {5, 1, 2})
            QVERIFY(f.addQuestions(round, 3, g, g * 10));
        QVERIFY(f.addQuestion(round, 9999)); // the title page makes no tile
        QStringList tiles, tilesWhileOnBoard, tilesAfter, commands;
        QString title;
        int tileCount = 0;
        QString filterOnBoard, boardFirst;
        bool tileShownOnBoard = true;
        // The board handler is set inside the group handler, so it can read the group screen while
        // the board is open above it.
        f.handlers[kGroups] = [&](StageScreen &s) -> int {
            auto &g = static_cast<TF_TXZ &>(s);
            tileCount = g.tileCount();
            title = g.titleLabel()->text();
            commands = g.existingCommandBar()->names();
            tiles = shownTiles(g);
            f.handlers[kBoard] = [&](StageScreen &b) -> int {
                filterOnBoard = f.dm->CurrentRound.GroupFilter;
                boardFirst = static_cast<TF_XT &>(b).tile(0)->text();
                tilesWhileOnBoard = shownTiles(g);
                tileShownOnBoard = g.tile(1)->isVisible();
                return 0;
            };
            // Tiles are ordered 1, 2, 5, so tile index 1 is group "2". The filter and board checks
            // below rely on this.
            click(g.tile(1)->caption());
            tilesAfter = shownTiles(g);
            // Escape closes the group screen, which returns control to the menu handler.
            QTest::keyClick(&g, Qt::Key_Escape);
            return 0;
        };
        rig.openFromMenu(round);
        QCOMPARE(f.presenter.shown, (QStringList {kMenu, kGroups, kBoard}));
        QCOMPARE(tileCount, 15); // 3 x 5
        QCOMPARE(title, round);
        QCOMPARE(commands, QStringList {"返回"});
        // Group tiles come out sorted by number, whatever order the groups were inserted in.
        QCOMPARE(tiles, (QStringList {"1", "2", "5"}));
        QCOMPARE(filterOnBoard, QStringLiteral("2"));
        QCOMPARE(boardFirst, QStringLiteral("20"));
        const bool gone = disappear == QStringLiteral("消失");
        QCOMPARE(tileShownOnBoard, !gone);
        // With "消失", group 2's tile is hidden only while its board is open. After the board
        // closes, all three show again.
        QCOMPARE(tilesWhileOnBoard, (gone ? QStringList {"1", "5"} : QStringList {"1", "2", "5"}));
        QCOMPARE(tilesAfter, (QStringList {"1", "2", "5"}));
        QCOMPARE(f.dm->CurrentRound.PickedNumber, QStringLiteral("1"));
    }

    void quickAnswerOpensTheGroupsFirstQuestion_data()
    {
        // firstNumber is where group 2's questions start. shown is the number expected on the
        // question screen: 1 when a number 1 exists, otherwise the lowest number, 4.
        QTest::addColumn<int>("firstNumber");
        QTest::addColumn<int>("shown");
        QTest::newRow("from number 1") << 1 << 1;
        QTest::newRow("no number 1: the first") << 4 << 4;
    }
    void quickAnswerOpensTheGroupsFirstQuestion()
    {
        QFETCH(int, firstNumber);
        QFETCH(int, shown);
        Rig rig;
        test::QuizScreenFixture &f = rig.f;
        const QString round = QStringLiteral("快答分组");
        // A category-4 round goes from the group tiles straight to the question screen, with no
        // board in between; see the shown list below.
        QVERIFY(f.addRound(0, round, 4));
        QVERIFY(f.addQuestions(round, 3, 1, 20));
        QVERIFY(f.addQuestions(round, 3, 2, firstNumber));
        // RandomOrder is set to 0 before opening. The expected question numbers below depend on
        // it.
        f.dm->RandomOrder = 0;
        QString question;
        int number = 0;
        f.handlers[kGroups] = [&](StageScreen &s) -> int {
            // Tile index 1 is group 2, because group 1 sorts first.
            click(static_cast<TF_TXZ &>(s).tile(1)->caption());
            return 0;
        };
        f.handlers[kQuestion] = [&](StageScreen &s) -> int {
            auto &q = static_cast<TF_STN &>(s);
            number = q.flow()->list().current()->number;
            question = f.dm->CurrentRound.GroupFilter;
            return 0;
        };
        rig.openFromMenu(round);
        QCOMPARE(f.presenter.shown, (QStringList {kMenu, kGroups, kQuestion}));
        QCOMPARE(question, QStringLiteral("2"));
        QCOMPARE(number, shown);
    }

    void riskBandsPickScoreAndPutBack()
    {
        // Wired services, so the question screen's "加分" command writes a real score row.
        Rig rig(true);
        test::QuizScreenFixture &f = rig.f;
        useRiskRounds(f);
        // Number 3 of the middle round is marked asked, so its slot shows "-" in band 1.
        QVERIFY(f.markAsked(QStringLiteral("20分题"), 3));
        // Removes the middle round's score rows so the query at the end finds only the score given
        // during this visit.
        QVERIFY(f.exec(QStringLiteral("DELETE FROM XS_BSXM WHERE bsxm = ?"), {QStringLiteral("20分题")}));
        int visits = 0;
        QList<QStringList> bandsFirst;
        QString titleFirst, titleAfter, captionsFirst;
        QStringList secondBandAfter;
        bool putBackAsked = false;
        bool secondPutBack = true;
        int bandCount = 0;
        int lowestBand = 0;
        QStringList commands;
        f.handlers[kRisk] = [&](StageScreen &s) -> int {
            auto &r = static_cast<TF_FXT &>(s);
            ++visits;
            titleFirst = r.titleLabel()->text();
            bandCount = r.bandCount();
            for (int b = 0; b < r.bandCount(); ++b) {
                bandsFirst << bandTiles(r, b);
                captionsFirst += r.bandCaption(b)->text() + QLatin1Char(' ');
                lowestBand = qMax(lowestBand, r.bandPanel(b)->geometry().bottom());
            }
            commands = r.existingCommandBar()->names();
            // Only the question numbered 5 is scored. It gets contestant 1 and runs "加分"; any
            // other question closes untouched.
            f.handlers[kQuestion] = [&](StageScreen &q) -> int {
                auto &screen = static_cast<TF_STN &>(q);
                if (screen.flow()->list().current()->number != 5)
                    return 0;
                screen.contestantBox()->setEditText(QStringLiteral("1"));
                screen.RunCommand(QStringLiteral("加分"));
                return 0;
            };
            click(r.tile(1, 4)->caption()); // "20分题" number 5
            // After a pick, the title shows the picked round's name instead of the risk round's.
            titleAfter = r.titleLabel()->text();
            // The picked number 5 is now hidden like the already-asked number 3.
            secondBandAfter = bandTiles(r, 1);
            // U: put number 5 back (asked first), once.
            f.dialogs.buttonAnswers.push_back(Dialogs::Button::Yes);
            QTest::keyClick(&r, Qt::Key_U);
            putBackAsked = f.dialogs.said(QStringLiteral("将“20分题”第5题放回？"));
            // A second put-back right after the first finds nothing left to put back and returns
            // false.
            secondPutBack = r.putBackLastPick();
            return 0;
        };
        rig.openFromMenu(QStringLiteral("风险题"));
        // Picking a tile opens the question over the risk screen. The risk screen is not reopened,
        // so its handler runs once.
        QCOMPARE(visits, 1);
        QCOMPARE(f.presenter.shown, (QStringList {kMenu, kRisk, kQuestion}));
        QCOMPARE(titleFirst, QStringLiteral("风险题"));
        QCOMPARE(bandCount, 3);
        QVERIFY(lowestBand < 709);
        QCOMPARE(commands, QStringList {"返回"});
        QVERIFY(!secondPutBack);
        QCOMPARE(captionsFirst, QStringLiteral("10分题 20分题 30分题 "));
        QCOMPARE(bandsFirst.value(0).size(), 16);
        QCOMPARE(bandsFirst.value(1).mid(0, 4), (QStringList {"1", "2", "-", "4"}));
        QCOMPARE(bandsFirst.value(2).size(), 10);
        QCOMPARE(titleAfter, QStringLiteral("20分题"));
        QCOMPARE(secondBandAfter.mid(0, 6), (QStringList {"1", "2", "-", "4", "-", "6"}));
        QVERIFY(putBackAsked);
        // The put-back clears number 5's asked mark, while number 3, marked before the screen
        // opened, stays asked.
        QCOMPARE(f.asked(QStringLiteral("20分题"), 5), 0);
        QCOMPARE(f.asked(QStringLiteral("20分题"), 3), 1);
        // 20 points x 1.5 under the risk round, category 3.
        QSqlQuery q(f.db());
        QVERIFY(q.exec(QStringLiteral("SELECT FS, lb FROM XS_BSXM WHERE bh1 = 1 AND bsxm = '20分题'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 30.0);
        QCOMPARE(q.value(1).toInt(), 3);
    }

    void putBackDeclinedKeepsTheQuestionAsked()
    {
        Rig rig;
        test::QuizScreenFixture &f = rig.f;
        useRiskRounds(f);
        // No handler is set for the risk screen, so the presenter shows it and closes it at once.
        // The screen below is then built and rebuilt directly, outside the presenter.
        f.context->launcher.openCommand(QStringLiteral("TF_FXT")); // nothing picked yet: U asks nothing
        TF_FXT r(*f.context, f.services);
        r.rebuild();
        QVERIFY(!r.putBackLastPick());
        // Band 0, slot 2 is number 3 of "10分题", and the pick marks it asked.
        r.pickTile(0, 2);
        QCOMPARE(f.asked(QStringLiteral("10分题"), 3), 1);
        // Answering No still makes putBackLastPick return true, because a pick existed. The
        // question stays asked and its tile stays hidden.
        f.dialogs.buttonAnswers.push_back(Dialogs::Button::No);
        QVERIFY(r.putBackLastPick());
        QCOMPARE(f.asked(QStringLiteral("10分题"), 3), 1);
        // isVisibleTo is measured against the stage, because the screen itself is never shown.
        QVERIFY(!r.tile(0, 2)->isVisibleTo(r.stage()));
        QVERIFY(r.tile(0, 3)->isVisibleTo(r.stage()));
    }

    void riskTitleKeysAndBandsOnTheStage_data()
    {
        QTest::addColumn<QString>("value");
        // Three title-key values that should all fall back to the defaults: no key written, an
        // empty value, and a value that does not convert to a number.
        QTest::newRow("missing") << QString();
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("mistyped") << QStringLiteral("5O");
    }
    void riskTitleKeysAndBandsOnTheStage()
    {
        QFETCH(QString, value);
        Rig rig;
        test::QuizScreenFixture &f = rig.f;
        useRiskRounds(f);
        // The title keys as the data says.
        for (const char *key : {"HJ_FXT_BT_LEFT", "HJ_FXT_BT_TOP", "HJ_FXT_BT_FONTSIZE", "HJ_FXT_BT_FONTNAME"})
            if (!value.isNull())
                f.setting(QStringLiteral("HJ_FXT"), QLatin1String(key), value);
        f.dm->CurrentRound.RoundName = QStringLiteral("风险题");
        TF_FXT r(*f.context, f.services);
        r.rebuild();
        // All three rows give the default title position (50, 40) and a usable font size.
        QCOMPARE(r.titleLabel()->pos(), QPoint(50, 40));
        QVERIFY(r.titleLabel()->font().pixelSize() > 0);
        QCOMPARE(r.bandCount(), 3);
        for (int b = 0; b < 3; ++b) {
            // Bands end above 600, per the band-height setting made in useRiskRounds.
            QVERIFY(r.bandPanel(b)->geometry().bottom() < 600);
            QVERIFY(r.tile(b, 0)->isVisibleTo(r.stage()));
            QVERIFY(r.tile(b, 0)->geometry().bottom() < 709);
        }
        // Eight columns: the last ends past the band's 840 pixels, drawn whole.
        QCOMPARE(r.tile(0, 7)->geometry().right() + 1, 90 + 855);
        // The tile shares the band panel's parent instead of sitting inside the panel. That is why
        // it can run past the panel's edge without being clipped.
        QCOMPARE(r.tile(0, 7)->parentWidget(), r.bandPanel(0)->parentWidget());
    }

    void riskScreenCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("返回") << QStringLiteral("返回");
        QTest::newRow("corner area") << QStringLiteral("corner");
        QTest::newRow("bare form") << QStringLiteral("bare");
        QTest::newRow("a band is not bare") << QStringLiteral("band");
    }
    void riskScreenCloses()
    {
        QFETCH(QString, how);
        Rig rig;
        test::QuizScreenFixture &f = rig.f;
        useRiskRounds(f);
        bool closed = false;
        bool wasOpen = false;
        f.handlers[kRisk] = [&](StageScreen &s) -> int {
            auto &r = static_cast<TF_FXT &>(s);
            wasOpen = r.isOpen();
            if (how == QLatin1String("esc"))
                QTest::keyClick(&r, Qt::Key_Escape);
            else if (how == QStringLiteral("返回")) {
                r.pointerAt(QPoint(512, 740)); // the bar shows in the bottom band
                click(r.existingCommandBar()->caption(0));
            } else if (how == QLatin1String("corner"))
                click(r.cornerArea());
            else if (how == QLatin1String("bare"))
                QTest::mouseClick(r.background(), Qt::LeftButton, {}, QPoint(20, 120));
            else
                QTest::mouseClick(r.bandPanel(0), Qt::LeftButton, {}, QPoint(5, 5));
            closed = !r.isOpen();
            return 0;
        };
        // Opened by the screen's command name directly, not through the round menu.
        f.context->launcher.openCommand(QStringLiteral("TF_FXT"));
        QVERIFY(wasOpen);
        QCOMPARE(closed, how != QLatin1String("band"));
    }
};

void TestGroupsRiskScreens::tilePicturesLoseTheirSurround_data()
{
    QTest::addColumn<bool>("solidSurround");
    QTest::newRow("button art on one colour") << true;
    QTest::newRow("a photo: corners differ") << false;
}

void TestGroupsRiskScreens::tilePicturesLoseTheirSurround()
{
    QFETCH(bool, solidSurround);
    // 120 x 100 art on a single fill colour. In the photo row, one corner pixel is changed so the
    // surround is no longer one colour.
    QImage art(120, 100, QImage::Format_RGB32);
    art.fill(QColor(14, 34, 86));
    if (!solidSurround)
        art.setPixel(119, 99, qRgb(250, 250, 250));
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(228, 236, 248));
        // A rounded face inset 2 pixels, with radius 28. Its corners and the 2-pixel strip above
        // it are surround, which is why (0,0), (3,3) and (60,0) turn clear only in the solid row.
        p.drawRoundedRect(QRectF(2, 2, 116, 96), 28, 28);
    }
    const QImage clear = withClearCorners(art);
    QCOMPARE(clear.size(), art.size());
    QCOMPARE(qAlpha(clear.pixel(0, 0)), solidSurround ? 0 : 255);
    QCOMPARE(qAlpha(clear.pixel(3, 3)), solidSurround ? 0 : 255);
    QCOMPARE(qAlpha(clear.pixel(60, 50)), 255); // the face
    QCOMPARE(clear.pixelColor(60, 50), QColor(228, 236, 248));
    QCOMPARE(qAlpha(clear.pixel(60, 0)), solidSurround ? 0 : 255); // the band above the face

    // A plain tile of one colour is the picture, not a surround: it stays.
    QImage plain(120, 100, QImage::Format_RGB32);
    // A tile of one colour throughout has no face to keep. It must stay fully opaque.
    plain.fill(QColor(200, 40, 40));
    const QImage kept = withClearCorners(plain);
    QCOMPARE(qAlpha(kept.pixel(0, 0)), 255);
    QCOMPARE(qAlpha(kept.pixel(60, 50)), 255);
}

QTEST_MAIN(TestGroupsRiskScreens)
#include "tst_groupsriskscreens.moc"
