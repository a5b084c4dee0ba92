// The phone ballot desk on a real SQLite file: the rules a ballot passes,
// refusals that change nothing, the pace of one phone and of one address,
// batched writes and a restart that keeps the phones' tokens.
#include "voting/logic/ballotbox.h"
#include "voting/logic/phonevotedesk.h"

#include "scoring/tests/scoretestdb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

using namespace qs;
using qs::test::ScoreTestDb;

namespace {

// Tests PhoneVoteDesk, which takes phone ballots through issueToken, view and cast, each giving a
// PhoneReply with a status and a JSON body. A desk gets the round's item numbers from
// setRoundItems, then opens one PhoneVoteItem made from a VoteItem. Each token then holds one
// ballot per item in memory, and a new cast replaces it. Rows reach qs_phone_ballots only on
// flush, on the desk's timer, on close or when the desk is destroyed. The pace limits come from
// PhoneVoteRules and an optional ManualClock. Most tests pass quickRules and no clock.
const QString kRound = QStringLiteral("观众表决");
// Every cast comes from this address, and so do most tokens.
const QString kPhone = QStringLiteral("192.168.1.20");

// The options end with the keyless 无效. maxChoices stands for XXS, and the text is HTML whose plain
// form becomes the phone title.
VoteItem voteItem(const QString &type, int number = 3, int maxChoices = 0)
{
    VoteItem v;
    v.round = kRound;
    v.number = number;
    v.type = type;
    v.options = voteOptions(QStringLiteral("A.赞成,B.反对,C.弃权,无效"));
    v.maxChoices = maxChoices;
    v.text = QStringLiteral("<p><b>是否</b>同意？</p>");
    return v;
}

PhoneVoteItem phoneItem(const QString &type, int number = 3, int maxChoices = 0)
{
    // Only the vote and election types, which the first test shows are offered, give a value to
    // dereference here.
    return *PhoneVoteItem::fromItem(voteItem(type, number, maxChoices));
}

QByteArray castBody(int item, const QStringList &choices)
{
    // A cast body: the item number and the choices as a JSON array of keys.
    return QJsonDocument(
               QJsonObject {{QStringLiteral("item"), item}, {QStringLiteral("choices"), QJsonArray::fromStringList(choices)}})
        .toJson(QJsonDocument::Compact);
}

PhoneVoteRules quickRules()
{
    PhoneVoteRules r;
    r.requestsPerSecond = 1000; // the pace is tested on its own
    return r;
}

} // namespace

