// Ballots, counting, storing, details and the audience vote on real SQLite
// files in a temporary folder.
#include "voting/logic/audiencevote.h"
#include "voting/logic/ballotbox.h"
#include "voting/logic/votedetail.h"
#include "voting/logic/votesettings.h"
#include "voting/logic/votestore.h"

#include "core/sheets/sheetfiles.h"
#include "input/udpdatagrams.h"
#include "scoring/tests/scoretestdb.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest>

using namespace qs;
using qs::test::ScoreTestDb;

namespace {

// Tests the voting logic against a fresh ScoreTestDb in each test, so no rows pass from one test
// to the next. Pure parts are driven by data rows built with the item and ints helpers:
// countOptions, optionDetail over in-memory ballots, BallotBox, voteMarkText and
// VoteItem::picture. The store tests first seed the tables with fillContest and read the item back
// through loadVoteItem, so its keys, target group and scoring come from the database. They then
// check the rows that SaveVotes, storeAudienceVotes and AudienceVoteRecorder leave behind.
VoteItem item(const QString &type, const QString &options, int maxChoices = 0, bool limit = false)
{
    VoteItem v;
    v.round = QStringLiteral("观众表决");
    v.number = 1;
    v.type = type;
    v.options = voteOptions(options);
    v.maxChoices = maxChoices;
    v.limitChoices = limit;
    v.target = QStringLiteral("1");
    return v;
}

// Turns an expected-count string such as "3,1,1,2" into {3, 1, 1, 2}. Empty parts are skipped, so
// an empty string gives an empty list.
QList<int> ints(const QString &text)
{
    QList<int> out;
    for (const QString &s : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << s.toInt();
    return out;
}

// A contest with a voting round, groups 1..3, an item and `members`
// audience members whose keypads are 1..members.
void fillContest(const ScoreTestDb &t, int members, const QString &type = QStringLiteral("投票表决"),
                 const QString &scoring = QStringLiteral("总分"))
{
    // JF_FS starts at 0, under which the group total below equals the sum of its round rows;
    // averagedItemScoreIgnoresZeroRows sets it to 2.
    t.exec(QStringLiteral("INSERT INTO admin (id, JF_FS) VALUES (1, 0)"));
    // 必答题 has lb 0 and, unlike the round below, is not listed by voteRounds.
    t.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb, jfb, dtsj) VALUES (1, '必答题', 0, 1, '00:30')"));
    // The voting round: lb 7 and jfb 2. The save test expects the item score times 2 booked under
    // lb 7 with bh2 4, the txno.
    t.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb, jfb, dtsj) VALUES (4, '观众表决', 7, 2, '01:00')"));
    for (int g = 1; g <= 3; ++g)
        t.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname) VALUES (?, ?, ?)"),
               {g, g, QStringLiteral("第%1组").arg(g)});
    // Item 1: PFDX '2' becomes targetGroup 2, the options give keys A, B and C, and RICH_MEMO is
    // the HTML that plainText strips.
    t.exec(QStringLiteral("INSERT INTO TP_XM (BH, TX, PFDX, TP_LX, TP_SZ, JF_FS, XXS, RICH_MEMO) VALUES "
                          "(1, '观众表决', '2', ?, 'A.赞成,B.反对,C.弃权', ?, 2, ?)"),
           {type, scoring, QByteArray("<p><b>是否</b>同意？</p>")});
    // Member m has bh m and keypad ComID m as text, with an empty TP. Tests unbind a keypad by
    // changing its ComID.
    for (int m = 1; m <= members; ++m)
        t.exec(QStringLiteral("INSERT INTO gz (bh, name, ComID, TP) VALUES (?, ?, ?, '')"),
               {m, QStringLiteral("观众%1").arg(m), QString::number(m)});
}

} // namespace

// The slots fall into groups: in-memory ballots and counting, storing and scoring, detail lists
// and sheets, the audience keypads, and chart settings with display texts.
class TestVotingLogic : public QObject
{
    Q_OBJECT
private slots:
    void countsOptionsByVoteType_data();
    void countsOptionsByVoteType();
    void ballotsFollowOpenAndAccepting();
    void clearingEmptiesBallotsAndLog();
    void readsItemKeysAndText();

    void savesBallotsByKeypadAndScoresTheGroup();
    void saveUpdatesStoredBallotsAndSkipsUnboundKeypads();
    void averagedItemScoreIgnoresZeroRows();
    void failedSaveWritesNothing();
    void reloadsStoredBallotsForResults();

    void optionDetailListsVoters_data();
    void optionDetailListsVoters();
    void voterDetailHasEveryMember();
    void exportsDetailSheetsAsWorkbooks();

