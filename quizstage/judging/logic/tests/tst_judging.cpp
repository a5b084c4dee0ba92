// The judges' scoring without widgets, on a real contest database: the
// result with the highest and lowest dropped, scores from keypads and
// network keypads, the stored round rows and the group's score sheet.
#include "judging/logic/judgedrounds.h"
#include "judging/logic/judgepanel.h"
#include "judging/logic/judgeresult.h"
#include "judging/logic/judgingtimer.h"

#include "core/clock/monotonicclock.h"
#include "core/sound.h"
#include "input/handsetevent.h"
#include "scoring/scorebook.h"
#include "scoring/sheetcheck.h"
#include "scoring/tests/scoretestdb.h"

#include <QFile>
#include <QTest>

using namespace qs;
using qs::test::ScoreTestDb;

namespace {

// Name of scoring round number 2 in Contest; column() and the stored-row queries look rows up by
// it.
const QString kRound = QStringLiteral("才艺展示");

// Judges are numbered 1, 2, 3 … in list order, so {8.8, 9.5} gives judge 1 8.8 and judge 2 9.5.
QList<JudgeScore> scoresOf(const QList<float> &values)
{
    QList<JudgeScore> out;
    int n = 0;
    for (float v : values)
        out << JudgeScore {++n, v};
    return out;
}

// Keeps only the values, so lists of dropped scores compare as plain floats.
QList<float> valuesOf(const QList<JudgeScore> &scores)
{
    QList<float> out;
    for (const JudgeScore &s : scores)
        out << s.score;
    return out;
}

// A contest with two groups, a scoring round (ratio `ratio`) and judges
// numbered `numbers` with keypads 100 + number.
struct Contest
{
    ScoreTestDb t;
    // The admin row sets LOW 0, HIGH 10, XG 2, PXG 3, and QLT and JF_FS from the arguments. Each
    // judge starts with weight 1, Fen 0 and an empty DaFenXS, on keypad 100 + BH. The connection
    // name lets two contests live side by side in one test.
    explicit Contest(const QList<int> &numbers = {1, 2, 3, 4, 5}, double ratio = 1, int dropCount = 1, int scoringMode = 0,
                     const QString &connection = QStringLiteral("score-test"))
        : t(connection)
    {
        t.addGroup(1, QStringLiteral("红星安全队"));
        t.addGroup(2, QStringLiteral("蓝天卫士队"));
        t.addRound(1, QStringLiteral("抢答题"), 0);
        t.addRound(2, kRound, 6, ratio);
        t.exec(QStringLiteral("INSERT INTO admin (id, LOW, HIGH, QLT, XG, PXG, JF_FS) VALUES (1, 0, 10, ?, 2, 3, ?)"),
               {dropCount, scoringMode});
        for (int n : numbers)
            t.exec(QStringLiteral("INSERT INTO PingWei (BH, name, comID, Jfxs, Fen, DaFenXS) VALUES (?, ?, ?, 1, 0, '')"),
                   {n, QStringLiteral("评委%1").arg(n), QString::number(100 + n)});
    }
    // Dereferences the optional, so the admin table must be readable.
    JudgingRules rules() const { return *JudgingRules::fromAdminRow(t.db()); }
    double column(int group, int judge) const
    {
        // Judge columns of XS_BSXM are named by the judge's BH, hence the quoted numeric column
        // name.
        return t.value(QStringLiteral("SELECT \"%1\" FROM XS_BSXM WHERE bh1 = ? AND bsxm = ?").arg(judge), {group, kRound})
            .toDouble();
    }
};

// Every judge of the panel enters a score for the current group.
void enterAll(JudgePanel &panel, const QList<double> &scores)
{
    // The i-th score goes to the i-th judge in loaded BH order through that judge's comID. A
    // failed QCOMPARE here ends only this helper, while the failure is still recorded.
    for (int i = 0; i < scores.size(); ++i) {
        const JudgePanel::Take t = panel.takeKeypadScore(panel.judges().at(i).keypadId.toInt(), scores[i]);
        QCOMPARE(int(t.status), int(JudgePanel::Take::Status::Taken));
    }
}

} // namespace

