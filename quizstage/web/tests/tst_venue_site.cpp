// The venue's API, live push and host lock against a test contest: scores
// in the contest's format, ranks by the ranking rule, nothing of a question
// before the stage shows it and never an answer in public; a score written
// by any connection reaches an event socket on loopback; the PIN.
#include "core/testsupport/lockholder.h"
#include "scoring/scorebook.h"
#include "venuefixture.h"
#include "web/hostaccess.h"

#include <QJsonArray>
#include <QNetworkCookieJar>
#include <QWebSocket>

using namespace qs;
using namespace qs::test;

namespace {

// A client of /api/events collecting what it is sent.
struct EventClient
{
    // Holds every state the socket received, in order of arrival.
    QWebSocket socket;
    QList<QJsonObject> states;

    EventClient()
    {
        // Each text message is parsed as a JSON object; one that is not an object still adds an
        // empty entry, so counts stay right.
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString &text) { states.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    }
    // The cookie travels in the upgrade request, which is how the host view receives a session.
    // Succeeds once a first state arrives, the one the feed sends on connect.
    bool open(const QString &url, const QByteArray &cookie = {})
    {
        QNetworkRequest request {QUrl(url)};
        if (!cookie.isEmpty())
            request.setRawHeader("Cookie", cookie);
        socket.open(request);
        return waitForStates(1);
    }
    bool waitForStates(int n)
    {
        // Polls up to 100 × 50 ms = 5 s while the event loop runs, so socket messages are
        // delivered during the wait.
        for (int i = 0; i < 100 && states.size() < n; ++i)
            QTest::qWait(50);
        return states.size() >= n;
    }
};

// `query` is appended as given and must start with '?' when set.
QString eventsUrl(const VenueHome &home, const QString &query = {})
{
    return QStringLiteral("ws://127.0.0.1:%1/api/events%2").arg(home.service.port()).arg(query);
}

// Keeps only "name=value" before the first ';', dropping the attributes, to send back as a Cookie
// header.
QByteArray sessionCookie(const HttpAnswer &a) { return a.setCookie.split(';').first(); }

} // namespace

