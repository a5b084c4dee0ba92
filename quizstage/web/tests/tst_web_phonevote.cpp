// The phones' ballot routes over loopback against a real contest file: the
// token cookie, a counted ballot, the refusals (nothing changes), the pace
// of one phone and the share of one address, a crowd of phones counted
// exactly once, and the page in headless Chromium when it is installed.
#include "headlesschromium.h"
#include "phonecrowd.h"
#include "voting/logic/ballotbox.h"
#include "voting/logic/phonevotedesk.h"
#include "web/phonevoteroutes.h"
#include "web/webservice.h"

#include "scoring/tests/scoretestdb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace qs;
using qs::test::Chromium;
using qs::test::ScoreTestDb;

namespace {

// Round name stamped on every item phoneItem builds. Each Venue registers items 1 and 2 under it,
// so item 2 exists but stays unopened while item 9 is unknown, which the refusal rows tell apart
// as 409 and 404.
const QString kRound = QStringLiteral("观众表决");

// Jar that neither hands out nor keeps cookies, so the only Cookie header a request carries is the
// one send sets by hand. Passing no cookie therefore looks like a fresh phone.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// What the tests read from one reply. status stays 0 when send gave up waiting, which fails any
// status comparison.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray setCookie;
    QByteArray contentType;
    // A body that is empty or not a JSON object gives an empty object, whose lookups then read as
    // false or empty.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    // "qs_vote=…" of the Set-Cookie header.
    QByteArray cookie() const { return setCookie.split(';').value(0).trimmed(); }
};

// Builds an item with three options keyed A, B and C and an HTML question, then takes the value
// from PhoneVoteItem::fromItem. The title the API later reports is this text without its tags.
PhoneVoteItem phoneItem(const QString &type, int number, int maxChoices)
{
    VoteItem v;
    v.round = kRound;
    v.number = number;
    v.type = type;
    v.options = voteOptions(QStringLiteral("A.赞成,B.反对,C.弃权"));
    v.maxChoices = maxChoices;
    v.text = QStringLiteral("<p>是否同意<b>新方案</b>？</p>");
    return *PhoneVoteItem::fromItem(v);
}

// A desk and the service on loopback around one contest file.
class Venue
{
public:
    // Members are built in declaration order, db before desk, so desk receives an open contest
    // database. Port 0 lets the system pick a free port, and started records whether listening
    // began.
    explicit Venue(const PhoneVoteRules &rules = {}, MonotonicClock *clock = nullptr)
        : desk(db.db(), clock, rules)
    {
        manager.setCookieJar(new NoCookies(&manager));
        addPhoneVoteRoutes(service.http(), desk);
        WebSettings web;
        web.address = QStringLiteral("127.0.0.1");
        web.port = 0;
        started = service.start(web);
        desk.setRoundItems(kRound, {1, 2});
    }
    QUrl url(const QString &path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(service.port()).arg(path)); }

    // Issues one request and blocks in the event loop until it finishes. A non-null postBody makes
    // it a JSON POST, otherwise it is a GET. After 10 seconds without an answer it returns an
    // Answer with status 0.
    Answer send(const QString &path, const QByteArray &cookie = {}, const QByteArray *postBody = nullptr)
    {
        QNetworkRequest request(url(path));
        if (!cookie.isEmpty())
            request.setRawHeader("Cookie", cookie);
        QNetworkReply *reply = nullptr;
        if (postBody) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            reply = manager.post(request, *postBody);
        } else {
            reply = manager.get(request);
        }
        QSignalSpy done(reply, &QNetworkReply::finished);
        Answer a;
        if (!done.wait(10000))
            return a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.setCookie = reply->rawHeader("Set-Cookie");
        a.contentType = reply->rawHeader("Content-Type");
        reply->deleteLater();
        return a;
    }
    Answer get(const QString &path, const QByteArray &cookie = {}) { return send(path, cookie); }
    Answer post(const QByteArray &body, const QByteArray &cookie) { return send(QStringLiteral("/api/vote"), cookie, &body); }

    ScoreTestDb db;
    PhoneVoteDesk desk;
    WebService service;
    QNetworkAccessManager manager;
    bool started = false;
};

} // namespace