// Each slot builds its own Contest (or calls computeJudgeResult directly), so slots do not share
// scores.
class TestJudging : public QObject
{
    Q_OBJECT

private slots:
    void resultDropsHighestAndLowest_data();
    void resultDropsHighestAndLowest();
    void resultKeepsSinglePrecisionSteps();
    void averageStoresRatioTimesValueAndRefreshesTotals();
    void totalAfterAverageIsTheRoundScore();
    void judgedTotalsAgreeWithCheckUndoAndRoundRemoval_data();
    void judgedTotalsAgreeWithCheckUndoAndRoundRemoval();
    void judgeColumnsFollowJudgeNumbersWithGaps();
    void weightedScoreIsStoredButLabelShowsEntry();
    void keypadScoresOnlyWhileAccepting();
    void scoresOutsideTheRangeAreRefused();
    void digitDuplicatesAreTakenOnce();
    void duplicateFilterStartsAfreshForAGroup();
    void returningToAGroupDropsOtherGroupsScores();
    void failedSaveIsNotShown();
    void rangeReplyIsShownAsAMessage();
    void blindScoringHidesValuesUntilAllScored();
    void displayStoreLooksUpBothNamesAndCountedJudgesOnly();
    void displayStoreWithoutAGroupStoresNothing();
    void sheetWithoutRowsShowsZerosAndFenShu();
    void storedScoresOfARound();
    void timerCountsUpToTheRoundTime();
    void timerCountingDownEndsAtZero();
};

void TestJudging::resultDropsHighestAndLowest_data()
{
    QTest::addColumn<QList<float>>("scores");
    QTest::addColumn<int>("drop");
    QTest::addColumn<bool>("enough");
    QTest::addColumn<QList<float>>("high");
    QTest::addColumn<QList<float>>("low");
    QTest::addColumn<float>("sum");
    // Sorted 9.5, 9.0, 8.8, 8.0, 7.0: 9.5 and 7.0 are dropped, and the sum is built in float steps
    // like computeJudgeResult.
    QTest::newRow("one dropped each way") << QList<float> {8.8f, 9.5f, 7.0f, 9.0f, 8.0f} << 1 << true << QList<float> {9.5f}
                                          << QList<float> {7.0f} << float(float(9.0f + 8.8f) + 8.0f);
    // Dropping 2 each way needs 5 judges, so 4 give no result.
    QTest::newRow("two dropped, four judges")
        << QList<float> {9, 8, 7, 6} << 2 << false << QList<float> {} << QList<float> {} << 0.f;
    // The 0 is removed first, leaving 9, 8, 7; dropping one each way leaves 8.
    QTest::newRow("a zero is not counted and not dropped")
        << QList<float> {9, 0, 8, 7} << 1 << true << QList<float> {9} << QList<float> {7} << 8.f;
    // With nothing dropped, 9 and 7 are still listed, yet all three are summed: 24.
    QTest::newRow("nothing dropped lists both ends")
        << QList<float> {7, 9, 8} << 0 << true << QList<float> {9} << QList<float> {7} << 24.f;
    // All zeros are removed, leaving none, so there is no result even with nothing dropped.
    QTest::newRow("nobody scored") << QList<float> {0, 0} << 0 << false << QList<float> {} << QList<float> {} << 0.f;
    // The low list runs lowest first, {1, 2}, and only 3 is summed.
    QTest::newRow("two each way") << QList<float> {1, 2, 3, 4, 5} << 2 << true << QList<float> {5, 4} << QList<float> {1, 2}
                                  << 3.f;
}

void TestJudging::resultDropsHighestAndLowest()
{
    QFETCH(QList<float>, scores);
    QFETCH(int, drop);
    QFETCH(bool, enough);
    QFETCH(QList<float>, high);
    QFETCH(QList<float>, low);
    QFETCH(float, sum);
    const std::optional<JudgeResult> r = computeJudgeResult(scoresOf(scores), drop);
    // When there are too few judges only the missing result is checked.
    QCOMPARE(r.has_value(), enough);
    if (!r)
        return;
    QCOMPARE(valuesOf(r->droppedHigh), high);
    QCOMPARE(valuesOf(r->droppedLow), low);
    QCOMPARE(r->sum, sum);
}