    void audienceChartIgnoresSpaces();
    void audienceStoreSkipsMissingGroupAndKeepsBallotRows();
    void audienceDatagramsAreCheckedAndBatched();

    void chartSettingsLastKindWins();
    void titlePicture_data();
    void titlePicture();
    void markTexts_data();
    void markTexts();
};

void TestVotingLogic::countsOptionsByVoteType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("maxChoices");
    QTest::addColumn<QStringList>("ballots");
    QTest::addColumn<QString>("counts");

    // In a vote, only a ballot equal to one key counts. "AB" and "" match no key and count
    // nowhere, because every option here has a key.
    QTest::newRow("vote counts exact keys") << QStringLiteral("投票表决") << QStringLiteral("A.赞成,B.反对,C.弃权") << 1
                                            << QStringList {"A", "A", "B", "AB", ""} << QStringLiteral("2,1,0");
    // Empty ballots go to the keyless option 弃权, which gets 2.
    QTest::newRow("vote keyless option counts empty ballots") << QStringLiteral("投票表决") << QStringLiteral("A.是,B.否,弃权")
                                                              << 1 << QStringList {"A", "", "", "B"} << QStringLiteral("1,1,2");
    // A gets 3, from AB, AC and AD; the foreign D is dropped but A still counts. ABC exceeds
    // maxChoices 2 and, with "", gives 无效 its 2.
    QTest::newRow("election with limit and a keyless option")
        << QStringLiteral("差额投票") << QStringLiteral("A.甲,B.乙,C.丙,无效") << 2 << QStringList {"AB", "AC", "ABC", "AD", ""}
        << QStringLiteral("3,1,1,2");
    // AA counts A once. BA counts A and B. X matches no key and goes to 无效, giving 2,1,1.
    QTest::newRow("election counts a key once per ballot") << QStringLiteral("差额投票") << QStringLiteral("A.甲,B.乙,无效") << 3
                                                           << QStringList {"AA", "BA", "X"} << QStringLiteral("2,1,1");
    QTest::newRow("other types count nothing")
        << QStringLiteral("观众打分") << QStringLiteral("A.好,B.差") << 1 << QStringList {"A", "B"} << QStringLiteral("0,0");
}

void TestVotingLogic::countsOptionsByVoteType()
{
    QFETCH(QString, type);
    QFETCH(QString, options);
    QFETCH(int, maxChoices);
    QFETCH(QStringList, ballots);
    QFETCH(QString, counts);
    // The item is built with limit false; only the optionDetail rows set it.
    QCOMPARE(countOptions(item(type, options, maxChoices), ballots), ints(counts));
}

void TestVotingLogic::ballotsFollowOpenAndAccepting()
{
    // The electorate is 5, so only keypads 1 … 5 are taken.
    BallotBox box(5);
    // Closed (not yet started): a ballot still changes the tally, no log.
    QCOMPARE(box.receive(2, QStringLiteral("A")), BallotBox::Receipt::Counted);
    QVERIFY(box.log().isEmpty());
    // An empty ballot is Kept rather than Counted, yet keypad 3 still counts as answered below.
    QCOMPARE(box.receive(3, QString()), BallotBox::Receipt::Kept);
    // Keypads outside 1 … N are ignored.
    QCOMPARE(box.receive(0, QStringLiteral("A")), BallotBox::Receipt::Ignored);
    QCOMPARE(box.receive(6, QStringLiteral("A")), BallotBox::Receipt::Ignored);

    box.setVotingOpen(true);
    box.setAccepting(true);
    QCOMPARE(box.receive(4, QStringLiteral("B")), BallotBox::Receipt::Counted);
    QCOMPARE(box.receive(4, QStringLiteral("C")), BallotBox::Receipt::Counted);
    QCOMPARE(box.ballot(4), QStringLiteral("C"));
    QCOMPARE(box.log(), QStringList {QStringLiteral("ID:4-B")}); // the first ballot only
    // The sum is 3. Keypad 3's empty ballot counts as answered, and keypad 4's two ballots count
    // once.
    QCOMPARE(box.answeredCount(), 2 + 0 + 1 - 1 + 1);            // keypads 2, 3, 4

    // The timer ran out: ballots are ignored until voting closes.
    box.setAccepting(false);
    QCOMPARE(box.receive(5, QStringLiteral("A")), BallotBox::Receipt::Ignored);
    // The ignored ballot leaves keypad 5 with no ballot.
    QCOMPARE(box.ballot(5), QString());
    box.setVotingOpen(false);
    QCOMPARE(box.receive(5, QStringLiteral("A")), BallotBox::Receipt::Counted);
    // Keypad 3 is left out because its ballot is empty.
    QCOMPARE(box.votersWithBallot(), (QList<int> {2, 4, 5}));

    // A smaller audience drops the ballots above it.
    box.setElectorate(3);
    // Only slots 1 … 3 remain: keypad 1 empty, keypad 2 "A", keypad 3 empty. Keypads 4 and 5 are
    // gone.
    QCOMPARE(box.ballots(), (QStringList {"", "A", ""}));
}

