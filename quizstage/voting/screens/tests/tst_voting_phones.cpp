// Phones beside the keypads on the voting screen: their ballots join the
// chart, "已投 x / N" and the bulletin; they are taken only while the keypads
// are; "结果" reads them back; the QR card of the vote page shows while the
// menu is away; and the QR code itself.
#include "voting/logic/phonevotedesk.h"
#include "voting/screens/voteqrcard.h"
#include "voting/screens/votingscreen.h"

#include "core/clock/monotonicclock.h"
#include "core/stagebulletin.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/stagekit.h"
#include "input/handsetevent.h"
#include "input/linkfactory.h"

#include "core/ui/stagelabel.h"

#include <QLabel>
#include <QTest>

using namespace qs;
using qs::test::StageHome;

namespace {

const QString kModule = QStringLiteral("观众投票");
const QString kPhone = QStringLiteral("192.168.1.30");

HandsetEvent keypad(int number, const QString &keys)
{
    HandsetEvent e;
    e.source = HandsetEvent::Source::Keypad;
    e.kind = HandsetEvent::Kind::Answer;
    e.handset = number;
    e.text = keys;
    return e;
}

QByteArray castBody(int item, const QString &choices)
{
    QStringList quoted;
    for (const QChar c : choices)
        quoted << QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral(R"({"item":%1,"choices":[%2]})").arg(item).arg(quoted.join(QLatin1Char(','))).toUtf8();
}

struct PhoneHome : StageHome
{
    PhoneHome()
        : StageHome(Rows::Demo)
    {
    }
    StageContext &openContext()
    {
        open();
        return makeContext(*dm, &links);
    }
    FakeLinks links;
};

} // namespace

class TestVotingPhones : public QObject
{
    Q_OBJECT
private slots:
    void phonesJoinTheCountAndTheBulletin()
    {
        PhoneHome home;
        StageContext &context = home.openContext();
        PhoneVoteDesk phones(context.db());
        TF_TP screen(context);
        screen.setPhoneDesk(&phones);
        QVERIFY(screen.prepare(kModule));
        const QString phone = phones.issueToken(kPhone);
        // Before the start the phones wait.
        QCOMPARE(phones.cast(phone, kPhone, castBody(1, QStringLiteral("A"))).status, 409);

        screen.MenuClick(QStringLiteral("开始"));
        QVERIFY(phones.isOpen());
        screen.takeHandsetEvent(keypad(1, QStringLiteral("A")));
        screen.takeHandsetEvent(keypad(2, QStringLiteral("B")));
        QCOMPARE(phones.cast(phone, kPhone, castBody(1, QStringLiteral("A"))).status, 200);
        const QString second = phones.issueToken(kPhone);
        QCOMPARE(phones.cast(second, kPhone, castBody(1, QStringLiteral("C"))).status, 200);
        QTRY_COMPARE(screen.chart()->counts(), (QList<int> {2, 1, 1}));
        // N grows by the phones that voted.
        QTRY_COMPARE(screen.chart()->answeredLabel()->text(), QStringLiteral("已投 4 / 22"));
        const std::optional<BulletinVote> vote = home.dm->bulletin().state().vote;
        QVERIFY(vote.has_value());
        QVERIFY(vote->open);
        QCOMPARE(vote->item, QStringLiteral("1"));
        QCOMPARE(vote->counts.value(QStringLiteral("A.赞成")), 2);
        QCOMPARE(vote->counts.value(QStringLiteral("C.弃权")), 1);
        QCOMPARE(vote->ballots, 4);
        QCOMPARE(vote->voters, 22);

        // A changed phone ballot replaces the old one until "停止".
        QCOMPARE(phones.cast(second, kPhone, castBody(1, QStringLiteral("B"))).status, 200);
        QTRY_COMPARE(screen.chart()->counts(), (QList<int> {2, 2, 0}));
        screen.MenuClick(QStringLiteral("停止"));
        QVERIFY(!phones.isOpen());
        QCOMPARE(phones.cast(second, kPhone, castBody(1, QStringLiteral("A"))).status, 409);
        QCOMPARE(phones.unwrittenCount(), 0);
        QVERIFY(!home.dm->bulletin().state().vote->open);

        // "结果" reads the stored keypad and phone ballots back.
        screen.MenuClick(QStringLiteral("结果"));
        QCOMPARE(screen.chart()->counts(), (QList<int> {2, 2, 0}));
        QCOMPARE(phones.voterCount(), 2);

        // The next item starts from no phone ballots.
        screen.SelectItem(2);
        QCOMPARE(phones.voterCount(), 0);
        screen.MenuClick(QStringLiteral("开始"));
        QCOMPARE(phones.cast(phone, kPhone, castBody(2, QStringLiteral("B"))).status, 200);
        QCOMPARE(phones.cast(phone, kPhone, castBody(1, QStringLiteral("B"))).status, 409);
        QTRY_COMPARE(screen.chart()->counts(), (QList<int> {0, 1, 0}));

        // Closing tells the phones and takes the vote off the bulletin (the
        // recording presenter shows the screen and closes it at once).
        screen.runModal();
        QVERIFY(!phones.isOpen());
        QVERIFY(!home.dm->bulletin().state().vote.has_value());
        QCOMPARE(phones.cast(phone, kPhone, castBody(2, QStringLiteral("A"))).status, 404);
    }