void TestJudging::resultKeepsSinglePrecisionSteps()
{
    const std::optional<JudgeResult> r = computeJudgeResult(scoresOf({9.5f, 9.0f, 8.8f, 8.0f, 7.0f}), 1);
    QVERIFY(r);
    const float sum = float(float(9.0f + 8.8f) + 8.0f);
    QCOMPARE(r->sum, sum);
    // The average divides the float sum by 3 in float, not in double.
    QCOMPARE(r->average, float(sum / 3.0f));
    QCOMPARE(r->high(), 9.5f);
    QCOMPARE(r->low(), 7.0f);
    // Equal scores keep the judges' order by number.
    const std::optional<JudgeResult> tie = computeJudgeResult({{3, 8}, {1, 8}, {2, 9}}, 0);
    QCOMPARE(tie->sorted.at(1).judge, 1);
    QCOMPARE(tie->sorted.at(2).judge, 3);
}

void TestJudging::averageStoresRatioTimesValueAndRefreshesTotals()
{
    // Ratio 2.0 with the default dropCount 1, so FS must be twice the average.
    Contest c({1, 2, 3, 4, 5}, 2.0);
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    QVERIFY(panel.selectGroup(1));
    enterAll(panel, {9.5, 9.0, 8.8, 8.0, 7.0});
    // Drop count 1 is passed directly, matching the contest's QLT.
    const std::optional<JudgeResult> r = computeJudgeResult(panel.countedScores(), 1);
    QVERIFY(r);
    JudgedRounds rounds(c.t.db(), c.rules());
    QVERIFY2(rounds.storeRoundResult(1, kRound, 6, panel.judges(), *r, r->average), qPrintable(rounds.lastError()));
    const double fs = c.t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = 1 AND bsxm = ?"), {kRound}).toDouble();
    QCOMPARE(fs, 2.0 * double(r->average));
    QCOMPARE(c.t.value(QStringLiteral("SELECT lb FROM XS_BSXM WHERE bh1 = 1 AND bsxm = ?"), {kRound}).toInt(), 6);
    // high and low hold the dropped ends of the result: 9.5 and 7.0.
    QCOMPARE(c.t.value(QStringLiteral("SELECT high FROM XS_BSXM WHERE bh1 = 1 AND bsxm = ?"), {kRound}).toDouble(), 9.5);
    QCOMPARE(c.t.value(QStringLiteral("SELECT low FROM XS_BSXM WHERE bh1 = 1 AND bsxm = ?"), {kRound}).toDouble(), 7.0);
    QCOMPARE(c.t.finalScore(1).toDouble(), fs);
    QCOMPARE(c.t.fenShu(1).toDouble(), fs);
    // A final row appended here carries no category.
    QVERIFY(c.t.value(QStringLiteral("SELECT lb FROM XS_BSXM WHERE bh1 = 1 AND bsxm = '最后得分'")).isNull());
    // One store writes one journal entry.
    QCOMPARE(c.t.journalCount(), 1);
    // Dropped judges still get their columns: judge 1 has 9.5 and judge 5 has 7.0.
    QCOMPARE(c.column(1, 1), 9.5);
    QCOMPARE(c.column(1, 5), 7.0);
}

