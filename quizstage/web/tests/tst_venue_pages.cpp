// The venue's pages in headless Chromium against a running service on
// loopback: what each page shows (its text after the scripts ran) and how
// it looks (a screenshot). Skipped when `chromium` is not installed.
// QS_VENUE_SHOTS=DIR keeps the screenshots for a look.
#include "headlesschromium.h"
#include "venuefixture.h"

#include <QImage>

using namespace qs;
using namespace qs::test;
using qs::test::Chromium;

namespace {

// The share of pixels of `image` close to `color`.
double shareOf(const QImage &image, const QColor &color)
{
    // ARGB32 lets pixelColor report alpha the same way whatever format the screenshot file loaded
    // in.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    qint64 hits = 0;
    // Every second pixel in both directions is sampled, a quarter of them: 1280×720 gives 640×360
    // = 230400 samples, the same grid the divisor counts.
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2) {
            const QColor c = img.pixelColor(x, y);
            // A sample counts only when nearly opaque (alpha above 200) and each channel is within
            // 23 of the target, so the overlay's transparent area never counts.
            if (c.alpha() > 200 && qAbs(c.red() - color.red()) < 24 && qAbs(c.green() - color.green()) < 24
                && qAbs(c.blue() - color.blue()) < 24)
                ++hits;
        }
    return double(hits) / ((img.width() / 2) * (img.height() / 2));
}

// Reference colours looked for in screenshots; with 23 per channel allowed, gold and deep gold (56
// and 62 apart in red and green) never match the same pixel.
const QColor kCream {255, 246, 214};
const QColor kGold {232, 190, 90};
const QColor kGoldDeep {176, 128, 36};

} // namespace

// Each test gets a fresh VenueHome from init and loses it in cleanup; the Chromium instance and
// its temporary profile folder last as long as the test object.
class TestVenuePages : public QObject
{
    Q_OBJECT