    // Phone ballots that cannot be written stay counted and are tried
    // again; the operator is told once, not at every try.
    void unstoredPhoneBallotsAreToldOnce()
    {
        PhoneHome home;
        StageContext &context = home.openContext();
        PhoneVoteDesk phones(context.db());
        TF_TP screen(context);
        screen.setPhoneDesk(&phones);
        QVERIFY(screen.prepare(kModule));
        screen.MenuClick(QStringLiteral("开始"));
        QVERIFY(home.exec(QStringLiteral("DROP TABLE qs_phone_ballots")));
        const QString phone = phones.issueToken(kPhone);
        QCOMPARE(phones.cast(phone, kPhone, castBody(1, QStringLiteral("A"))).status, 200);
        QTRY_COMPARE(home.dialogs.texts(), QStringList {phoneBallotsNotStoredText()});
        QTest::qWait(1300); // past the next try
        QCOMPARE(home.dialogs.texts(), QStringList {phoneBallotsNotStoredText()});
        QCOMPARE(phones.unwrittenCount(), 1);
        QTRY_COMPARE(screen.chart()->counts(), (QList<int> {1, 0, 0}));
    }

    // Phones are held back with the keypads when the clock runs out, and
    // take no part in the audience-scoring items.
    void phonesFollowTheKeypadsRules()
    {
        PhoneHome home;
        home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
        home.exec(QStringLiteral("UPDATE sttx SET dtsj = '00:05' WHERE lb = 7"));
        StageContext &context = home.openContext();
        PhoneVoteDesk phones(context.db());
        ManualClock clock;
        TF_TP screen(context, &clock);
        screen.setPhoneDesk(&phones);
        QVERIFY(screen.prepare(kModule));
        screen.MenuClick(QStringLiteral("开始"));
        QVERIFY(phones.isOpen());
        clock.advanceMs(5000);
        screen.timer().poll();
        QCOMPARE(screen.timerLabel()->text(), QStringLiteral("时间到"));
        QVERIFY(!phones.isOpen());
        QCOMPARE(phones.cast(phones.issueToken(kPhone), kPhone, castBody(1, QStringLiteral("A"))).status, 409);

        home.exec(QStringLiteral("UPDATE TP_XM SET TP_LX = '观众打分' WHERE BH = 3"));
        screen.SelectItem(3);
        screen.MenuClick(QStringLiteral("开始"));
        QVERIFY(!phones.isOpen());
    }

    void qrCardShowsWhileTheMenuIsAway_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("service on") << QStringLiteral("http://192.168.1.2:8080/vote");
        QTest::newRow("service off") << QString();
    }
    void qrCardShowsWhileTheMenuIsAway()
    {
        QFETCH(QString, url);
        PhoneHome home;
        StageContext &context = home.openContext();
        PhoneVoteDesk phones(context.db());
        phones.setVoteUrl(url);
        TF_TP screen(context);
        screen.setPhoneDesk(&phones);
        QVERIFY(screen.prepare(kModule));
        QVERIFY(screen.qrCard()->isHidden()); // the menu is there
        screen.MenuClick(QStringLiteral("开始"));
        QCOMPARE(!screen.qrCard()->isHidden(), !url.isEmpty());
        QCOMPARE(screen.qrCard()->url(), url);
        // In the menu's place: it covers neither the chart nor the clock.
        const QRect card = screen.qrCard()->geometry();
        QVERIFY(QRect(0, 0, 1024, 768).contains(card));
        QVERIFY(!card.intersects(screen.chart()->parentWidget()->geometry()));
        QVERIFY(!card.intersects(screen.timerPanel()->geometry()));
        QVERIFY(!card.intersects(screen.audiencePanel()->geometry()));
        screen.MenuClick(QStringLiteral("停止"));
        screen.pressKey(Qt::Key_Space); // the menu comes back
        QVERIFY(screen.qrCard()->isHidden());
    }

    void qrCodeHasItsFinderPatterns()
    {
        const QrMatrix code = encodeQr(QStringLiteral("http://192.168.100.200:8080/vote"));
        QVERIFY(code.size >= 21);
        QCOMPARE((code.size - 17) % 4, 0);
        // The three finder squares: dark ring, light ring, dark 3 x 3 core.
        const QList<QPoint> corners {{0, 0}, {code.size - 7, 0}, {0, code.size - 7}};
        for (const QPoint &c : corners) {
            for (int i = 0; i < 7; ++i) {
                QVERIFY(code.at(c.x() + i, c.y()));
                QVERIFY(code.at(c.x() + i, c.y() + 6));
                QVERIFY(code.at(c.x(), c.y() + i));
                QVERIFY(code.at(c.x() + 6, c.y() + i));
            }
            QVERIFY(!code.at(c.x() + 1, c.y() + 1));
            QVERIFY(code.at(c.x() + 3, c.y() + 3));
        }
        // Drawn in whole-pixel modules with a margin of paper.
        const QImage image = qrImage(code, 200, Qt::black, Qt::white);
        const int scale = 200 / (code.size + 4);
        QVERIFY(scale >= 2);
        QCOMPARE(image.size(), QSize((code.size + 4) * scale, (code.size + 4) * scale));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(image.pixelColor(2 * scale, 2 * scale), QColor(Qt::black));
        QCOMPARE(image.pixelColor(2 * scale - 1, 2 * scale - 1), QColor(Qt::white));
        QVERIFY(qrImage(code, code.size + 3, Qt::black, Qt::white).isNull()); // no room for a module
    }
};

QTEST_MAIN(TestVotingPhones)
#include "tst_voting_phones.moc"