class TestVenueSite : public QObject
{
    Q_OBJECT

private slots:
    void scoresInTheContestFormatAndRanks_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<QStringList>("scores");   // groups 1..4 as shown
        QTest::addColumn<QList<int>>("rankOrder"); // group numbers, ranking order
        QTest::addColumn<QList<int>>("ranks");     // the ranks in that order
        // 90.004 and 89.996 both round to "90.00" and share rank 2; ranks are dense, so 80 is
        // third, not fourth.
        QTest::newRow("two decimals, near totals tie when shown")
            << 2 << QList<double> {90.004, 89.996, 80, 95.5} << QStringList {"90.00", "90.00", "80.00", "95.50"}
            << QList<int> {4, 1, 2, 3} << QList<int> {1, 2, 2, 3};
        // 2.5 rounds to 3 and -0.5 to -1; groups 1, 2 and 4 all show "3", share rank 1 and are
        // listed by group number, and group 3 follows at rank 2.
        QTest::newRow("whole numbers round half away from zero")
            << 0 << QList<double> {2.5, 3.4, -0.5, 3} << QStringList {"3", "3", "-1", "3"} << QList<int> {1, 2, 4, 3}
            << QList<int> {1, 1, 1, 2};
        // With every score equal, every group is rank 1 and the ranking keeps group order.
        QTest::newRow("nobody scored yet") << 1 << QList<double> {0, 0, 0, 0} << QStringList {"0.0", "0.0", "0.0", "0.0"}
                                           << QList<int> {1, 2, 3, 4} << QList<int> {1, 1, 1, 1};
    }
    void scoresInTheContestFormatAndRanks()
    {
        QFETCH(int, decimals);
        QFETCH(QList<double>, totals);
        QFETCH(QStringList, scores);
        QFETCH(QList<int>, rankOrder);
        QFETCH(QList<int>, ranks);
        // The fixture's contest uses `decimals` places; scores come back as preformatted strings,
        // not numbers.
        VenueHome home(decimals);
        for (int i = 0; i < totals.size(); ++i)
            home.setTotal(i + 1, totals[i]);

        const HttpAnswer a = home.get(QStringLiteral("/api/state"));
        QCOMPARE(a.status, 200);
        QVERIFY(a.contentType.startsWith("application/json"));
        const QJsonObject s = a.json();
        QCOMPARE(s.value("contest").toString(), VenueHome::kContest);
        const QJsonArray groups = s.value("groups").toArray();
        QCOMPARE(groups.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(groups[i].toObject().value("no").toInt(), i + 1);
            QCOMPARE(groups[i].toObject().value("score").toString(), scores[i]);
        }
        QCOMPARE(groups[1].toObject().value("name").toString(), QStringLiteral("蓝队"));
        const QJsonArray ranking = s.value("ranking").toArray();
        QCOMPARE(ranking.size(), 4);
        for (int i = 0; i < 4; ++i) {
            const QJsonObject r = ranking[i].toObject();
            QCOMPARE(r.value("no").toInt(), rankOrder[i]);
            QCOMPARE(r.value("rank").toInt(), ranks[i]);
            // A ranking entry's score must match the same group's score in the groups list.
            QCOMPARE(r.value("score").toString(), scores[rankOrder[i] - 1]);
        }
    }

    void questionOnlyOnceShownAndNeverTheAnswer()
    {
        VenueHome home;
        StageBulletin &bulletin = home.dm->bulletin();
        // The next question and the answer are known before anything shows.
        bulletin.update([](StageBulletinState &s) {
            s.round = QStringLiteral("必答题");
            s.answerText = QStringLiteral("ANSWER-B");
            s.nextQuestion = QStringLiteral("NEXT-QUESTION");
            s.questionText = QStringLiteral("NOT-YET-SHOWN");
        });
        HttpAnswer a = home.get(QStringLiteral("/api/state"));
        QCOMPARE(a.json().value("round").toString(), QStringLiteral("必答题"));
        // While no question number is shown, the public question has number 0 and empty text
        // although questionText is already set; winner and vote are null.
        QCOMPARE(a.json().value("question").toObject().value("number").toInt(), 0);
        QCOMPARE(a.json().value("question").toObject().value("text").toString(), QString());
        QVERIFY(a.json().value("winner").isNull());
        QVERIFY(a.json().value("vote").isNull());
        // The secrets are looked for in the raw body, so no field anywhere may carry them.
        for (const char *secret : {"ANSWER-B", "NEXT-QUESTION", "NOT-YET-SHOWN"})
            QVERIFY2(!a.body.contains(secret), secret);

        bulletin.update([](StageBulletinState &s) {
            s.questionNumber = 3;
            // Markup is stripped: the public text of this HTML question is the plain sentence.
            s.questionText = QStringLiteral("<p>哪一种<b>灭火器</b>适用于电器火灾？</p>");
            s.timerText = QStringLiteral("00:20");
            s.timerRunning = true;
            s.winnerGroup = 2;
            s.pressOrder = {2, 4};
            s.pressGapsMs = {13};
        });
        a = home.get(QStringLiteral("/api/state"));
        const QJsonObject s = a.json();
        QCOMPARE(s.value("question").toObject().value("number").toInt(), 3);
        QCOMPARE(s.value("question").toObject().value("text").toString(), QStringLiteral("哪一种灭火器适用于电器火灾？"));
        QCOMPARE(s.value("timer").toObject().value("text").toString(), QStringLiteral("00:20"));
        QVERIFY(s.value("timer").toObject().value("running").toBool());
        QCOMPARE(s.value("winner").toObject().value("group").toInt(), 2);
        QCOMPARE(s.value("winner").toObject().value("name").toString(), QStringLiteral("蓝队"));
        QVERIFY(!a.body.contains("ANSWER-B"));
        QVERIFY(!a.body.contains("NEXT-QUESTION"));
        // The press order is host-only, whatever is on show.
        QVERIFY(!s.contains("pressOrder"));

        // The host object has them.
        const QJsonObject host = home.site->state().hostState();
        QCOMPARE(host.value("answer").toString(), QStringLiteral("ANSWER-B"));
        QCOMPARE(host.value("nextQuestion").toString(), QStringLiteral("NEXT-QUESTION"));
        const QJsonArray presses = host.value("pressOrder").toArray();
        QCOMPARE(presses.size(), 2);
        // The second press is group 4 with the first gap, 13 ms: gap i belongs to press i + 1.
        QCOMPARE(presses[1].toObject().value("name").toString(), QStringLiteral("青队"));
        QCOMPARE(presses[1].toObject().value("gapMs").toInt(), 13);
    }

    void voteAsTheStageShowsIt()
    {
        VenueHome home;
        home.dm->bulletin().update([](StageBulletinState &s) {
            BulletinVote v;
            v.open = true;
            v.item = QStringLiteral("2");
            v.options = {QStringLiteral("A"), QStringLiteral("B")};
            v.counts = {{QStringLiteral("A"), 3}, {QStringLiteral("B"), 1}};
            v.ballots = 4;
            v.voters = 10;
            s.vote = v;
        });
        // The open vote passes through to the public state field by field.
        const QJsonObject vote = home.get(QStringLiteral("/api/state")).json().value("vote").toObject();
        QVERIFY(vote.value("open").toBool());
        QCOMPARE(vote.value("item").toString(), QStringLiteral("2"));
        QCOMPARE(vote.value("options").toArray().size(), 2);
        QCOMPARE(vote.value("counts").toObject().value("A").toInt(), 3);
        QCOMPARE(vote.value("ballots").toInt(), 4);
        QCOMPARE(vote.value("voters").toInt(), 10);
    }

    // A score written through the score book — on the stage's connection,
    // or on a connection of another writer (quizstage-admin) — is pushed.
    void scoreChangeIsPushed_data()
    {
        QTest::addColumn<bool>("otherWriter");
        QTest::newRow("the stage's connection") << false;
        QTest::newRow("another writer's connection") << true;
    }
    void scoreChangeIsPushed()
    {
        QFETCH(bool, otherWriter);
        VenueHome home;
        EventClient client;
        // The first state, sent on connect, shows group 3 at "0.00" in the default two-decimal
        // format.
        QVERIFY(client.open(eventsUrl(home)));
        QCOMPARE(client.states.first().value("groups").toArray().at(2).toObject().value("score").toString(),
                 QStringLiteral("0.00"));

        if (otherWriter) {
            {
                // A second connection under its own name writes to the same database file, outside
                // the stage's DataModule; the inner block ends the handle and the score book
                // before that connection is closed by name.
                QSqlDatabase db = ContestDatabase::open(home.folder.databaseFile(), QStringLiteral("other-writer"));
                ScoreBook book(db, ScoreSettings::fromAdminRow(db).value_or(ScoreSettings()));
                QVERIFY(book.AddRoundScore(3, QStringLiteral("必答题"), 0, false, 12.5));
            }
            ContestDatabase::close(QStringLiteral("other-writer"));
        } else {
            ScoreBook book(home.db(), ScoreSettings::fromDataModule(*home.dm));
            // The stage's own connection, with settings read from its DataModule.
            QVERIFY(book.AddRoundScore(3, QStringLiteral("必答题"), 0, false, 12.5));
        }
        // The state after the one sent on connect must be the push of the write.
        QVERIFY(client.waitForStates(2));
        const QJsonObject pushed = client.states.last();
        QCOMPARE(pushed.value("groups").toArray().at(2).toObject().value("score").toString(), QStringLiteral("12.50"));
        // 12.5 is the only score above zero, so group 3 heads the ranking.
        QCOMPARE(pushed.value("ranking").toArray().at(0).toObject().value("no").toInt(), 3);
    }

    void burstOfChangesIsOnePush()
    {
        VenueHome home;
        EventClient client;
        QVERIFY(client.open(eventsUrl(home)));
        // Two coalescing periods pass first, so the connect state is settled before the burst
        // starts.
        QTest::qWait(2 * VenueFeed::kCoalesceMs);
        // Twenty timer changes in a row must yield exactly one more state, carrying the last value
        // "00:20".
        for (int i = 1; i <= 20; ++i)
            home.dm->bulletin().setTimer(QStringLiteral("00:%1").arg(i, 2, 10, QLatin1Char('0')), true);
        QVERIFY(client.waitForStates(2));
        // Four more periods catch any late second push.
        QTest::qWait(4 * VenueFeed::kCoalesceMs);
        QCOMPARE(client.states.size(), 2);
        QCOMPARE(client.states.last().value("timer").toObject().value("text").toString(), QStringLiteral("00:20"));
        // An update that changes nothing sends nothing.
        home.site->feed().notifyChanged();
        QTest::qWait(4 * VenueFeed::kCoalesceMs);
        QCOMPARE(client.states.size(), 2);
        // The feed still counts the one client that got no push.
        QCOMPARE(home.site->feed().clientCount(), 1);
        // A client arriving later starts from the latest state.
        EventClient late;
        QVERIFY(late.open(eventsUrl(home)));
        QCOMPARE(late.states.first().value("timer").toObject().value("text").toString(), QStringLiteral("00:20"));
        late.socket.close();
        client.socket.close();
        // Closing is asynchronous; polls up to 100 × 20 ms = 2 s for the feed to drop both
        // clients.
        for (int i = 0; i < 100 && home.site->feed().clientCount() > 0; ++i)
            QTest::qWait(20);
        QCOMPARE(home.site->feed().clientCount(), 0);
    }

    // Another program holding the whole file: the pages keep the groups
    // they had, and the clock still moves.
    void lockedDatabaseKeepsTheLastScores()
    {
        VenueHome home;
        home.setTotal(2, 42);
        EventClient client;
        QVERIFY(client.open(eventsUrl(home)));
        {
            // While another holder has the file exclusively, the timer change must still push, and
            // group 2's 42 written before must stay in the pushed groups.
            LockHolder holder(home.folder.databaseFile(), LockHolder::Lock::Exclusive);
            QVERIFY(holder.locked());
            // The wait that follows stops at the first state with timer text, within 2 s.
            home.dm->bulletin().setTimer(QStringLiteral("00:09"), true);
            // (The score written before may come first, as its own push.)
            for (int i = 0; i < 100 && client.states.last().value("timer").toObject().value("text").toString().isEmpty(); ++i)
                QTest::qWait(20);
        }
        const QJsonObject s = client.states.last();
        QCOMPARE(s.value("timer").toObject().value("text").toString(), QStringLiteral("00:09"));
        QCOMPARE(s.value("groups").toArray().size(), 4);
        QCOMPARE(s.value("groups").toArray().at(1).toObject().value("score").toString(), QStringLiteral("42.00"));
    }

    void hostPageBehindThePin_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("status");
        // No PIN gets the form with 401; a wrong one, including a prefix, a longer value that
        // starts right or an empty value, gets 403; the right PIN in the query or a form gets a
        // 303.
        QTest::newRow("no PIN: the form") << "/host" << QByteArray() << 401;
        QTest::newRow("wrong PIN in the address") << "/host?pin=111111" << QByteArray() << 403;
        QTest::newRow("wrong PIN in the form") << "/host" << QByteArray("pin=24681") << 403;
        QTest::newRow("a longer PIN that starts right") << "/host" << QByteArray("pin=2468100") << 403;
        QTest::newRow("empty PIN") << "/host" << QByteArray("pin=") << 403;
        QTest::newRow("right PIN in the address") << "/host?pin=246810" << QByteArray() << 303;
        QTest::newRow("right PIN in the form") << "/host" << QByteArray("pin=246810") << 303;
    }
    void hostPageBehindThePin()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, form);
        QFETCH(int, status);
        VenueHome home;
        home.dm->bulletin().update([](StageBulletinState &s) { s.answerText = QStringLiteral("ANSWER-B"); });
        // Rows with a form body are posted; the others use GET with the PIN, if any, in the query.
        const HttpAnswer a = form.isEmpty() ? home.get(path) : home.post(path, form);
        QCOMPARE(a.status, status);
        // A refusal sets no cookie, shows the form again and leaves /api/host closed.
        if (status != 303) {
            QVERIFY(a.setCookie.isEmpty());
            QVERIFY(a.body.contains("name=\"pin\""));
            QCOMPARE(home.get(QStringLiteral("/api/host")).status, 403);
            return;
        }
        QCOMPARE(a.location, QByteArray("/host"));
        QVERIFY(a.setCookie.contains("HttpOnly"));
        // Only "qs_host=TOKEN" is sent back from here on.
        const QByteArray cookie = sessionCookie(a);
        const HttpAnswer page = home.get(QStringLiteral("/host"), cookie);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("主持人监视器"));
        QCOMPARE(home.get(QStringLiteral("/api/host"), cookie).json().value("answer").toString(), QString());
        // Without the session's cookie (a fresh client), a made-up token is refused.
        home.net.setCookieJar(new QNetworkCookieJar);
        QCOMPARE(home.get(QStringLiteral("/api/host")).status, 403);
        QCOMPARE(home.get(QStringLiteral("/api/host"), "qs_host=0123456789abcdef0123456789abcdef").status, 403);
    }

    void hostEventsNeedASession()
    {
        VenueHome home;
        EventClient stranger;
        // Without a session the host view must be closed by the server within 5 s before any state
        // is sent.
        stranger.socket.open(QUrl(eventsUrl(home, QStringLiteral("?view=host"))));
        QSignalSpy closed(&stranger.socket, &QWebSocket::disconnected);
        QVERIFY(closed.wait(5000));
        QVERIFY(stranger.states.isEmpty());

        // A right PIN posted in a form gives the session used for the socket.
        const QByteArray cookie = sessionCookie(home.post(QStringLiteral("/host"), "pin=246810"));
        EventClient host;
        QVERIFY(host.open(eventsUrl(home, QStringLiteral("?view=host")), cookie));
        // The host state carries the press order, which public states never have.
        QVERIFY(host.states.first().contains("pressOrder"));
    }

    void wrongTriesLockTheAddress()
    {
        VenueHome home;
        // Each of kTriesBeforeLock wrong tries gets 403; the next try is refused with 429 even
        // with the right PIN.
        for (int i = 0; i < HostAccess::kTriesBeforeLock; ++i)
            QCOMPARE(home.post(QStringLiteral("/host"), "pin=000000").status, 403);
        // Locked: even the right PIN is refused for now.
        QCOMPARE(home.post(QStringLiteral("/host"), "pin=246810").status, 429);
    }

    void lockEndsAndRightPinClearsTheCount()
    {
        qint64 now = 0;
        // The clock is injected, so the lock's end can be stepped exactly.
        HostAccess access(VenueHome::kPin, [&now] { return now; });
        const QString a = QStringLiteral("10.0.0.5"), b = QStringLiteral("10.0.0.6");
        // kTriesBeforeLock - 1 wrong tries, one short of the lock.
        for (int i = 0; i < HostAccess::kTriesBeforeLock - 1; ++i)
            QCOMPARE(access.tryPin(a, QStringLiteral("1")), HostAccess::Verdict::Refused);
        // Another address is counted apart.
        QCOMPARE(access.tryPin(b, VenueHome::kPin), HostAccess::Verdict::Granted);
        // This fifth wrong try is still Refused but reaches the limit, so the next try from `a` is
        // Locked even with the right PIN.
        QCOMPARE(access.tryPin(a, QStringLiteral("2")), HostAccess::Verdict::Refused);
        QCOMPARE(access.tryPin(a, VenueHome::kPin), HostAccess::Verdict::Locked);
        // The lock started at 0 lasts kLockMs: 59999 ms later it still holds, at 60000 ms it is
        // over.
        now += HostAccess::kLockMs - 1;
        QCOMPARE(access.tryPin(a, VenueHome::kPin), HostAccess::Verdict::Locked);
        now += 1;
        QByteArray session;
        // Spaces around the right PIN are trimmed before comparing; the grant fills `session`.
        QCOMPARE(access.tryPin(a, QStringLiteral(" 246810 "), &session), HostAccess::Verdict::Granted);
        // The token is found among other cookies; a token cut to its first 31 bytes, or sent under
        // another cookie name, does not match.
        QVERIFY(access.hasSession("theme=dark; qs_host=" + session));
        QVERIFY(!access.hasSession("qs_host=" + session.left(31)));
        QVERIFY(!access.hasSession("other=" + session));
        // Without a PIN in the settings nobody gets in.
        HostAccess shut(QString(), [&now] { return now; });
        // An empty PIN setting answers NoPin to any try, and an empty session cookie never counts.
        QCOMPARE(shut.tryPin(a, QString()), HostAccess::Verdict::NoPin);
        QVERIFY(!shut.hasSession("qs_host="));
    }

    void sameSecret_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal") << QByteArray("123456") << QByteArray("123456") << true;
        QTest::newRow("last digit") << QByteArray("123456") << QByteArray("123457") << false;
        QTest::newRow("prefix") << QByteArray("12345") << QByteArray("123456") << false;
        // QByteArray keeps the explicit size, so a trailing zero byte makes the lengths differ and
        // the texts unequal.
        QTest::newRow("trailing zero byte") << QByteArray("123456", 6) << QByteArray("123456\0", 7) << false;
        QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    }
    void sameSecret()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, same);
        QCOMPARE(HostAccess::sameSecret(a, b), same);
    }

    void pagesAndAssets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("scoreboard") << "/" << 200 << QByteArray("text/html");
        QTest::newRow("overlay") << "/overlay" << 200 << QByteArray("text/html");
        QTest::newRow("overlay with parts") << "/overlay?parts=timer,top5" << 200 << QByteArray("text/html");
        QTest::newRow("style sheet") << "/assets/venue.css" << 200 << QByteArray("text/css");
        QTest::newRow("script") << "/assets/venue.js" << 200 << QByteArray("text/javascript");
        QTest::newRow("a page is not an asset") << "/assets/host.html" << 404 << QByteArray();
        // An encoded "../" must not reach files outside the asset folder.
        QTest::newRow("no climbing out") << "/assets/..%2Fpages%2Fhost.html" << 404 << QByteArray();
        QTest::newRow("unknown asset") << "/assets/missing.js" << 404 << QByteArray();
        QTest::newRow("unknown path") << "/admin" << 404 << QByteArray();
        // A plain GET to the events path gets 426, Upgrade Required.
        QTest::newRow("events without upgrading") << "/api/events" << 426 << QByteArray();
    }
    void pagesAndAssets()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, type);
        VenueHome home;
        const HttpAnswer a = home.get(path);
        QCOMPARE(a.status, status);
        if (status == 200) {
            // Only the start of the Content-Type is matched, so a charset may follow.
            QVERIFY2(a.contentType.startsWith(type), a.contentType.constData());
            // Everything is served by the program: no address elsewhere.
            QVERIFY(!a.body.contains("http://"));
            QVERIFY(!a.body.contains("https://"));
        }
    }
};

// The test's main runs the event loop the fixture's service and sockets rely on.
QTEST_MAIN(TestVenueSite)
#include "tst_venue_site.moc"