void TestVotingLogic::clearingEmptiesBallotsAndLog()
{
    BallotBox box(3);
    box.setVotingOpen(true);
    box.setAccepting(true);
    box.receive(1, QStringLiteral("A"));
    box.receive(2, QStringLiteral("B"));
    box.clear();
    QVERIFY(box.isEmpty());
    QVERIFY(box.log().isEmpty());
    // The empty ballot is gone too, so nothing counts as answered.
    QCOMPARE(box.answeredCount(), 0);
    // A keypad logged before the clear is logged again after it.
    box.receive(1, QStringLiteral("C"));
    QCOMPARE(box.log(), QStringList {QStringLiteral("ID:1-C")});
}

void TestVotingLogic::readsItemKeysAndText()
{
    ScoreTestDb t;
    fillContest(t, 0);
    // Looked up by round name and item number.
    const std::optional<VoteItem> v = loadVoteItem(t.db(), QStringLiteral("观众表决"), 1);
    QVERIFY(v);
    QCOMPARE(v->keys(), (QStringList {"A", "B", "C"}));
    // keyString is the keys in reverse order. optionDetail uses it to tell a ballot inside the key
    // string from a keyless one.
    QCOMPARE(v->keyString(), QStringLiteral("CBA"));
    QCOMPARE(v->plainText(), QStringLiteral("是否同意？"));
    // Read from PFDX '2' of the TP_XM row.
    QCOMPARE(v->targetGroup(), std::optional<int>(2));
    // Item 9 has no row, so the result is empty.
    QVERIFY(!loadVoteItem(t.db(), QStringLiteral("观众表决"), 9));
    // Only 观众表决 is listed, though 必答题 is also a row of sttx.
    QCOMPARE(voteRounds(t.db()), QStringList {QStringLiteral("观众表决")});
    // Spaces around the key are trimmed. 弃权 has no dot, so its key is empty and it is the keyless
    // option.
    QCOMPARE(voteOptionKey(QStringLiteral(" B .反对")), QStringLiteral("B"));
    QCOMPARE(voteOptionKey(QStringLiteral("弃权")), QString());
}