void TestJudging::totalAfterAverageIsTheRoundScore()
{
    Contest c;
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.selectGroup(1);
    enterAll(panel, {9.5, 9.0, 8.8, 8.0, 7.0});
    const JudgeResult r = *computeJudgeResult(panel.countedScores(), 1);
    JudgedRounds rounds(c.t.db(), c.rules());
    // Storing the same round twice keeps one row; the second value, the sum, replaces the average
    // in FS and in FenShu.
    QVERIFY(rounds.storeRoundResult(1, kRound, 6, panel.judges(), r, r.average));
    QVERIFY(rounds.storeRoundResult(1, kRound, 6, panel.judges(), r, r.sum));
    QCOMPARE(c.t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 1 AND bsxm = ?"), {kRound}).toInt(), 1);
    QCOMPARE(c.t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = 1 AND bsxm = ?"), {kRound}).toDouble(), double(r.sum));
    QCOMPARE(c.t.fenShu(1).toDouble(), double(r.sum));
}

void TestJudging::judgedTotalsAgreeWithCheckUndoAndRoundRemoval_data()
{
    // Modes 0 plain sum, 1 average, 2 ratio sum; the last two are expected to average over the
    // rounds.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("averaged");
    QTest::newRow("sum") << 0 << false;
    QTest::newRow("average") << 1 << true;
    QTest::newRow("ratio sum") << 2 << true;
}

// What a judged round writes, the sheet check, an undo and a round removal
// all keep totals by the same rule.
void TestJudging::judgedTotalsAgreeWithCheckUndoAndRoundRemoval()
{
    QFETCH(int, mode);
    QFETCH(bool, averaged);
    Contest c({1, 2, 3, 4, 5}, 1.0, 1, mode);
    // A base score counts in the plain sum only.
    c.t.exec(QStringLiteral("UPDATE groupname SET jbscore = 4, FenShu = ?"), {averaged ? 0 : 4});
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    QVERIFY(panel.selectGroup(1));
    enterAll(panel, {9.5, 9.0, 8.8, 8.0, 7.0});
    const JudgeResult r = *computeJudgeResult(panel.countedScores(), 1);
    JudgedRounds rounds(c.t.db(), c.rules());
    QVERIFY2(rounds.storeRoundResult(1, kRound, 6, panel.judges(), r, r.average), qPrintable(rounds.lastError()));
    const double fs = double(r.average);
    // Two rounds on the sheet.
    QCOMPARE(c.t.fenShu(1).toDouble(), averaged ? fs / 2 : fs + 4);
    // An empty list from checkScoreSheet means it found nothing to report.
    QCOMPARE(checkScoreSheet(c.t.db()), QStringList());

    ScoreBook book(c.t.db(), *ScoreSettings::fromAdminRow(c.t.db()));
    // The latest journal entry is the round store; undoing it must bring totals back to the base.
    const std::optional<ScoreJournalEntry> last = book.UndoCandidate();
    QVERIFY(last);
    QVERIFY2(book.Undo(last->id), qPrintable(book.lastError()));
    QCOMPARE(c.t.fenShu(1).toDouble(), averaged ? 0.0 : 4.0);
    QCOMPARE(checkScoreSheet(c.t.db()), QStringList());

    // Stored again so that removing the other round changes the count of rounds in the average.
    QVERIFY(rounds.storeRoundResult(1, kRound, 6, panel.judges(), r, r.average));
    // The round is removed from sttx before its rows, so averaged totals are over kRound alone: fs
    // for group 1, 0 for group 2.
    c.t.exec(QStringLiteral("DELETE FROM sttx WHERE sttx = '抢答题'"));
    QVERIFY2(book.RemoveRoundRows(QStringLiteral("抢答题"), QStringLiteral("删除环节")), qPrintable(book.lastError()));
    QCOMPARE(c.t.fenShu(1).toDouble(), averaged ? fs : fs + 4);
    QCOMPARE(c.t.fenShu(2).toDouble(), averaged ? 0.0 : 4.0);
    const QStringList problems = checkScoreSheet(c.t.db());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('|'))));
}

void TestJudging::judgeColumnsFollowJudgeNumbersWithGaps()
{
    // Judges 1, 3 and 7 with gaps, ratio 1, nothing dropped; scores arrive out of BH order.
    Contest c({1, 3, 7}, 1, 0);
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.selectGroup(2);
    QCOMPARE(panel.takeKeypadScore(107, 9).judge, 7);
    QCOMPARE(panel.takeKeypadScore(101, 8).judge, 1);
    QCOMPARE(panel.takeKeypadScore(103, 6).judge, 3);
    const JudgeResult r = *computeJudgeResult(panel.countedScores(), 0);
    JudgedRounds rounds(c.t.db(), c.rules());
    QVERIFY2(rounds.storeRoundResult(2, kRound, 6, panel.judges(), r, r.average), qPrintable(rounds.lastError()));
    // Each score lands in the column of its judge's BH, not its position in the panel.
    QCOMPARE(c.column(2, 1), 8.0);
    QCOMPARE(c.column(2, 3), 6.0);
    QCOMPARE(c.column(2, 7), 9.0);
    // Stored scores read back keyed by BH.
    const QMap<int, double> stored = *rounds.storedScores(2, kRound, 6);
    QCOMPARE(stored.value(7), 9.0);
    QCOMPARE(stored.value(3), 6.0);
}