class TestWebPhoneVote : public QObject
{
    Q_OBJECT
private slots:
    // The token is read only from a cookie named exactly qs_vote, wherever it sits among others. A
    // name that merely ends in qs_vote, or an empty header, gives a null string.
    void tokenFromCookieHeader_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("token");
        QTest::newRow("only ours") << QByteArray("qs_vote=ab12") << QStringLiteral("ab12");
        QTest::newRow("among others") << QByteArray("theme=dark; qs_vote=ab12; lang=zh") << QStringLiteral("ab12");
        QTest::newRow("a longer name is another cookie") << QByteArray("xqs_vote=ab12") << QString();
        QTest::newRow("none") << QByteArray() << QString();
    }
    void tokenFromCookieHeader()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, token);
        QCOMPARE(phoneTokenFromCookies(header), token);
    }

    // An IPv4-mapped peer is shown in dotted IPv4 form and other IPv6 addresses stay as they are.
    // An IPv6 host is bracketed in the vote URL, and an empty address must still yield a valid
    // URL.
    void addressesAndTheVoteUrl()
    {
        QCOMPARE(phoneAddressText(QHostAddress(QStringLiteral("::ffff:192.168.1.7"))), QStringLiteral("192.168.1.7"));
        QCOMPARE(phoneAddressText(QHostAddress(QStringLiteral("fe80::2"))), QStringLiteral("fe80::2"));
        QCOMPARE(phoneVoteUrl(QStringLiteral("192.168.1.2"), 8080), QStringLiteral("http://192.168.1.2:8080/vote"));
        QCOMPARE(phoneVoteUrl(QStringLiteral("::1"), 81), QStringLiteral("http://[::1]:81/vote"));
        // Every interface: an address phones can reach, never "0.0.0.0".
        const QUrl any(phoneVoteUrl(QString(), 8080));
        QVERIFY(any.isValid());
        QVERIFY(any.host() != QStringLiteral("0.0.0.0"));
        QCOMPARE(any.path(), QStringLiteral("/vote"));
    }

    // The first visit must set an HttpOnly, SameSite=Lax cookie whose token the desk knows. mid(8)
    // skips the eight characters of qs_vote= to reach the bare token.
    void pageGivesEachPhoneOneToken()
    {
        Venue v;
        QVERIFY(v.started);
        const Answer page = v.get(QStringLiteral("/vote"));
        QCOMPARE(page.status, 200);
        QVERIFY(page.contentType.startsWith("text/html"));
        QVERIFY(QString::fromUtf8(page.body).contains(QStringLiteral("观众投票")));
        QVERIFY(page.setCookie.startsWith("qs_vote="));
        QVERIFY(page.setCookie.contains("HttpOnly"));
        QVERIFY(page.setCookie.contains("SameSite=Lax"));
        QVERIFY(v.desk.knowsToken(QString::fromLatin1(page.cookie().mid(8))));
        // The phone comes back with its cookie: no new token.
        const Answer again = v.get(QStringLiteral("/vote"), page.cookie());
        QCOMPARE(again.status, 200);
        QVERIFY(again.setCookie.isEmpty());
        // A token we never gave is replaced.
        QVERIFY(v.get(QStringLiteral("/api/vote"), "qs_vote=feedbeef").setCookie.startsWith("qs_vote="));
        // The page's own script and style come from the program.
        const Answer script = v.get(QStringLiteral("/vote/vote.js"));
        QCOMPARE(script.status, 200);
        QVERIFY(script.body.contains("/api/vote"));
        QCOMPARE(v.get(QStringLiteral("/vote/vote.css")).status, 200);
    }

    // A GET before any item is open already answers 200 with open false and hands out the token
    // reused below. With maxChoices 2, the posted C and B come back as B and C and are stored as
    // the single ballot BC.
    void ballotIsCountedAndShownBack()
    {
        Venue v;
        QVERIFY(v.started);
        const Answer closed = v.get(QStringLiteral("/api/vote"));
        QCOMPARE(closed.status, 200);
        QCOMPARE(closed.json().value(QStringLiteral("open")).toBool(), false);
        const QByteArray cookie = closed.cookie();

        v.desk.open(phoneItem(QStringLiteral("差额投票"), 1, 2));
        const QJsonObject item = v.get(QStringLiteral("/api/vote"), cookie).json();
        QCOMPARE(item.value(QStringLiteral("open")).toBool(), true);
        QCOMPARE(item.value(QStringLiteral("title")).toString(), QStringLiteral("是否同意新方案？"));
        QCOMPARE(item.value(QStringLiteral("options")).toArray().size(), 3);

        const Answer cast = v.post(R"({"item":1,"choices":["C","B"]})", cookie);
        QCOMPARE(cast.status, 200);
        QCOMPARE(cast.json().value(QStringLiteral("ballot")).toArray(), QJsonArray({QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(v.desk.ballots(), QStringList {QStringLiteral("BC")});
        QCOMPARE(v.get(QStringLiteral("/api/vote"), cookie).json().value(QStringLiteral("ballot")).toArray().size(), 2);
        // ballots() reflects the desk in memory; only after flush does the row appear in
        // qs_phone_ballots.
        QVERIFY(v.desk.flush());
        QCOMPARE(v.db.value(QStringLiteral("SELECT ballot FROM qs_phone_ballots WHERE item = 1")).toString(),
                 QStringLiteral("BC"));
    }

    // Every row: the phone voted "A" on the open item 1; the row's request
    // is refused over HTTP and the ballot stays.
    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withCookie");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("status");
        // clang-format off
        QTest::newRow("unknown item") << QByteArray(R"({"item":9,"choices":["B"]})") << true << false << 404;
        QTest::newRow("item not open") << QByteArray(R"({"item":2,"choices":["B"]})") << true << false << 409;
        QTest::newRow("vote stopped") << QByteArray(R"({"item":1,"choices":["B"]})") << true << true << 409;
        QTest::newRow("option not offered") << QByteArray(R"({"item":1,"choices":["Z"]})") << true << false << 422;
        // Item 1 is opened with maxChoices 0 in the test, so a second choice is refused.
        QTest::newRow("too many choices") << QByteArray(R"({"item":1,"choices":["A","B"]})") << true << false << 422;
        QTest::newRow("malformed body") << QByteArray("item=1&choice=B") << true << false << 400;
        QTest::newRow("empty body") << QByteArray() << true << false << 400;
        QTest::newRow("no cookie") << QByteArray(R"({"item":1,"choices":["B"]})") << false << false << 403;
        // clang-format on
    }
    // Each row starts from a token and a counted ballot A. The row's request must then get its
    // status and a JSON body with ok false and an error, leaving the desk and the flushed table at
    // that one ballot.
    void refusalsChangeNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, withCookie);
        QFETCH(bool, stopped);
        QFETCH(int, status);
        Venue v;
        QVERIFY(v.started);
        v.desk.open(phoneItem(QStringLiteral("投票表决"), 1, 0));
        const QByteArray cookie = v.get(QStringLiteral("/api/vote")).cookie();
        QCOMPARE(v.post(R"({"item":1,"choices":["A"]})", cookie).status, 200);
        if (stopped)
            v.desk.close();
        const Answer refused = v.post(body, withCookie ? cookie : QByteArray());
        QCOMPARE(refused.status, status);
        QCOMPARE(refused.json().value(QStringLiteral("ok")).toBool(), false);
        QVERIFY(!refused.json().value(QStringLiteral("error")).toString().isEmpty());
        QCOMPARE(v.desk.ballots(), QStringList {QStringLiteral("A")});
        QVERIFY(v.desk.flush());
        QCOMPARE(v.db.dump(QStringLiteral("qs_phone_ballots")).size(), 1);
    }

    // The desk's clock stands still: a phone past its requests of the
    // second is refused until the clock moves on.
    void paceAndShareOverHttp()
    {
        ManualClock clock;
        clock.setNowMs(1000);
        PhoneVoteRules rules;
        rules.requestsPerSecond = 3;
        rules.tokensPerAddress = 2;
        rules.loopbackUnlimited = false;
        Venue v(rules, &clock);
        QVERIFY(v.started);
        v.desk.open(phoneItem(QStringLiteral("投票表决"), 1, 0));
        const QByteArray cookie = v.get(QStringLiteral("/api/vote")).cookie(); // 1
        QCOMPARE(v.post(R"({"item":1,"choices":["A"]})", cookie).status, 200); // 2
        QCOMPARE(v.post(R"({"item":1,"choices":["B"]})", cookie).status, 200); // 3
        QCOMPARE(v.post(R"({"item":1,"choices":["C"]})", cookie).status, 429);
        QCOMPARE(v.desk.ballots(), QStringList {QStringLiteral("B")});
        clock.advanceMs(1000);
        QCOMPARE(v.post(R"({"item":1,"choices":["C"]})", cookie).status, 200);

        // The address had one token; a second comes, a third does not.
        QCOMPARE(v.get(QStringLiteral("/api/vote")).status, 200);
        // With tokensPerAddress 2, the first GET and the cookieless GET just before gave the
        // address its two tokens. This third GET is therefore refused and gets no cookie.
        const Answer third = v.get(QStringLiteral("/api/vote"));
        QCOMPARE(third.status, 429);
        QVERIFY(third.setCookie.isEmpty());
    }

    void crowdIsCountedExactlyOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("phones");
        QTest::newRow("single choice") << QStringLiteral("投票表决") << 200;
        QTest::newRow("two of three") << QStringLiteral("差额投票") << 200;
    }
    void crowdIsCountedExactlyOnce()
    {
        QFETCH(QString, type);
        QFETCH(int, phones);
        Venue v;
        QVERIFY(v.started);
        const PhoneVoteItem item = phoneItem(type, 1, 2);
        v.desk.open(item);

        // PhoneCrowd plays count phones against the vote page and reports, per ballot text, how
        // many phones had it taken; the test waits up to 60 seconds.
        PhoneCrowd::Options options;
        options.url = v.url(QStringLiteral("/vote"));
        options.count = phones;
        PhoneCrowd crowd(options);
        QSignalSpy finished(&crowd, &PhoneCrowd::finished);
        crowd.start();
        QVERIFY(finished.wait(60000));
        const PhoneCrowd::Result &r = crowd.result();
        QVERIFY2(r.accepted == phones, qPrintable(PhoneCrowd::summary(r) + QLatin1Char(' ') + r.firstProblem));
        // voterCount equal to phones means no phone was counted twice or lost.
        QCOMPARE(v.desk.voterCount(), phones);

        // What the crowd was told was taken is what the stage counts.
        VoteItem counted;
        counted.type = type;
        counted.options = item.options;
        counted.maxChoices = 2;
        // Expected tally per option: for the first row's type a ballot counts only when it equals
        // the key, otherwise when it contains it. For example, 7 phones with BC add 7 to B and 7
        // to C.
        QList<int> expected(item.options.size(), 0);
        for (auto it = r.ballots.cbegin(); it != r.ballots.cend(); ++it)
            for (int o = 0; o < item.keys.size(); ++o)
                if (type == QLatin1String("投票表决") ? it.key() == item.keys.at(o) : it.key().contains(item.keys.at(o)))
                    expected[o] += it.value();
        QCOMPARE(countOptions(counted, v.desk.ballots()), expected);
        QVERIFY(v.desk.flush());
        // One row per phone and as many distinct tokens as phones: each phone wrote exactly one
        // ballot.
        QCOMPARE(v.db.value(QStringLiteral("SELECT COUNT(*) FROM qs_phone_ballots WHERE item = 1")).toInt(), phones);
        QCOMPARE(v.db.value(QStringLiteral("SELECT COUNT(DISTINCT token) FROM qs_phone_ballots")).toInt(), phones);
    }

    // handsim's phones mode, as people run it: one summary line, exit 0
    // when every phone's ballot was taken; then the same phones again on a
    // stopped vote.
    void handsimPlaysPhones()
    {
        // handsim is looked up in QS_PROGRAM_DIR; without it the test is skipped rather than
        // failed.
        const QString handsim = qEnvironmentVariable("QS_PROGRAM_DIR") + QStringLiteral("/handsim");
        if (!QFileInfo::exists(handsim))
            QSKIP("handsim is not built here");
        Venue v;
        QVERIFY(v.started);
        v.desk.open(phoneItem(QStringLiteral("投票表决"), 1, 0));
        // Runs 30 phones in phones mode, killing handsim after 60 seconds, and returns its exit
        // code and trimmed standard output.
        auto run = [&] {
            QProcess p;
            p.start(handsim,
                    {QStringLiteral("--mode"), QStringLiteral("phones"), QStringLiteral("--count"), QStringLiteral("30"),
                     QStringLiteral("--url"), v.url(QStringLiteral("/vote")).toString()});
            QSignalSpy done(&p, &QProcess::finished);
            if (!done.wait(60000))
                p.kill();
            return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed());
        };
        const auto [code, line] = run();
        QCOMPARE(code, 0);
        QVERIFY2(line.startsWith(QStringLiteral("phones 30 accepted 30 refused 0 failed 0 in ")), qPrintable(line));
        // Besides all 30 being accepted, the line must end with an even 10/10/10 split.
        QVERIFY2(line.endsWith(QStringLiteral("ballots A=10 B=10 C=10")), qPrintable(line));
        QCOMPARE(v.desk.voterCount(), 30);

        // With the vote closed, the second run must exit 1 with every phone failed, and the desk
        // still counts the earlier 30 voters.
        v.desk.close();
        const auto [closedCode, closedLine] = run();
        QCOMPARE(closedCode, 1);
        QVERIFY2(closedLine.startsWith(QStringLiteral("phones 30 accepted 0 refused 0 failed 30")), qPrintable(closedLine));
        QCOMPARE(v.desk.voterCount(), 30);
    }

    // The page in a real browser: the open item's title and options, and
    // a picture of it for people to look at (kept in QS_VENUE_SHOTS).
    void pageInHeadlessChromium()
    {
        // The rendered DOM must hold the plain title, an option label and the range hint for
        // maxChoices 2. The screenshot must come back at the requested 412 by 860 size.
        Chromium chromium;
        if (!chromium.available())
            QSKIP("chromium is not installed");
        Venue v;
        QVERIFY(v.started);
        v.desk.open(phoneItem(QStringLiteral("差额投票"), 1, 2));
        const QString url = v.url(QStringLiteral("/vote")).toString();
        const QString dom = chromium.dom(url);
        QVERIFY2(dom.contains(QStringLiteral("是否同意新方案？")), qPrintable(dom.left(2000)));
        QVERIFY(dom.contains(QStringLiteral("B.反对")));
        QVERIFY(dom.contains(QStringLiteral("可选 1–2 项")));
        const QImage shot = chromium.screenshot(url, QSize(412, 860), QStringLiteral("vote.png"));
        QCOMPARE(shot.size(), QSize(412, 860));
    }
};

QTEST_GUILESS_MAIN(TestWebPhoneVote)
#include "tst_web_phonevote.moc"