void TestVotingLogic::savesBallotsByKeypadAndScoresTheGroup()
{
    ScoreTestDb t;
    fillContest(t, 4);
    // FS of stored rows of group PFDX (2) make the item's score.
    t.exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH, GZDA, FS) VALUES (2, '观众表决', '1', 'A', 3), "
                          "(2, '观众表决', '2', 'B', 4), (2, '观众表决', '9', 'B', 100)"));
    const VoteItem v = *loadVoteItem(t.db(), QStringLiteral("观众表决"), 1);
    // A leftover category elsewhere must not matter: the row is the round's own 7.
    const SaveVotesResult r = SaveVotes(t.db(), v, QStringLiteral("观众表决"), {"A", "", "AB", "C"});
    QVERIFY2(r.ok, qPrintable(r.error));
    // Keypads 1, 3 and 4 are stored. Keypad 2's empty ballot makes no row.
    QCOMPARE(r.stored, 3);
    QCOMPARE(r.itemScore, 7.0); // keypad 9 is outside 1 … 4
    // The ballot text is also written to gz.TP of the member whose ComID is the keypad.
    QCOMPARE(t.value(QStringLiteral("SELECT TP FROM gz WHERE ComID = '3'")).toString(), QStringLiteral("AB"));
    QCOMPARE(t.value(QStringLiteral("SELECT TP FROM gz WHERE ComID = '2'")).toString(), QString());
    // The ballot rows use bh1 1, the item number. The score rows above use bh1 2, the target
    // group.
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM WHERE bh1 = 1")).toInt(), 3);
    QCOMPARE(
        t.value(QStringLiteral("SELECT name || '|' || bh2 || '|' || GZDA FROM TP_BSXM WHERE bh1 = 1 AND GZBH = '4'")).toString(),
        QStringLiteral("第1组|4|C"));
    // Round ratio 2 × item score 7 in the round row of group 2, category 7.
    QCOMPARE(t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = 2 AND bsxm = '观众表决' AND lb = 7")).toDouble(), 14.0);
    // bh2 is the round's txno, 4.
    QCOMPARE(t.value(QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bh1 = 2 AND lb = 7")).toInt(), 4);
    // With JF_FS 0, the group total is the sum of its round rows: 14.
    QCOMPARE(t.value(QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 2")).toDouble(), 14.0);
    QCOMPARE(t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = 2 AND bsxm = '最后得分'")).toDouble(), 14.0);
    // The 最后得分 row carries the total with a NULL lb.
    QVERIFY(t.value(QStringLiteral("SELECT lb FROM XS_BSXM WHERE bh1 = 2 AND bsxm = '最后得分'")).isNull());
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM qs_score_journal WHERE cause = 'SaveVotes'")).toInt(), 1);

    // Saving again changes nothing and journals nothing more.
    QVERIFY(SaveVotes(t.db(), v, QStringLiteral("观众表决"), {"A", "", "AB", "C"}).ok);
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM WHERE bh1 = 1")).toInt(), 3);
    // Two rows: the round row and the 最后得分 row.
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 2")).toInt(), 2);
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM qs_score_journal")).toInt(), 1);
}

void TestVotingLogic::saveUpdatesStoredBallotsAndSkipsUnboundKeypads()
{
    ScoreTestDb t;
    fillContest(t, 3);
    t.exec(QStringLiteral("UPDATE gz SET ComID = '30' WHERE bh = 3")); // keypad 3 is bound to nobody
    // The audience screen's row of the same item number has no keypad.
    t.exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH) VALUES (1, '观众表决', NULL)"));
    const VoteItem v = *loadVoteItem(t.db(), QStringLiteral("观众表决"), 1);
    QVERIFY(SaveVotes(t.db(), v, QStringLiteral("观众表决"), {"A", "B", "C"}).ok);
    // In the second save, keypad 1's empty ballot leaves its stored "A". Keypad 2 changes from "B"
    // to "A".
    QVERIFY(SaveVotes(t.db(), v, QStringLiteral("观众表决"), {"", "A", "C"}).ok);
    // Three rows: keypads 1 and 2 plus the NULL-keypad row. Unbound keypad 3 gets none.
    QCOMPARE(t.dump(QStringLiteral("TP_BSXM")).size(), 3);
    QCOMPARE(t.value(QStringLiteral("SELECT GZDA FROM TP_BSXM WHERE GZBH = '1'")).toString(), QStringLiteral("A"));
    QCOMPARE(t.value(QStringLiteral("SELECT GZDA FROM TP_BSXM WHERE GZBH = '2'")).toString(), QStringLiteral("A"));
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM WHERE GZBH = '3'")).toInt(), 0);
    QCOMPARE(t.value(QStringLiteral("SELECT TP FROM gz WHERE bh = 3")).toString(), QString());
    // The NULL-keypad row is left untouched.
    QVERIFY(t.value(QStringLiteral("SELECT GZDA FROM TP_BSXM WHERE GZBH IS NULL")).isNull());

    // Audience scoring stores no ballots, but still books the item's score.
    VoteItem scoring = v;
    scoring.type = QStringLiteral("观众打分");
    // The delete makes an empty table, so any ballot row written by the scoring save would show.
    t.exec(QStringLiteral("DELETE FROM TP_BSXM"));
    QVERIFY(SaveVotes(t.db(), scoring, QStringLiteral("观众表决"), {"A", "B", "C"}).ok);
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM")).toInt(), 0);
    // The score row for group 2 under lb 7 is still written.
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 2 AND lb = 7")).toInt(), 1);
}

void TestVotingLogic::averagedItemScoreIgnoresZeroRows()
{
    ScoreTestDb t;
    fillContest(t, 3, QStringLiteral("投票表决"), QStringLiteral("平均分"));
    t.exec(QStringLiteral("UPDATE admin SET JF_FS = 2")); // not the plain sum: totals are averaged
    // A second round row of 10 for group 2, so that the total averages two rounds.
    t.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, lb, FS) VALUES (2, '必答题', 0, 10)"));
    t.exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH, FS) VALUES (2, '观众表决', '1', 3), "
                          "(2, '观众表决', '2', 0), (2, '观众表决', '3', 5)"));
    const VoteItem v = *loadVoteItem(t.db(), QStringLiteral("观众表决"), 1);
    // The FS values 3 and 5 are averaged and the zero row is skipped: (3 + 5) / 2 = 4.
    QCOMPARE(ItemScore(t.db(), v, QStringLiteral("观众表决"), 3), 4.0);
    // All ballots are empty, so this save books the score and no ballot rows.
    QVERIFY(SaveVotes(t.db(), v, QStringLiteral("观众表决"), {"", "", ""}).ok);
    // Round rows 10 and 2 × 4 = 8, averaged over two rounds.
    QCOMPARE(t.value(QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 2")).toDouble(), 9.0);
}

void TestVotingLogic::failedSaveWritesNothing()
{
    ScoreTestDb t;
    fillContest(t, 3);
    // Every insert into XS_BSXM now aborts, which makes the score step of the save fail.
    t.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON XS_BSXM BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    const VoteItem v = *loadVoteItem(t.db(), QStringLiteral("观众表决"), 1);
    const QStringList before = t.dump(QStringLiteral("gz"));
    const SaveVotesResult r = SaveVotes(t.db(), v, QStringLiteral("观众表决"), {"A", "B", "C"});
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("disk full")));
    // Neither gz.TP nor TP_BSXM changed, although neither table has the trigger. The save keeps
    // all of its writes or none.
    QCOMPARE(t.dump(QStringLiteral("gz")), before);
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM")).toInt(), 0);
    // These are the texts a caller shows when a save fails.
    QCOMPARE(saveVotesFailedText(), QStringLiteral("程序出现错误"));
    QCOMPARE(saveVotesFailedTitle(), QStringLiteral("提示!"));
}