void TestJudging::weightedScoreIsStoredButLabelShowsEntry()
{
    // Scoring mode 1 weights scores, and judge 2 has factor 1.2.
    Contest c({1, 2, 3}, 1, 0, 1);
    c.t.exec(QStringLiteral("UPDATE PingWei SET Jfxs = 1.2 WHERE BH = 2"));
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.selectGroup(1);
    const JudgePanel::Take t = panel.takeKeypadScore(102, 8);
    QCOMPARE(int(t.status), int(JudgePanel::Take::Status::Taken));
    // Fen holds 8 × 1.2, DaFenXS names group 1, while the label shows the entry 8 in
    // JudgeScoreFormat "0.000".
    QCOMPARE(c.t.value(QStringLiteral("SELECT Fen FROM PingWei WHERE BH = 2")).toDouble(), 8 * 1.2);
    QCOMPARE(c.t.value(QStringLiteral("SELECT DaFenXS FROM PingWei WHERE BH = 2")).toString(), QStringLiteral("1"));
    QCOMPARE(panel.labelText(2), QStringLiteral("8.000"));
    // The counted score is the weighted value in float.
    QCOMPARE(panel.countedScores().first().score, float(8 * 1.2));
    // The plain sum takes the score unweighted.
    Contest plain({1, 2}, 1, 0, 0, QStringLiteral("score-test-plain"));
    plain.t.exec(QStringLiteral("UPDATE PingWei SET Jfxs = 1.2 WHERE BH = 2"));
    JudgePanel p2(plain.t.db(), plain.rules());
    p2.load();
    p2.selectGroup(1);
    p2.takeKeypadScore(102, 8);
    QCOMPARE(plain.t.value(QStringLiteral("SELECT Fen FROM PingWei WHERE BH = 2")).toDouble(), 8.0);
}

void TestJudging::keypadScoresOnlyWhileAccepting()
{
    Contest c;
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    // Before any selectGroup the panel is not accepting, so keypad scores are ignored.
    JudgePanel::Take t = panel.takeKeypadScore(101, 9);
    QCOMPARE(int(t.status), int(JudgePanel::Take::Status::Ignored));
    QCOMPARE(t.reason, QStringLiteral("not accepting"));
    panel.selectGroup(1);
    // Keypad 199 matches no judge's comID.
    t = panel.takeKeypadScore(199, 9);
    QCOMPARE(t.reason, QStringLiteral("unknown keypad 199"));
    QCOMPARE(int(panel.takeKeypadScore(101, 9).status), int(JudgePanel::Take::Status::Taken));
    panel.setAccepting(false); // the timer ran out
    QCOMPARE(int(panel.takeKeypadScore(102, 9).status), int(JudgePanel::Take::Status::Ignored));
    // Digits do not wait for the accepting flag.
    QCOMPARE(int(panel.takeDigits(102, QStringLiteral("9.5")).status), int(JudgePanel::Take::Status::Taken));
}

void TestJudging::scoresOutsideTheRangeAreRefused()
{
    Contest c;
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.selectGroup(1);
    // 10.5 is above HIGH 10: refused with the entered text in the message, and Fen stays 0.
    const JudgePanel::Take t = panel.takeKeypadScore(101, 10.5);
    QCOMPARE(int(t.status), int(JudgePanel::Take::Status::Refused));
    QCOMPARE(t.message, QStringLiteral("评分超出范围（0～10）：10.5"));
    QCOMPARE(c.t.value(QStringLiteral("SELECT Fen FROM PingWei WHERE BH = 1")).toDouble(), 0.0);
    // -1 is below LOW 0, refused the same way when it arrives as digits.
    QCOMPARE(int(panel.takeDigits(102, QStringLiteral("-1")).status), int(JudgePanel::Take::Status::Refused));
    // HIGH itself is within range.
    QCOMPARE(int(panel.takeKeypadScore(101, 10).status), int(JudgePanel::Take::Status::Taken));
}