class TestPhoneDesk : public QObject
{
    Q_OBJECT
private slots:
    void phoneItemFollowsTheVoteType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("xxs");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<int>("maxChoices");
        QTest::newRow("vote: one option") << QStringLiteral("投票表决") << 2 << true << false << 1;
        QTest::newRow("election: up to XXS") << QStringLiteral("差额投票") << 2 << true << true << 2;
        // XXS 9 is capped at the three keyed options.
        QTest::newRow("election: XXS above the options") << QStringLiteral("差额投票") << 9 << true << true << 3;
        // XXS 0 allows every keyed option, 3.
        QTest::newRow("election without XXS: every option") << QStringLiteral("差额投票") << 0 << true << true << 3;
        // 观众打分 gives no phone item at all.
        QTest::newRow("audience scoring takes no phones") << QStringLiteral("观众打分") << 2 << false << false << 0;
    }
    void phoneItemFollowsTheVoteType()
    {
        QFETCH(QString, type);
        QFETCH(int, xxs);
        QFETCH(bool, offered);
        QFETCH(bool, multiple);
        QFETCH(int, maxChoices);
        const std::optional<PhoneVoteItem> p = PhoneVoteItem::fromItem(voteItem(type, 3, xxs));
        QCOMPARE(p.has_value(), offered);
        if (!p)
            return;
        QCOMPARE(p->multiple, multiple);
        // minChoices is 1 in every offered row.
        QCOMPARE(p->minChoices, 1);
        QCOMPARE(p->maxChoices, maxChoices);
        // The option without a key (the keypads' "invalid" entry) is not offered.
        QCOMPARE(p->keys, QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(p->options.size(), 3);
        // The title is the item text without its HTML.
        QCOMPARE(p->title, QStringLiteral("是否同意？"));
    }

    // Every row: the phone has voted "A" on the open item 3 of the round
    // (items 3 and 4); then the row's request. A refusal leaves "A" and
    // writes nothing more.
    void castRules_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("state"); // open, stopped, other-open
        QTest::addColumn<QString>("token"); // own, none, foreign
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("ballot"); // the phone's ballot afterwards

        const QString vote = QStringLiteral("投票表决");
        const QString election = QStringLiteral("差额投票");
        const QString open = QStringLiteral("open");
        const QString own = QStringLiteral("own");
        const QStringList none;
        // clang-format off
        QTest::newRow("changed ballot replaces the old") << vote << open << own << castBody(3, {"B"}) << 200 << "B";
        QTest::newRow("same ballot again") << vote << open << own << castBody(3, {"A"}) << 200 << "A";
        // The item number may come as a text.
        QTest::newRow("item number as text") << vote << open << own << QByteArray(R"({"item":"3","choices":["C"]})") << 200 << "C";
        QTest::newRow("round named") << vote << open << own << QByteArray(R"({"round":"观众表决","item":3,"choices":["B"]})") << 200 << "B";
        // "C", "A" is stored as "AC", in option order.
        QTest::newRow("several options, in option order") << election << open << own << castBody(3, {"C", "A"}) << 200 << "AC";
        // Content that the item does not allow is refused with 422.
        QTest::newRow("too many for a single choice") << vote << open << own << castBody(3, {"A", "B"}) << 422 << "A";
        QTest::newRow("more than XXS") << election << open << own << castBody(3, {"A", "B", "C"}) << 422 << "A";
        QTest::newRow("no choice") << vote << open << own << castBody(3, none) << 422 << "A";
        QTest::newRow("option not offered") << vote << open << own << castBody(3, {"D"}) << 422 << "A";
        QTest::newRow("the keyless option") << vote << open << own << castBody(3, {"无效"}) << 422 << "A";
        QTest::newRow("option text instead of key") << vote << open << own << castBody(3, {"A.赞成"}) << 422 << "A";
        QTest::newRow("one option twice") << election << open << own << castBody(3, {"B", "B"}) << 422 << "A";
        // Item 9 is not among the round's items 3 and 4, so the answer is 404.
        QTest::newRow("unknown item") << vote << open << own << castBody(9, {"B"}) << 404 << "A";
        QTest::newRow("item of another round") << vote << open << own << QByteArray(R"({"round":"别的","item":3,"choices":["B"]})") << 404 << "A";
        // Item 4 belongs to the round but is not open, so the answer is 409.
        QTest::newRow("item of the round, not open") << vote << open << own << castBody(4, {"B"}) << 409 << "A";
        QTest::newRow("after stop") << vote << "stopped" << own << castBody(3, {"B"}) << 409 << "A";
        // desk.ballots() now shows the ballots of open item 4, which has none, so the expected
        // ballot is empty.
        QTest::newRow("another item open now") << vote << "other-open" << own << castBody(3, {"B"}) << 409 << "";
        // Malformed requests get 400.
        QTest::newRow("not JSON") << vote << open << own << QByteArray("{\"item\":3,") << 400 << "A";
        QTest::newRow("not an object") << vote << open << own << QByteArray("[3,\"B\"]") << 400 << "A";
        QTest::newRow("no item") << vote << open << own << QByteArray(R"({"choices":["B"]})") << 400 << "A";
        // 3.5 is refused, although JSON numbers may have fractions.
        QTest::newRow("item not a whole number") << vote << open << own << QByteArray(R"({"item":3.5,"choices":["B"]})") << 400 << "A";
        QTest::newRow("choices not a list") << vote << open << own << QByteArray(R"({"item":3,"choices":"B"})") << 400 << "A";
        QTest::newRow("a choice not text") << vote << open << own << QByteArray(R"({"item":3,"choices":[2]})") << 400 << "A";
        QTest::newRow("round not text") << vote << open << own << QByteArray(R"({"round":7,"item":3,"choices":["B"]})") << 400 << "A";
        // A valid body padded with 5000 spaces is refused for its size alone.
        QTest::newRow("body too large") << vote << open << own << QByteArray(5000, ' ') + castBody(3, {"B"}) << 413 << "A";
        // Missing or unknown tokens get 403.
        QTest::newRow("no token") << vote << open << "none" << castBody(3, {"B"}) << 403 << "A";
        QTest::newRow("token never given") << vote << open << "foreign" << castBody(3, {"B"}) << 403 << "A";
        // clang-format on
    }
    void castRules()
    {
        QFETCH(QString, type);
        QFETCH(QString, state);
        QFETCH(QString, token);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, ballot);

        ScoreTestDb t;
        // There is no clock, and quickRules keep the pace out of the way.
        PhoneVoteDesk desk(t.db(), nullptr, quickRules());
        desk.setRoundItems(kRound, {3, 4});
        // The item allows up to 2 choices, which only the election rows use.
        desk.open(phoneItem(type, 3, 2));
        const QString phone = desk.issueToken(kPhone);
        QVERIFY(!phone.isEmpty());
        QCOMPARE(desk.cast(phone, kPhone, castBody(3, {"A"})).status, 200);
        if (state == QLatin1String("stopped"))
            desk.close();
        else if (state == QLatin1String("other-open"))
            desk.open(phoneItem(type, 4, 2));
        // The flush puts "A" in the file before the snapshot is taken.
        QVERIFY(desk.flush());
        const QStringList stored = t.dump(QStringLiteral("qs_phone_ballots"));

        const QString used = token == QLatin1String("own") ? phone
            : token == QLatin1String("none")               ? QString()
                                                           : QStringLiteral("feedbeef");
        const PhoneReply r = desk.cast(used, kPhone, body);
        QCOMPARE(r.status, status);
        // The body's ok flag matches acceptance, and each refusal carries a message.
        QCOMPARE(r.body.value(QStringLiteral("ok")).toBool(), status == 200);
        if (status != 200)
            QVERIFY(!r.body.value(QStringLiteral("message")).toString().isEmpty());
        const QString expected = ballot.isEmpty() ? QString() : ballot;
        QCOMPARE(desk.ballots(), expected.isEmpty() ? QStringList() : QStringList {expected});
        QVERIFY(desk.flush());
        // A refusal writes nothing. An acceptance updates the row of this token and item 3.
        if (status != 200)
            QCOMPARE(t.dump(QStringLiteral("qs_phone_ballots")), stored);
        else
            QCOMPARE(
                t.value(QStringLiteral("SELECT ballot FROM qs_phone_ballots WHERE token = ? AND item = 3"), {phone}).toString(),
                ballot);
    }

    // A phone's ballots count by the keypads' rules (ballotbox.h).
    void phoneBallotsCountLikeKeypads()
    {
        ScoreTestDb t;
        PhoneVoteDesk desk(t.db(), nullptr, quickRules());
        desk.setRoundItems(kRound, {3});
        const VoteItem item = voteItem(QStringLiteral("差额投票"), 3, 2);
        desk.open(*PhoneVoteItem::fromItem(item));
        // Four phones cast AB, AC, B and AC, the last stored in option order. That gives A 3, B 2,
        // C 2 and 无效 0.
        const QList<QStringList> casts = {{"A", "B"}, {"A", "C"}, {"B"}, {"C", "A"}};
        for (const QStringList &c : casts)
            QCOMPARE(desk.cast(desk.issueToken(kPhone), kPhone, castBody(3, c)).status, 200);
        QCOMPARE(countOptions(item, desk.ballots()), QList<int>({3, 2, 2, 0}));
        QCOMPARE(desk.voterCount(), 4);
    }

    // One token at a time: a few requests each second, then refusals until
    // the next second; a refused cast changes nothing.
    void paceOfOnePhone()
    {
        ScoreTestDb t;
        // The clock starts at 5000 ms.
        ManualClock clock;
        clock.setNowMs(5000);
        // The default rules apply, since the pace is what this test checks.
        PhoneVoteDesk desk(t.db(), &clock);
        desk.setRoundItems(kRound, {3});
        desk.open(phoneItem(QStringLiteral("投票表决")));
        const QString phone = desk.issueToken(kPhone);
        const int allowed = desk.rules().requestsPerSecond;
        // At least two requests are needed, so that the view and one cast fit into one second.
        QVERIFY(allowed >= 2);
        // The view counts towards the pace: it and allowed − 1 casts fill the second.
        QCOMPARE(desk.view(phone, kPhone).status, 200);
        for (int i = 1; i < allowed; ++i)
            QCOMPARE(desk.cast(phone, kPhone, castBody(3, {"A"})).status, 200);
        // At 5999 ms the requests are still within one second of the first at 5000.
        clock.advanceMs(999);
        QCOMPARE(desk.cast(phone, kPhone, castBody(3, {"B"})).status, 429);
        QCOMPARE(desk.view(phone, kPhone).status, 429);
        // The refused "B" left the ballot at "A".
        QCOMPARE(desk.ballots(), QStringList {"A"});
        // Another phone is not held back by this one.
        QCOMPARE(desk.cast(desk.issueToken(kPhone), kPhone, castBody(3, {"C"})).status, 200);
        // At 6000 ms a full second has passed since 5000.
        clock.advanceMs(1);
        QCOMPARE(desk.cast(phone, kPhone, castBody(3, {"B"})).status, 200);
        // The ballots are now "B" from the first phone and "C" from the second.
        QCOMPARE(desk.ballots().count(QStringLiteral("B")), 1);
    }

    void tokensPerAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loopbackUnlimited");
        QTest::addColumn<int>("given");
        QTest::newRow("a phone's address") << kPhone << true << 4;
        // A link-local IPv6 address is not loopback and keeps the limit.
        QTest::newRow("IPv6 address") << QStringLiteral("fe80::1") << true << 4;
        QTest::newRow("loopback: the stage machine's own tools") << QStringLiteral("127.0.0.1") << true << 10;
        // With loopbackUnlimited false, ::1 gets four tokens like any other address.
        QTest::newRow("loopback held like the rest") << QStringLiteral("::1") << false << 4;
    }
    void tokensPerAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, loopbackUnlimited);
        QFETCH(int, given);
        ScoreTestDb t;
        PhoneVoteRules rules;
        rules.tokensPerAddress = 4;
        rules.loopbackUnlimited = loopbackUnlimited;
        PhoneVoteDesk desk(t.db(), nullptr, rules);
        int count = 0;
        PhoneReply refusal;
        // There are ten requests, so any limit below ten shows.
        for (int i = 0; i < 10; ++i)
            if (!desk.issueToken(address, &refusal).isEmpty())
                ++count;
        QCOMPARE(count, given);
        // refusal holds the last refused answer, 429.
        if (given < 10)
            QCOMPARE(refusal.status, 429);
        // Other addresses get theirs.
        QVERIFY(!desk.issueToken(QStringLiteral("10.0.0.9")).isEmpty());
    }

    void viewShowsTheOpenItemAndThisPhonesBallot()
    {
        ScoreTestDb t;
        PhoneVoteDesk desk(t.db(), nullptr, quickRules());
        desk.setRoundItems(kRound, {3});
        const QString phone = desk.issueToken(kPhone);
        // With no item open, the body is only {"open": false}.
        QCOMPARE(desk.view(phone, kPhone).body, QJsonObject({{QStringLiteral("open"), false}}));

        desk.open(phoneItem(QStringLiteral("差额投票"), 3, 2));
        QCOMPARE(desk.cast(phone, kPhone, castBody(3, {"C", "B"})).status, 200);
        const QJsonObject o = desk.view(phone, kPhone).body;
        QCOMPARE(o.value(QStringLiteral("open")).toBool(), true);
        QCOMPARE(o.value(QStringLiteral("round")).toString(), kRound);
        QCOMPARE(o.value(QStringLiteral("item")).toInt(), 3);
        QCOMPARE(o.value(QStringLiteral("title")).toString(), QStringLiteral("是否同意？"));
        QCOMPARE(o.value(QStringLiteral("multiple")).toBool(), true);
        QCOMPARE(o.value(QStringLiteral("minChoices")).toInt(), 1);
        QCOMPARE(o.value(QStringLiteral("maxChoices")).toInt(), 2);
        const QJsonArray options = o.value(QStringLiteral("options")).toArray();
        QCOMPARE(options.size(), 3);
        QCOMPARE(options.at(1).toObject().value(QStringLiteral("key")).toString(), QStringLiteral("B"));
        QCOMPARE(options.at(1).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("B.反对"));
        // "C", "B" comes back in option order.
        QCOMPARE(o.value(QStringLiteral("ballot")).toArray(), QJsonArray({QStringLiteral("B"), QStringLiteral("C")}));
        // Another phone has no ballot yet.
        const QString other = desk.issueToken(kPhone);
        QCOMPARE(desk.view(other, kPhone).body.value(QStringLiteral("ballot")).toArray(), QJsonArray());
    }

    // Ballots wait for one batch; a changed ballot updates its row; a new
    // desk on the same file (a restart) knows the tokens that voted, and
    // "结果" reads the stored ballots back.
    void writesInBatchesAndSurvivesARestart()
    {
        ScoreTestDb t;
        QStringList tokens;
        {
            // The block ends the desk's life, so the write it makes on destruction can be checked.
            PhoneVoteDesk desk(t.db(), nullptr, quickRules());
            desk.setRoundItems(kRound, {3, 4});
            desk.open(phoneItem(QStringLiteral("投票表决")));
            QSignalSpy changed(&desk, &PhoneVoteDesk::ballotsChanged);
            for (int i = 0; i < 50; ++i) {
                // Each token comes from its own address, so tokensPerAddress refuses none. The
                // casts still come from kPhone.
                tokens << desk.issueToken(kPhone + QString::number(i));
                QCOMPARE(desk.cast(tokens.last(), kPhone, castBody(3, {i % 3 == 0 ? "A" : "B"})).status, 200);
            }
            QCOMPARE(desk.unwrittenCount(), 50);
            QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM qs_phone_ballots")).toInt(), 0);
            // The batch is written by the desk's own timer; the views hear once.
            QTRY_COMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM qs_phone_ballots")).toInt(), 50);
            QCOMPARE(desk.unwrittenCount(), 0);
            // A single ballotsChanged covers the whole batch of 50.
            QTRY_COMPARE(changed.count(), 1);

            QCOMPARE(desk.cast(tokens.first(), kPhone, castBody(3, {"C"})).status, 200);
            desk.close();
            // Still 50 rows: the changed ballot updated a row, and close wrote it without waiting
            // for the timer.
            QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM qs_phone_ballots")).toInt(), 50);
            QCOMPARE(t.value(QStringLiteral("SELECT ballot FROM qs_phone_ballots WHERE token = ?"), {tokens.first()}).toString(),
                     QStringLiteral("C"));
            // The next item: one ballot per phone per item.
            desk.open(phoneItem(QStringLiteral("投票表决"), 4));
            // The newly opened item starts with no voters.
            QCOMPARE(desk.voterCount(), 0);
            QCOMPARE(desk.cast(tokens.first(), kPhone, castBody(4, {"A"})).status, 200);
        } // the desk writes what is left as it goes
        // The 51 rows are 50 for item 3 and 1 for item 4.
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM qs_phone_ballots")).toInt(), 51);

        PhoneVoteDesk again(t.db(), nullptr, quickRules());
        // The tokens are known from the stored rows, with no new issueToken.
        QVERIFY(again.knowsToken(tokens.at(7)));
        QVERIFY(!again.knowsToken(QStringLiteral("feedbeef")));
        QVERIFY(again.loadStored(kRound, 3));
        QCOMPARE(again.voterCount(), 50);
        // i % 3 == 0 gives 17 "A" for i = 0 … 49 and 33 "B". Token 0 changed to "C", so the counts
        // are 16, 33, 1, 0.
        QCOMPARE(countOptions(voteItem(QStringLiteral("投票表决")), again.ballots()), QList<int>({16, 33, 1, 0}));
        // Loading stored ballots does not open the item.
        QVERIFY(!again.isOpen());
    }

    // Clearing for a fresh vote forgets the ballots taken, not the rows.
    void freshVoteStartsFromNoBallots()
    {
        ScoreTestDb t;
        PhoneVoteDesk desk(t.db(), nullptr, quickRules());
        desk.setRoundItems(kRound, {3});
        desk.open(phoneItem(QStringLiteral("投票表决")));
        const QString phone = desk.issueToken(kPhone);
        QCOMPARE(desk.cast(phone, kPhone, castBody(3, {"A"})).status, 200);
        // The in-memory ballots are dropped and the stored row stays.
        desk.clearBallots();
        QCOMPARE(desk.voterCount(), 0);
        QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM qs_phone_ballots")).toInt(), 1);
        QCOMPARE(desk.cast(phone, kPhone, castBody(3, {"B"})).status, 200);
        QVERIFY(desk.flush());
        // The new "B" updated the same token and item row, so the file still has one row.
        QCOMPARE(t.dump(QStringLiteral("qs_phone_ballots")).size(), 1);
        QCOMPARE(desk.ballots(), QStringList {"B"});
    }
};

// The guiless main still runs the event loop that the desk's batch timer needs.
QTEST_GUILESS_MAIN(TestPhoneDesk)
#include "tst_voting_phonedesk.moc"