void TestVotingLogic::reloadsStoredBallotsForResults()
{
    ScoreTestDb t;
    fillContest(t, 4);
    // Keypads 3, 1 and 7 have ballots in the round. Keypad 2's row is in another round, and keypad
    // 4's ballot is empty.
    t.exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH, GZDA) VALUES (1, '观众表决', '3', 'B'), "
                          "(1, '观众表决', '1', 'A'), (1, '观众表决', '7', 'A'), (1, '其他', '2', 'C'), "
                          "(1, '观众表决', '4', '')"));
    const VoteItem v = *loadVoteItem(t.db(), QStringLiteral("观众表决"), 1);
    // Texts are placed by keypad. Keypad 7 is above the 4 members and is dropped, and the other
    // round's "C" is ignored.
    QCOMPARE(storedBallotTexts(t.db(), v, QStringLiteral("观众表决"), 4), (QStringList {"A", "", "B", ""}));
    // Voters are keypads with a non-empty ballot in the round, including 7 above the electorate.
    // Keypad 4 is left out.
    QCOMPARE(storedVoters(t.db(), v, QStringLiteral("观众表决")), (QSet<int> {1, 3, 7}));
}

void TestVotingLogic::optionDetailListsVoters_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("options");
    QTest::addColumn<int>("maxChoices");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<QStringList>("ballots");  // keypads 1, 2, …
    QTest::addColumn<QStringList>("expected"); // per option: count|names

    // "AB" lists n3 under A, under B and under the keyless 弃权, which also lists n4 for its empty
    // ballot.
    QTest::newRow("vote: a voter per key character, keyless takes the rest")
        << QStringLiteral("投票表决") << QStringLiteral("A.是,B.否,弃权") << 1 << false << QStringList {"A", "B", "AB", ""}
        << QStringList {"2|n1  n3", "2|n2  n3", "2|n3  n4"};
    // keyString is "CBA". "CB" lies inside it, so n1 is listed under B and C and not as keyless.
    // "D" does not, so n2 goes to 其他.
    QTest::newRow("vote: a ballot inside the key string is not keyless")
        << QStringLiteral("投票表决") << QStringLiteral("A.是,B.否,C.弃权,其他") << 1 << false << QStringList {"CB", "D"}
        << QStringList {"0|", "1|n1", "1|n1", "1|n2"};
    // With limit true, AD is invalid and does not count for A. 无效 lists the empty n4 first, then
    // the too long n2 (ABC) and n5 (ABCX), then the foreign n3 (AD).
    QTest::newRow("election: invalid ballots once, empty then too long then foreign")
        << QStringLiteral("差额投票") << QStringLiteral("A.甲,B.乙,C.丙,无效") << 2 << true
        << QStringList {"AB", "ABC", "AD", "", "ABCX", "C"} << QStringList {"1|n1", "1|n1", "1|n6", "4|n4  n2  n5  n3"};
    QTest::newRow("other types list nobody") << QStringLiteral("观众打分") << QStringLiteral("A.好,B.差") << 1 << false
                                             << QStringList {"A"} << QStringList {"0|", "0|"};
}

void TestVotingLogic::optionDetailListsVoters()
{
    QFETCH(QString, type);
    QFETCH(QString, options);
    QFETCH(int, maxChoices);
    QFETCH(bool, limit);
    QFETCH(QStringList, ballots);
    QFETCH(QStringList, expected);
    QList<StoredBallot> stored;
    QHash<int, QString> names;
    // Keypads start at 1, and names n1, n2, … let each expected string point back to its ballot.
    for (int k = 1; k <= ballots.size(); ++k) {
        stored << StoredBallot {k, ballots.at(k - 1)};
        names.insert(k, QStringLiteral("n%1").arg(k));
    }
    QStringList got;
    for (const OptionDetail &d : optionDetail(item(type, options, maxChoices, limit), stored, names))
        got << QStringLiteral("%1|%2").arg(d.count).arg(d.namesText());
    QCOMPARE(got, expected);
}