void TestJudging::digitDuplicatesAreTakenOnce()
{
    Contest c;
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.selectGroup(1);
    // The filter remembers the last keypad and text. The same pair again is a duplicate, while
    // another keypad with the same text is new.
    QCOMPARE(int(panel.takeDigits(101, QStringLiteral("9.5")).status), int(JudgePanel::Take::Status::Taken));
    const JudgePanel::Take again = panel.takeDigits(101, QStringLiteral("9.5"));
    QCOMPARE(int(again.status), int(JudgePanel::Take::Status::Ignored));
    QVERIFY(again.reason.startsWith(QStringLiteral("duplicate")));
    QCOMPARE(int(panel.takeDigits(102, QStringLiteral("9.5")).status), int(JudgePanel::Take::Status::Taken));
    // "9/" is not a number and is ignored, but it replaces the remembered pair.
    QCOMPARE(int(panel.takeDigits(102, QStringLiteral("9/")).status), int(JudgePanel::Take::Status::Ignored));
    // The non-number was remembered: the same value again is new.
    QCOMPARE(int(panel.takeDigits(102, QStringLiteral("9.5")).status), int(JudgePanel::Take::Status::Taken));
    // "1.2.3" does not read as a number and is ignored.
    QCOMPARE(int(panel.takeDigits(103, QStringLiteral("1.2.3")).status), int(JudgePanel::Take::Status::Ignored));
}

void TestJudging::duplicateFilterStartsAfreshForAGroup()
{
    Contest c;
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.selectGroup(1);
    QCOMPARE(int(panel.takeDigits(101, QStringLiteral("9")).status), int(JudgePanel::Take::Status::Taken));
    // Selecting group 2 clears the filter, so the same digits from the same keypad count again and
    // DaFenXS becomes "2".
    panel.selectGroup(2);
    // The judge gives the next group the same score: it counts.
    QCOMPARE(int(panel.takeDigits(101, QStringLiteral("9")).status), int(JudgePanel::Take::Status::Taken));
    QCOMPARE(c.t.value(QStringLiteral("SELECT DaFenXS FROM PingWei WHERE BH = 1")).toString(), QStringLiteral("2"));
    // After a clear, the same "9" is taken a third time and saved again for group 2.
    panel.clearDuplicateFilter(); // "复位"
    QCOMPARE(int(panel.takeDigits(101, QStringLiteral("9")).status), int(JudgePanel::Take::Status::Taken));
}

void TestJudging::returningToAGroupDropsOtherGroupsScores()
{
    // Three judges, nothing dropped; all score group 1 first.
    Contest c({1, 2, 3}, 1, 0);
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.selectGroup(1);
    enterAll(panel, {9, 8, 7});
    panel.selectGroup(2);
    // Selecting group 2 sets every Fen back to 0, since all scores belonged to group 1.
    QCOMPARE(c.t.value(QStringLiteral("SELECT TOTAL(Fen) FROM PingWei")).toDouble(), 0.0);
    panel.takeKeypadScore(101, 5); // judge 1 scores group 2
    panel.selectGroup(1);
    // Judges 2 and 3 still name group 1, yet judge 1's score is group 2's.
    QCOMPARE(c.t.value(QStringLiteral("SELECT Fen FROM PingWei WHERE BH = 1")).toDouble(), 0.0);
    // Nothing counts until judges score again for group 1 after its selection.
    QCOMPARE(panel.countedScores().size(), 0);
    panel.takeKeypadScore(102, 8);
    panel.takeKeypadScore(103, 6);
    QCOMPARE(panel.countedScores().size(), 2);
    // Judge 1 has not scored since group 1 was selected: its label shows 0 in "0.000".
    QCOMPARE(panel.labelText(1), QStringLiteral("0.000"));
    QCOMPARE(panel.labelText(2), QStringLiteral("8.000"));
}