    std::unique_ptr<VenueHome> home;
    Chromium chromium;

private slots:
    void init()
    {
        // With no chromium on PATH every test is skipped before a service is started.
        if (!chromium.available())
            QSKIP("chromium is not on PATH");
        home = std::make_unique<VenueHome>();
        // Adds groups 5 and 6; group 6 starts with FenShu -5, which the scoreboard is expected to
        // show as "-5.00" next to its name.
        home->exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu) VALUES (5, 5, '紫队', 0, 0)"));
        home->exec(
            QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu) VALUES (6, 6, '末队', 0, -5)"));
        // Totals for groups 1 to 5: group 3's 130.25 leads, and 95.5 must appear as "95.50" in the
        // two-decimal format.
        const QList<double> totals {120, 95.5, 130.25, 60, 88};
        for (int i = 0; i < totals.size(); ++i)
            home->setTotal(i + 1, totals[i]);
        // The answer and next question are set so the public pages can be checked to hide them and
        // the host page to show them; pressGapsMs has one entry fewer than pressOrder, shown on
        // the host page as "+12 ms" and "+40 ms".
        home->dm->bulletin().update([](StageBulletinState &s) {
            s.round = QStringLiteral("抢答题");
            s.questionNumber = 7;
            s.questionText = QStringLiteral("长江的发源地在哪个省份？");
            s.answerText = QStringLiteral("青海省");
            s.nextQuestion = QStringLiteral("黄河流经几个省区？");
            s.timerText = QStringLiteral("00:18");
            s.timerRunning = true;
            s.winnerGroup = 3;
            s.pressOrder = {3, 1, 5};
            s.pressGapsMs = {12, 40};
        });
    }
    void cleanup() { home.reset(); }

    void scoreboardShowsScoresAndRanking()
    {
        const QString dom = chromium.dom(home->url(QStringLiteral("/")));
        for (const QString &text :
             {VenueHome::kContest, QStringLiteral("抢答题"), QStringLiteral("第 7 题"),
              QStringLiteral("长江的发源地在哪个省份？"), QStringLiteral("00:18"), QStringLiteral("金队"),
              QStringLiteral("130.25"), QStringLiteral("95.50"), QStringLiteral("-5.00"), QStringLiteral("末队")})
            QVERIFY2(dom.contains(text), qPrintable(text));
        // The answer and the next question must not leak into the public scoreboard.
        QVERIFY(!dom.contains(QStringLiteral("青海省")));
        QVERIFY(!dom.contains(QStringLiteral("黄河流经几个省区")));

        // A landscape and a phone-sized portrait window; each shot must have the requested size
        // and at least 3% of its samples close to cream.
        for (const QSize size : {QSize(1280, 720), QSize(390, 844)}) {
            const QImage shot = chromium.screenshot(home->url(QStringLiteral("/")), size,
                                                    QStringLiteral("scoreboard-%1.png").arg(size.width()));
            QCOMPARE(shot.size(), size);
            QVERIFY2(shareOf(shot, kCream) > 0.03, "the cream cards are on the page");
        }
    }

    void scoreboardShowsAnOpenVote()
    {
        // Ballots 9 of 12 voters are expected as "已投 9 / 12"; the third option has no count entry
        // but must still be listed.
        home->dm->bulletin().update([](StageBulletinState &s) {
            BulletinVote v;
            v.open = true;
            v.item = QStringLiteral("3");
            v.options = {QStringLiteral("赞成"), QStringLiteral("反对"), QStringLiteral("弃权")};
            v.counts = {{QStringLiteral("赞成"), 6}, {QStringLiteral("反对"), 3}};
            v.ballots = 9;
            v.voters = 12;
            s.vote = v;
        });
        const QString dom = chromium.dom(home->url(QStringLiteral("/")));
        for (const QString &text : {QStringLiteral("表决 3"), QStringLiteral("投票中"), QStringLiteral("已投 9 / 12"),
                                    QStringLiteral("赞成"), QStringLiteral("弃权")})
            QVERIFY2(dom.contains(text), qPrintable(text));
        chromium.screenshot(home->url(QStringLiteral("/")), QSize(1280, 900), QStringLiteral("scoreboard-vote.png"));
    }

    void overlayIsATransparentLowerThird_data()
    {
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        // An empty `parts` loads /overlay with every piece; each other row names pieces in the
        // query and lists texts that must then be absent, such as the timer when only the winner
        // is asked for.
        QTest::newRow("everything") << QString() << QStringList {"抢答题", "第 7 题", "00:18", "3 号 金队", "120.00"}
                                    << QStringList {"末队", "长江的发源地", "青海省"};
        QTest::newRow("timer and top five") << "timer,top5" << QStringList {"00:18", "金队", "130.25"}
                                            << QStringList {"抢答题", "第 7 题", "3 号 金队", "末队"};
        QTest::newRow("winner only") << "winner" << QStringList {"3 号 金队"} << QStringList {"00:18", "130.25", "抢答题"};
    }
    void overlayIsATransparentLowerThird()
    {
        QFETCH(QString, parts);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        // The parts list goes into the query unencoded, commas included.
        const QString url = home->url(parts.isEmpty() ? QStringLiteral("/overlay") : QStringLiteral("/overlay?parts=") + parts);
        // Hidden pieces keep no text in the page.
        const QString dom = chromium.dom(url);
        for (const QString &text : shown)
            QVERIFY2(dom.contains(text), qPrintable(text));
        for (const QString &text : hidden)
            QVERIFY2(!dom.contains(text), qPrintable(text));

        // Commas become dashes in the file name, so "timer,top5" is kept as
        // overlay-timer-top5.png.
        const QString name
            = QStringLiteral("overlay-%1.png").arg(parts.isEmpty() ? QStringLiteral("all") : parts).replace(',', '-');
        const QImage shot = chromium.screenshot(url, QSize(1280, 720), name);
        QCOMPARE(shot.size(), QSize(1280, 720));
        // The picture behind shows through above the lower third.
        QCOMPARE(shot.pixelColor(10, 10).alpha(), 0);
        // A second point, centred high on the frame, checks the transparency is not only at the
        // corner.
        QCOMPARE(shot.pixelColor(640, 100).alpha(), 0);
        // The three colours together need only 0.2% of the samples, enough to prove the lower
        // third is drawn without fixing its size.
        QVERIFY(shareOf(shot, kCream) + shareOf(shot, kGold) + shareOf(shot, kGoldDeep) > 0.002);
    }

    void hostMonitorOpensWithThePin()
    {
        // The PIN comes in the query; the DOM must then hold host-only data: the answer, the next
        // question and each press gap.
        const QString dom = chromium.dom(home->url(QStringLiteral("/host?pin=246810")));
        for (const QString &text : {QStringLiteral("长江的发源地在哪个省份？"), QStringLiteral("青海省"),
                                    QStringLiteral("黄河流经几个省区？"), QStringLiteral("3 号 金队"), QStringLiteral("+12 ms"),
                                    QStringLiteral("+40 ms"), QStringLiteral("紫队"), QStringLiteral("00:18")})
            QVERIFY2(dom.contains(text), qPrintable(text));
        const QImage shot
            = chromium.screenshot(home->url(QStringLiteral("/host?pin=246810")), QSize(1280, 720), QStringLiteral("host.png"));
        QCOMPARE(shot.size(), QSize(1280, 720));
    }

    void hostMonitorRefusesAWrongPin()
    {
        // A wrong PIN must show the refusal text and none of the host data.
        const QString dom = chromium.dom(home->url(QStringLiteral("/host?pin=135790")));
        QVERIFY(dom.contains(QStringLiteral("PIN 不正确")));
        QVERIFY(!dom.contains(QStringLiteral("青海省")));
        chromium.screenshot(home->url(QStringLiteral("/host?pin=135790")), QSize(800, 600), QStringLiteral("host-refused.png"));
    }
};

// Chromium is awaited while this thread's event loop turns, which is what lets the service in
// VenueHome answer it.
QTEST_MAIN(TestVenuePages)
#include "tst_venue_pages.moc"