void TestVotingLogic::voterDetailHasEveryMember()
{
    ScoreTestDb t;
    fillContest(t, 3);
    // Keypad 5 has a ballot but no member, since there are only 3.
    t.exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH, GZDA) VALUES (1, '观众表决', '2', 'B'), "
                          "(1, '观众表决', '5', 'A')"));
    const VoteItem v = *loadVoteItem(t.db(), QStringLiteral("观众表决"), 1);
    const QList<VoterRow> rows = voterDetail(t.db(), v, QStringLiteral("观众表决"));
    // There is one row per member, not per ballot, so keypad 5 has no row here.
    QCOMPARE(rows.size(), 3);
    // Member 1 has no stored ballot, so its ballot is empty.
    QCOMPARE(rows.at(0).ballot, QString());
    QCOMPARE(rows.at(1).name, QStringLiteral("观众2"));
    QCOMPARE(rows.at(1).ballot, QStringLiteral("B"));
    // Keypad 5 has no member: its ballot is counted, its name is empty.
    const QList<OptionDetail> d = optionDetail(t.db(), v, QStringLiteral("观众表决"));
    // Option A is counted once, for keypad 5.
    QCOMPARE(d.at(0).count, 1);
    QCOMPARE(d.at(0).names, QStringList {QString()});

    // "观众打分" with "等级打分" reads the rows of the group it scores.
    VoteItem grade = v;
    grade.type = QStringLiteral("观众打分");
    grade.scoringKind = QStringLiteral("等级打分");
    // This row is under bh1 2, the target group, not under item number 1.
    t.exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH, GZDA) VALUES (2, '观众表决', '1', 'C')"));
    // Only the row under bh1 2 holds "C", so the result shows that the group's rows were read.
    QCOMPARE(voterDetail(t.db(), grade, QStringLiteral("观众表决")).at(0).ballot, QStringLiteral("C"));
}

void TestVotingLogic::exportsDetailSheetsAsWorkbooks()
{
    ScoreTestDb t;
    fillContest(t, 2);
    t.exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH, GZDA) VALUES (1, '观众表决', '1', 'A'), "
                          "(1, '观众表决', '2', 'A')"));
    const VoteItem v = *loadVoteItem(t.db(), QStringLiteral("观众表决"), 1);
    const SheetTable options
        = optionDetailSheet(v, QStringLiteral("观众表决"), optionDetail(t.db(), v, QStringLiteral("观众表决")));
    DiskSheetFiles files;
    const QString path = t.dir() + QStringLiteral("/options.xlsx");
    QVERIFY(files.write(path, options).ok());
    const SheetReadResult back = files.read(path);
    QVERIFY2(back.ok(), qPrintable(back.error));
    // The first row opens with the item number and the round.
    QCOMPARE(back.table.rowTexts(0).mid(0, 2), (QStringList {"编号:1", "投票环节:观众表决"}));
    QCOMPARE(back.table.rowTexts(1), optionDetailHeaders());
    // Both members chose A, so the count is 2 and both names are listed.
    QCOMPARE(back.table.rowTexts(2), (QStringList {"A.赞成", "2", "观众1  观众2"}));
    // The count is written as a number cell, not as text.
    QVERIFY(back.table.cell(2, 1).isNumber());
    // Five rows: the title row, the header row and one row each for A, B and C.
    QCOMPARE(back.table.rowCount(), 5);

    const SheetTable voters = voterDetailSheet(voterDetail(t.db(), v, QStringLiteral("观众表决")));
    QCOMPARE(voters.rowTexts(0), voterDetailHeaders());
    // The voter sheet is checked in memory. Its headers are row 0, so row 2 is keypad 2.
    QCOMPARE(voters.rowTexts(2), (QStringList {"2", "观众2", "A"}));
}

void TestVotingLogic::audienceChartIgnoresSpaces()
{
    ScoreTestDb t;
    // The rows are inserted out of xh order, and the chart still lists them by xh.
    t.exec(QStringLiteral("INSERT INTO TP_SZ (xh, LR) VALUES (2, 'B.满意'), (1, 'A.非常满意'), (3, 'C.一般')"));
    // After spaces are removed, a TP must equal a key. 'A' and ' A ' count for A and ' B ' counts
    // for B. ' A  C ' becomes "AC", which matches no option, and '' matches none. The result is 2,
    // 1, 0.
    t.exec(QStringLiteral("INSERT INTO gz (bh, ComID, TP) VALUES (1, '1', 'A'), (2, '2', ' A '), (3, '3', ' B '), "
                          "(4, '4', ' A  C '), (5, '5', '')"));
    QStringList got;
    for (const AudienceOption &o : audienceChart(t.db()))
        got << QStringLiteral("%1=%2").arg(o.text).arg(o.count);
    QCOMPARE(got, (QStringList {"A.非常满意=2", "B.满意=1", "C.一般=0"}));
    // This is the spaced form the recorder test below expects to find in gz.TP.
    QCOMPARE(audienceVoteText(0x05), QStringLiteral(" A  C "));
    QCOMPARE(audienceVoteText(0), QString());
}