void TestJudging::failedSaveIsNotShown()
{
    Contest c;
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.selectGroup(1);
    // The trigger aborts every update of PingWei, so saving any score fails.
    c.t.exec(QStringLiteral("CREATE TRIGGER no_scores BEFORE UPDATE ON PingWei BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    const JudgePanel::Take t = panel.takeKeypadScore(101, 9);
    QCOMPARE(int(t.status), int(JudgePanel::Take::Status::Failed));
    // The message starts with "评委", the judge's name "评委1" and "的评分没有保存".
    QVERIFY2(t.message.startsWith(QStringLiteral("评委评委1的评分没有保存")), qPrintable(t.message));
    // Not saved means not shown and not counted.
    QCOMPARE(panel.labelText(1), QStringLiteral("0.000"));
    QCOMPARE(panel.countedScores().size(), 0);
}

void TestJudging::rangeReplyIsShownAsAMessage()
{
    Contest c;
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    // A range reply does not need a selected group or the accepting flag.
    HandsetEvent e;
    e.source = HandsetEvent::Source::Keypad;
    e.kind = HandsetEvent::Kind::RangeStatus;
    e.handset = 12;
    e.value = 1;
    const JudgePanel::Take t = panel.take(e);
    QCOMPARE(int(t.status), int(JudgePanel::Take::Status::Message));
    // The reply text carries the handset number and its status.
    QCOMPARE(t.message, QStringLiteral("终端=12,设置评分器的最小值与最大值状态=1"));
    e.kind = HandsetEvent::Kind::Announce;
    e.handset = 104;
    // An announcement records the keypad ID and has no outcome to check.
    panel.take(e);
    QCOMPARE(panel.lastAnnounced().value_or(0), 104);
}

void TestJudging::blindScoringHidesValuesUntilAllScored()
{
    // Two judges; while blind, labels hide values until both have scored.
    Contest c({1, 2}, 1, 0);
    JudgePanel panel(c.t.db(), c.rules());
    QVERIFY(panel.load());
    panel.setBlind(true);
    panel.selectGroup(1);
    panel.takeKeypadScore(101, 9);
    QCOMPARE(panel.labelText(1), JudgePanel::blindText());
    // A judge who has not scored shows an empty label, not "0.000".
    QCOMPARE(panel.labelText(2), QString());
    panel.takeKeypadScore(102, 8);
    // Once every judge has scored, values show.
    QCOMPARE(panel.labelText(1), QStringLiteral("9.000"));
    panel.selectGroup(2);
    panel.takeKeypadScore(101, 7);
    // A new group hides values again until all score or reveal is called.
    QCOMPARE(panel.labelText(1), JudgePanel::blindText());
    panel.reveal(); // "评分" again
    QCOMPARE(panel.labelText(1), QStringLiteral("7.000"));
}

void TestJudging::displayStoreLooksUpBothNamesAndCountedJudgesOnly()
{
    // Ratio 3 and nothing dropped. The existing group 1 row already holds 4.5 in judge 5's column.
    Contest c({1, 2, 3, 4, 5}, 3.0, 0);
    QVERIFY(ContestDatabase::ensurePersonColumns(c.t.db()));
    c.t.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS, lb, \"5\") VALUES (1, 'x', 2, ?, 0, 6, 4.5)"),
             {kRound});
    JudgePanel panel(c.t.db(), c.rules());
    panel.setUnweighted(true);
    QVERIFY(panel.load());
    panel.selectGroup(1);
    for (int j = 1; j <= 4; ++j)
        panel.takeDigits(100 + j, QString::number(5 + j));
    const JudgeResult r = *computeJudgeResult(panel.countedScores(), 0);
    // With nothing dropped both ends are listed, one each.
    QCOMPARE(r.droppedHigh.size(), 1);
    JudgedRounds rounds(c.t.db(), c.rules());
    // Caption T names no round, the round being played does.
    QVERIFY2(rounds.storeDisplayResult(1, QStringLiteral("评委打分"), kRound, r), qPrintable(rounds.lastError()));
    // A second store reuses the same row, so only one row besides "最后得分" remains.
    QVERIFY(rounds.storeDisplayResult(1, QStringLiteral("评委打分"), kRound, r));
    QCOMPARE(c.t.value(QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bh1 = 1 AND bsxm <> '最后得分'")).toInt(), 1);
    QCOMPARE(c.column(1, 4), 9.0);
    QCOMPARE(c.column(1, 5), 4.5); // judge 5 at 0: its column is left alone
    // Not multiplied by the ratio; totals refreshed.
    QCOMPARE(c.t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = 1 AND bsxm = ?"), {kRound}).toDouble(), 7.5);
    QCOMPARE(c.t.fenShu(1).toDouble(), 7.5);
    // Without any row: appended under the round being played.
    QVERIFY(rounds.storeDisplayResult(2, QStringLiteral("评委打分"), kRound, r));
    // Group 2 had no row: one is added with the round's number, 2.
    QCOMPARE(c.t.value(QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bh1 = 2 AND bsxm = ?"), {kRound}).toInt(), 2);
    QCOMPARE(c.t.fenShu(2).toDouble(), 7.5);
}

void TestJudging::displayStoreWithoutAGroupStoresNothing()
{
    Contest c;
    JudgedRounds rounds(c.t.db(), c.rules());
    bool ok = false;
    // Group 9 does not exist: the read succeeds, but the sheet reports no such group.
    const GroupSheet sheet = rounds.groupSheet(9, &ok);
    QVERIFY(ok);
    QVERIFY(!sheet.exists);
}

void TestJudging::sheetWithoutRowsShowsZerosAndFenShu()
{
    Contest c;
    c.t.exec(QStringLiteral("UPDATE groupname SET FenShu = 12.5 WHERE groupno = 2"));
    // A second round named "抢答题" with number 3; the sheet lists each name once.
    c.t.addRound(3, QStringLiteral("抢答题"), 0); // the same name again, numbered higher
    JudgedRounds rounds(c.t.db(), c.rules());
    bool ok = false;
    const GroupSheet sheet = rounds.groupSheet(2, &ok);
    QVERIFY(ok);
    QCOMPARE(sheet.name, QStringLiteral("蓝天卫士队"));
    QCOMPARE(sheet.rounds.size(), 2);
    // kRound (2) comes before "抢答题", whose highest number is 3.
    QCOMPARE(sheet.rounds.at(0).item, kRound); // ordered by the highest number
    QCOMPARE(sheet.rounds.at(1).item, QStringLiteral("抢答题"));
    // Without rows, round values are 0 and the final score comes from FenShu.
    QCOMPARE(sheet.rounds.at(0).value, 0.0);
    QCOMPARE(sheet.finalScore, 12.5);
}

void TestJudging::storedScoresOfARound()
{
    Contest c;
    JudgedRounds rounds(c.t.db(), c.rules());
    // No stored rows gives an empty map, not nullopt. Only the round added with category 6 is a
    // scoring round.
    QVERIFY(rounds.storedScores(1, kRound, 6)->isEmpty());
    QCOMPARE(rounds.scoringRounds(), QStringList {kRound});
}

void TestJudging::timerCountsUpToTheRoundTime()
{
    // Empty files are enough: playIfExists only checks that each path is a file.
    QTemporaryDir dir;
    const QString warn = dir.filePath("warn.wav"), up = dir.filePath("up.wav"), alarm = dir.filePath("alarm.wav");
    for (const QString &f : {warn, up, alarm}) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ManualClock clock;
    RecordingSound sound;
    // Counting up over 5 s, warning from 2 s left, with all three sounds present.
    JudgingTimer timer(clock, sound, {true, 5, 2, warn, up, alarm});
    QCOMPARE(timer.label(), QStringLiteral("00:00"));
    timer.toggle();
    // One poll after a 3 s jump runs three steps; only the step with 2 left warns.
    clock.setNowMs(3000);
    timer.poll();
    QCOMPARE(timer.label(), QStringLiteral("00:03"));
    QCOMPARE(sound.played, QStringList {warn}); // 2 s left
    // The step with 1 left warns, and the step at 0 plays time-up, then the alarm.
    clock.setNowMs(5000);
    timer.poll();
    QVERIFY(timer.isTimeUp());
    QVERIFY(!timer.isRunning());
    QCOMPARE(timer.label(), JudgingTimer::TimeUpText);
    QCOMPARE(sound.played, (QStringList {warn, warn, up, alarm}));
}

void TestJudging::timerCountingDownEndsAtZero()
{
    ManualClock clock;
    RecordingSound sound;
    // Counting down from 3 with a 1 s warning and no sound files.
    JudgingTimer timer(clock, sound, {false, 3, 1, {}, {}, {}});
    QCOMPARE(timer.label(), QStringLiteral("00:03"));
    timer.toggle();
    clock.setNowMs(1000);
    timer.poll();
    QCOMPARE(timer.label(), QStringLiteral("00:02"));
    timer.toggle(); // stops
    clock.setNowMs(9000);
    timer.poll();
    // A stopped timer does not move however much time passes.
    QCOMPARE(timer.label(), QStringLiteral("00:02"));
    // The restart begins at 00:03 again, and three seconds later it reaches 0.
    timer.toggle(); // afresh
    clock.setNowMs(12000);
    timer.poll();
    QVERIFY(timer.isTimeUp());
    // The warning at 1 left and the time-up sound find no file, so nothing is recorded.
    QVERIFY(sound.played.isEmpty()); // missing files are silence
}

QTEST_GUILESS_MAIN(TestJudging)
#include "tst_judging.moc"