void TestVotingLogic::audienceStoreSkipsMissingGroupAndKeepsBallotRows()
{
    ScoreTestDb t;
    // No members from the helper, so the only members are the ones inserted next.
    fillContest(t, 0);
    // Members numbered 1, 2 and 5: member 5 is above the count and still stored.
    t.exec(QStringLiteral("INSERT INTO gz (bh, name, ComID, TP) VALUES (1, 'a', '1', ' A '), (2, 'b', '2', ''), "
                          "(5, 'e', '5', ' C ')"));
    // A keypad ballot row of the same group and round must stay untouched.
    t.exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm, GZBH, GZDA) VALUES (2, '观众表决', '1', 'A')"));
    const QStringList before = t.dump(QStringLiteral("TP_BSXM"));
    // There is no group 9. The call succeeds, stores nothing and leaves the table as it was.
    AudienceStoreResult r = storeAudienceVotes(t.db(), 9, QStringLiteral("观众表决"));
    QVERIFY(r.ok);
    QVERIFY(!r.stored);
    QCOMPARE(t.dump(QStringLiteral("TP_BSXM")), before);

    r = storeAudienceVotes(t.db(), 2, QStringLiteral("观众表决"));
    QVERIFY2(r.ok && r.stored, qPrintable(r.error));
    QCOMPARE(t.value(QStringLiteral("SELECT GZDA FROM TP_BSXM WHERE GZBH = '1'")).toString(), QStringLiteral("A"));
    // Columns named "1" and "5", after the member numbers, hold each TP with its spaces kept. name
    // is the group's name and bh2 is the round's txno 4.
    QCOMPARE(t.value(QStringLiteral("SELECT \"1\" || '|' || \"5\" || '|' || name || '|' || bh2 FROM TP_BSXM "
                                    "WHERE GZBH IS NULL"))
                 .toString(),
             QStringLiteral(" A | C |第2组|4"));
    // Storing again reuses the row.
    QVERIFY(storeAudienceVotes(t.db(), 2, QStringLiteral("观众表决")).stored);
    // Two rows: the untouched keypad row and the single audience row.
    QCOMPARE(t.value(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM")).toInt(), 2);
}

void TestVotingLogic::audienceDatagramsAreCheckedAndBatched()
{
    ScoreTestDb t;
    // TP starts as 'x' so that a write shows. ComID 70000 is above 65535.
    t.exec(QStringLiteral("INSERT INTO gz (bh, ComID, TP) VALUES (1, '101', 'x'), (2, '70000', 'x')"));
    AudienceVoteRecorder recorder(t.db());
    QSignalSpy flushed(&recorder, &AudienceVoteRecorder::flushed);
    // Datagrams of 3 and 5 bytes are refused, and the reason names the length.
    QCOMPARE(recorder.receive(QByteArray(3, '\0')).reason, QStringLiteral("length 3"));
    QCOMPARE(recorder.receive(QByteArray(5, '\0')).reason, QStringLiteral("length 5"));
    // No member has ComID 55.
    QCOMPARE(recorder.receive(audienceDatagram(55, 1)).reason, QStringLiteral("unbound 55"));
    AudienceVoteRecorder::Reception r = recorder.receive(audienceDatagram(101, 0x05));
    QVERIFY(r.recorded);
    QCOMPARE(r.text, QStringLiteral(" A  C "));
    // The keypad number 70000, above 65535, is recorded too.
    QVERIFY(recorder.receive(audienceDatagram(70000, 0)).recorded);
    // Nothing is written before the event loop turns; then all at once.
    QCOMPARE(t.value(QStringLiteral("SELECT TP FROM gz WHERE bh = 1")).toString(), QStringLiteral("x"));
    // QTRY lets the event loop run until the single flush. Its argument is the number of members
    // written, 2.
    QTRY_COMPARE(flushed.size(), 1);
    QCOMPARE(flushed.at(0).at(0).toInt(), 2);
    QCOMPARE(t.value(QStringLiteral("SELECT TP FROM gz WHERE bh = 1")).toString(), QStringLiteral(" A  C "));
    // Mask 0 is stored as an empty text.
    QCOMPARE(t.value(QStringLiteral("SELECT TP FROM gz WHERE bh = 2")).toString(), QString());
    // No choice is an empty text, not NULL.
    QCOMPARE(t.value(QStringLiteral("SELECT typeof(TP) FROM gz WHERE bh = 2")).toString(), QStringLiteral("text"));
}

void TestVotingLogic::chartSettingsLastKindWins()
{
    ScoreTestDb t;
    // The settings live in the test's own folder.
    Settings s {ProgramFolder(t.dir())};
    // With no Chart_TP keys written, the kind is VerticalBars.
    QCOMPARE(VoteChartSettings::read(s).kind, VoteChartSettings::Kind::VerticalBars);
    QVERIFY(s.write({{QStringLiteral("Chart_TP"), QStringLiteral("Chart_TP_3"), QStringLiteral("1")}}));
    // A fresh Settings reads the value, so the write reached the folder.
    QCOMPARE(VoteChartSettings::read(Settings(ProgramFolder(t.dir()))).kind, VoteChartSettings::Kind::Pie);
    QVERIFY(s.write({{QStringLiteral("Chart_TP"), QStringLiteral("Chart_TP_1"), QStringLiteral("0")},
                     {QStringLiteral("Chart_TP"), QStringLiteral("Chart_TP_2"), QStringLiteral("1")},
                     {QStringLiteral("Chart_TP"), QStringLiteral("Chart_TP_3"), QStringLiteral("0")}}));
    const VoteChartSettings c = VoteChartSettings::read(Settings(ProgramFolder(t.dir())));
    // Only Chart_TP_2 is set to 1 here, and it maps to HorizontalBars.
    QCOMPARE(c.kind, VoteChartSettings::Kind::HorizontalBars);
    // No colour key was written, and the colour is red.
    QCOMPARE(c.colour, QColor(255, 0, 0));
}

void TestVotingLogic::markTexts_data()
{
    QTest::addColumn<bool>("values");
    QTest::addColumn<bool>("percentages");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // The value 1234 is shown with a thousands separator and no decimals.
    QTest::newRow("values") << true << false << 0 << QStringLiteral("1,234");
    QTest::newRow("values with decimals") << true << false << 2 << QStringLiteral("1,234.00");
    // The percentage stays 12.5% with decimals 2, so decimals apply to the value only.
    QTest::newRow("percentages") << false << true << 2 << QStringLiteral("12.5%");
    // Both are shown, the value first, separated by one space.
    QTest::newRow("both") << true << true << 1 << QStringLiteral("1,234.0 12.5%");
    QTest::newRow("neither") << false << false << 1 << QString();
}

void TestVotingLogic::markTexts()
{
    QFETCH(bool, values);
    QFETCH(bool, percentages);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(voteMarkText(1234, 12.5, values, percentages, decimals), expected);
}

namespace {
// A small PNG of `size`, as a data: URI's base64 text.
QString pngBase64(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only the base64 payload is returned. The rows add the data: prefix.
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}
} // namespace

void TestVotingLogic::titlePicture_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QSize>("size"); // invalid: no picture
    // The picture is 40 by 30, so its decoded size can be compared.
    const QString png = pngBase64(QSize(40, 30));
    QTest::newRow("plain text") << QStringLiteral("是否赞成？") << QSize();
    QTest::newRow("embedded")
        << QStringLiteral("<html><body><p>甲<img src=\"data:image/png;base64,%1\" /></p></body></html>").arg(png)
        << QSize(40, 30);
    // The tag and attribute are in upper case, the source is in single quotes and an unquoted
    // attribute comes first.
    QTest::newRow("single quotes, upper case")
        << QStringLiteral("<IMG width=10 SRC='data:image/png;base64,%1'>").arg(png) << QSize(40, 30);
    // A file URL is not loaded, so there is no picture.
    QTest::newRow("a file, not embedded") << QStringLiteral("<img src=\"file:///tmp/a.png\">") << QSize();
    // "AAAA" does not decode to an image, and the second img is used.
    QTest::newRow("broken, then a good one")
        << QStringLiteral("<img src=\"data:image/png;base64,AAAA\"><img src=\"data:image/png;base64,%1\">").arg(png)
        << QSize(40, 30);
    // Data text outside an img tag is not a picture.
    QTest::newRow("data text outside a picture") << QStringLiteral("<p>data:image/png;base64,%1</p>").arg(png) << QSize();
}

void TestVotingLogic::titlePicture()
{
    QFETCH(QString, html);
    QFETCH(QSize, size);
    VoteItem item;
    item.text = html;
    const QImage picture = item.picture();
    // An invalid size in the row means no picture is expected.
    QCOMPARE(picture.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(picture.size(), size);
}

// The guiless main still runs an event loop, which the QTRY checks of the audience recorder need.
QTEST_GUILESS_MAIN(TestVotingLogic)
#include "tst_voting_logic.moc"
