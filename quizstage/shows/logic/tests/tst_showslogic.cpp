// The shows' data on real contest files: the draw and its stored result,
// award levels and prizes, people and photos, rules pages and sub-menus.
#include "core/ansi.h"
#include "core/contestdb.h"
#include "core/testsupport/lockholder.h"
#include "core/testsupport/testhome.h"
#include "core/writetransaction.h"
#include "shows/logic/awards.h"
#include "shows/logic/draw.h"
#include "shows/logic/pages.h"
#include "shows/logic/people.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>
#include <functional>
#include <map>

using namespace qs;
using qs::test::TestHome;

namespace {

// Contestants 1..n named "队n", FenShu from `scores` (0 when not given).
void addGroups(TestHome &home, int n, const QList<double> &scores = {})
{
    // ID and groupno are both i at first; scores.value gives 0.0 for every contestant beyond the
    // list.
    for (int i = 1; i <= n; ++i)
        home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, ?, ?, ?)"),
                  {i, i, QStringLiteral("队%1").arg(i), scores.value(i - 1, 0.0)});
}

// A 40×30 picture in the given format; the decode tests check for exactly this size.
QByteArray encoded(const char *format)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QList<int> groupNos(const DrawOrder &order)
{
    QList<int> out;
    for (const DrawEntry &e : order)
        out << e.groupNo;
    return out;
}

// A routine that writes to the contest, as the tests call it.
using StageWrite = std::function<bool(QSqlDatabase, SqliteFailure *)>;

} // namespace

// Registered so the data-driven write test can carry lambdas in a QTest column.
Q_DECLARE_METATYPE(StageWrite)

class TestShowsLogic : public QObject
{
    Q_OBJECT

private slots:
    void drawStopsFreezeAndStoreTheShownOrder();
    void drawWithoutContestants();
    void drawStoresOnAnOlderFile();
    void writesDoNotWaitForAnotherProgram_data();
    void writesDoNotWaitForAnotherProgram();
    void seedReproduces();
    void shuffleIsUniform();

    void awardLevels_data();
    void awardLevels();
    void assignLevelsRanksTiesByGroupNumber();
    void prizeLines_data();
    void prizeLines();
    void awardKeys();
    void awardSettingsFallBackPerKey();

    void photosDecodeByContent_data();
    void photosDecodeByContent();
    void numberRow_data();
    void numberRow();
    void peopleOfBothTables();
    void introCursorSteps();

    void rulesText_data();
    void rulesText();
    void rulesPageTakesEverythingFromItsRow();
    void subMenuEntries();
};

void TestShowsLogic::drawStopsFreezeAndStoreTheShownOrder()
{
    TestHome home;
    addGroups(home, 6);
    TDM &dm = home.open();
    // The draw's entries come back in group number order before any shuffle.
    auto entries = readDrawEntries(dm.db());
    QVERIFY(entries);
    QCOMPARE(groupNos(*entries), (QList<int> {1, 2, 3, 4, 5, 6}));

    // A fixed seed makes every shuffle of this session repeatable.
    DrawSession session(*entries, DrawShuffler(7));
    QCOMPARE(session.state(), DrawSession::State::Idle);
    QVERIFY(!session.tick()); // nothing moves before Enter
    QCOMPARE(session.toggle(), DrawSession::State::Drawing);
    for (int i = 0; i < 10; ++i)
        QVERIFY(session.tick());
    // After the second toggle tick reports no movement and shown() stays frozen, so the stored
    // order is exactly the one on screen.
    QCOMPARE(session.toggle(), DrawSession::State::Stopped); // Enter twice
    const DrawOrder frozen = session.shown();
    QVERIFY(!session.tick());
    QCOMPARE(session.shown(), frozen);
    QVERIFY(storeDraw(dm.db(), frozen));
    QCOMPARE(*readStoredDraw(dm.db()), frozen);

    // Drawing again and stopping replaces the stored result.
    session.toggle();
    session.tick();
    session.toggle();
    QVERIFY(storeDraw(dm.db(), session.shown()));
    QCOMPARE(*readStoredDraw(dm.db()), session.shown());
    QSqlQuery q(dm.db());
    // Storing a second draw replaces the first: still 6 rows with positions 1 to 6, not 12.
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MIN(position), MAX(position) FROM linshi")) && q.next());
    QCOMPARE(q.value(0).toInt(), 6);
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toInt(), 6);
}

void TestShowsLogic::drawWithoutContestants()
{
    TestHome home;
    TDM &dm = home.open();
    // An empty table still yields a value, and tick reports movement while Drawing even with
    // nothing to move.
    DrawSession session(*readDrawEntries(dm.db()), DrawShuffler(1));
    session.toggle();
    QVERIFY(session.tick());
    QCOMPARE(session.count(), 0);
    session.toggle();
    QVERIFY(storeDraw(dm.db(), session.shown()));
    const auto stored = readStoredDraw(dm.db());
    QVERIFY(stored && stored->isEmpty());
}

// A contest file whose linshi has only its old column takes the draw's
// columns when it opens.
void TestShowsLogic::drawStoresOnAnOlderFile()
{
    TestHome home;
    addGroups(home, 3);
    // execOn changes the file before home.open, so it is the open that must give linshi the draw's
    // columns; reading back exactly 3, 1, 2 shows the old row '旧' is not part of the result.
    QVERIFY(test::execOn(home.path(),
                         {QStringLiteral("DROP TABLE linshi"), QStringLiteral("CREATE TABLE linshi (groupname TEXT)"),
                          QStringLiteral("INSERT INTO linshi (groupname) VALUES ('旧')")}));
    TDM &dm = home.open();
    const DrawOrder order {{3, QStringLiteral("队3")}, {1, QStringLiteral("队1")}, {2, QStringLiteral("队2")}};
    QVERIFY(storeDraw(dm.db(), order));
    QCOMPARE(*readStoredDraw(dm.db()), order);
}

// Another program holds the write lock (the connection itself would wait
// 3 s): the draw, the prizes and the award levels give up at once, say
// Busy, and change nothing.
void TestShowsLogic::writesDoNotWaitForAnotherProgram_data()
{
    using Write = StageWrite;
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("table");
    // Each row pairs a write with a query summarising the table that write changes, so the test
    // can see whether anything changed.
    QTest::newRow("draw") << Write([](QSqlDatabase db, SqliteFailure *f) {
        return storeDraw(db, {{2, QStringLiteral("队2")}, {1, QStringLiteral("队1")}}, nullptr, f);
    }) << QStringLiteral("SELECT group_concat(groupno) FROM linshi");
    QTest::newRow("prizes") << Write([](QSqlDatabase db, SqliteFailure *f) {
        return replacePrizes(db, {Prize {1, QStringLiteral("特等奖"), 1, QString()}}, nullptr, f);
    }) << QStringLiteral("SELECT group_concat(jx) FROM jp");
    QTest::newRow("award levels") << Write([](QSqlDatabase db, SqliteFailure *f) {
        return assignAwardLevels(db, 2, nullptr, f).has_value();
    }) << QStringLiteral("SELECT group_concat(MC) FROM groupname");
}

void TestShowsLogic::writesDoNotWaitForAnotherProgram()
{
    QFETCH(StageWrite, write);
    QFETCH(QString, table);
    TestHome home;
    // Two scored contestants and one prize row give each of the three writes something to change.
    addGroups(home, 2, {5, 9});
    home.exec(QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (1, 1, '一等奖', 1, '')"));
    TDM &dm = home.open();
    QVERIFY(ContestDatabase::setLockWait(dm.db(), kStageLockWaitMs)); // as the stage does
    // A failed query yields "?", which never equals a real summary.
    auto stored = [&] {
        QSqlQuery q(dm.db());
        return q.exec(table) && q.next() ? q.value(0).toString() : QStringLiteral("?");
    };
    const QString before = stored();
    {
        // The other connection holds the lock only until the end of this block.
        test::LockHolder other(home.folder.databaseFile());
        QVERIFY2(other.locked(), qPrintable(other.error()));
        QElapsedTimer took;
        took.start();
        SqliteFailure failure = SqliteFailure::None;
        // Under the lock each write must fail within 500 ms, report Busy and leave its table as it
        // was.
        QVERIFY(!write(dm.db(), &failure));
        QVERIFY2(took.elapsed() < 500, qPrintable(QString::number(took.elapsed()))); // a script's connection waits 3000
        QCOMPARE(failure, SqliteFailure::Busy);
        QCOMPARE(stored(), before);
    }
    // Once the lock is gone the same write succeeds and changes the summary, so the earlier
    // failure came only from the lock.
    SqliteFailure failure = SqliteFailure::Other;
    QVERIFY(write(dm.db(), &failure));
    QVERIFY(stored() != before);
}

void TestShowsLogic::seedReproduces()
{
    DrawOrder a, b;
    for (int i = 1; i <= 20; ++i)
        a << DrawEntry {i, QString::number(i)};
    b = a;
    // Equal seeds give equal orders; seed 43 must give a different order of the 20 entries.
    DrawShuffler s1(42), s2(42), s3(43);
    s1.shuffle(a);
    s2.shuffle(b);
    QCOMPARE(a, b);
    s3.shuffle(b);
    QVERIFY(a != b);
}

// Every order of four contestants is drawn equally often: chi-square over
// the 24 orders (23 degrees of freedom; 49.73 is the 0.1 % critical value).
void TestShowsLogic::shuffleIsUniform()
{
    // 48000 runs spread over 24 orders expect 2000 per order.
    constexpr int kRuns = 48000;
    DrawShuffler shuffler(20261214);
    std::map<QList<int>, int> seen;
    for (int i = 0; i < kRuns; ++i) {
        QList<int> order {1, 2, 3, 4};
        shuffler.shuffle(order);
        ++seen[order];
    }
    // Every one of the 4! = 24 orders must occur at least once.
    QCOMPARE(int(seen.size()), 24);
    const double expected = kRuns / 24.0;
    double chi = 0;
    for (const auto &[order, count] : seen)
        chi += (count - expected) * (count - expected) / expected;
    QVERIFY2(chi < 49.73, qPrintable(QString::number(chi)));

    // And a position test on a larger draw: each of 10 contestants lands
    // in first place equally often (9 degrees of freedom; 27.88 at 0.1 %).
    QList<int> first(10, 0);
    for (int i = 0; i < kRuns; ++i) {
        QList<int> order {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        shuffler.shuffle(order);
        ++first[order.first()];
    }
    chi = 0;
    for (int c : first)
        chi += (c - kRuns / 10.0) * (c - kRuns / 10.0) / (kRuns / 10.0);
    QVERIFY2(chi < 27.88, qPrintable(QString::number(chi)));
}

void TestShowsLogic::awardLevels_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("contestants");
    QTest::addColumn<QList<int>>("levels");
    // Level k goes to the next counts[k−1] contestants in rank order, and everyone left gets P +
    // 1, where P is the number of counts. {1,0,1} among 4 gives 1, then level 2 is skipped, 3 goes
    // to the next contestant and the last two get 4. A count of -2 in {-2,1} gives level 1 to
    // nobody.
    QTest::newRow("1, 2, 3 prizes among 8") << QList<int> {1, 2, 3} << 8 << QList<int> {1, 2, 2, 3, 3, 3, 4, 4};
    QTest::newRow("more prizes than contestants") << QList<int> {2, 5} << 4 << QList<int> {1, 1, 2, 2};
    QTest::newRow("no prizes: everyone P + 1") << QList<int> {} << 3 << QList<int> {1, 1, 1};
    QTest::newRow("a prize of none is skipped") << QList<int> {1, 0, 1} << 4 << QList<int> {1, 3, 4, 4};
    QTest::newRow("a negative count counts as none") << QList<int> {-2, 1} << 2 << QList<int> {2, 3};
    QTest::newRow("no contestants") << QList<int> {1} << 0 << QList<int> {};
}

void TestShowsLogic::awardLevels()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, contestants);
    QFETCH(QList<int>, levels);
    QCOMPARE(qs::awardLevels(counts, contestants), levels);
}

void TestShowsLogic::assignLevelsRanksTiesByGroupNumber()
{
    TestHome home;
    // Group 5 and group 2 tie on 80 (2 ranks first among them); 7 and 8 tie on 10.
    addGroups(home, 8, {50, 80, 90, 30, 80, 60, 10, 10});
    // The rows lie in another order than the group numbers.
    home.exec(QStringLiteral("UPDATE groupname SET ID = 9 - ID"));
    home.exec(
        QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (1, 1, '一等奖', 1, '奖杯'), (2, 2, '二等奖', 2, '奖牌'), "
                       "(3, 3, '三等奖', 3, '证书')"));
    TDM &dm = home.open();
    const auto lines = assignAwardLevels(dm.db(), 2);
    QVERIFY(lines);
    QList<int> order, levels;
    for (const AwardLine &l : *lines) {
        order << l.groupNo;
        levels << l.level;
    }
    QCOMPARE(order, (QList<int> {3, 2, 5, 6, 1, 4, 7, 8}));
    QCOMPARE(levels, (QList<int> {1, 2, 2, 3, 3, 3, 4, 4}));
    QCOMPARE(lines->at(1).award, QStringLiteral("二等奖"));
    // Level 4 has no jp row, so the last contestant's award text is empty.
    QCOMPARE(lines->at(7).award, QString());
    QSqlQuery q(dm.db());
    QVERIFY(q.exec(QStringLiteral("SELECT groupno, MC FROM groupname ORDER BY groupno")));
    QList<int> stored;
    while (q.next())
        stored << q.value(1).toInt();
    // MC read back in group number order: group 1 → 3, 2 → 2, 3 → 1, 4 → 3, 5 → 2, 6 → 3, 7 → 4, 8
    // → 4.
    QCOMPARE(stored, (QList<int> {3, 2, 1, 3, 2, 3, 4, 4}));
    // Called with 2 here it returns the two level-2 groups, 2 before 5, following the tie order.
    const QList<Winner> second = readWinners(dm.db(), 2);
    QCOMPARE(second.size(), 2);
    QCOMPARE(second.at(0).groupNo, 2);
    QCOMPARE(second.at(1).name, QStringLiteral("队5"));

    // Opening again gives the same levels (nothing accumulates).
    QCOMPARE(*assignAwardLevels(dm.db(), 2), *lines);
}

void TestShowsLogic::prizeLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<int>("rows");
    // badLine is the 1-based number of the first rejected line, or 0 when every line parses.
    // Windows line ends, a count of 0 and a missing third field are all accepted; an empty name, a
    // negative count, a fraction, a missing count or a blank line in between are not.
    QTest::newRow("three lines") << QStringLiteral("一等奖\t1\t奖杯\n二等奖\t2\t奖牌\n三等奖\t3\t证书\n") << 0 << 3;
    QTest::newRow("windows line ends, no prize") << QStringLiteral("一等奖\t1\r\n优秀奖\t0\r\n") << 0 << 2;
    QTest::newRow("empty file") << QString() << 0 << 0;
    QTest::newRow("empty name") << QStringLiteral("一等奖\t1\t奖杯\n\t2\t奖牌\n") << 2 << 0;
    QTest::newRow("negative count") << QStringLiteral("一等奖\t-1\t奖杯\n") << 1 << 0;
    QTest::newRow("fraction") << QStringLiteral("一等奖\t1\n二等奖\t1.5\n") << 2 << 0;
    QTest::newRow("no count") << QStringLiteral("一等奖\n") << 1 << 0;
    QTest::newRow("blank line inside") << QStringLiteral("一等奖\t1\n\n二等奖\t2\n") << 2 << 0;
}

void TestShowsLogic::prizeLines()
{
    QFETCH(QString, text);
    QFETCH(int, badLine);
    QFETCH(int, rows);
    int bad = 0;
    const auto prizes = parsePrizeLines(text, &bad);
    QCOMPARE(bad, badLine);
    // Prizes are returned exactly when no line was rejected, and they are numbered bh 1, 2, … in
    // file order.
    QCOMPARE(prizes.has_value(), badLine == 0);
    if (prizes) {
        QCOMPARE(int(prizes->size()), rows);
        for (int i = 0; i < prizes->size(); ++i)
            QCOMPARE(prizes->at(i).bh, i + 1);
    }
}

void TestShowsLogic::awardKeys()
{
    // Letters are matched without regard to case against the number of levels; 'M' is refused even
    // with 20 levels, and digits are never keys.
    QCOMPARE(awardOfKey(QLatin1Char('A'), 3), 1);
    QCOMPARE(awardOfKey(QLatin1Char('c'), 3), 3);
    QCOMPARE(awardOfKey(QLatin1Char('D'), 3), -1);
    QCOMPARE(awardOfKey(QLatin1Char('L'), 12), 12);
    QCOMPARE(awardOfKey(QLatin1Char('M'), 20), -1);
    QCOMPARE(awardOfKey(QLatin1Char('1'), 3), -1);
}

void TestShowsLogic::awardSettingsFallBackPerKey()
{
    TestHome home;
    // "六十" is not a number, so the key keeps its default of 20 and one problem naming the key is
    // reported. Keys left unset keep their defaults: the title is shown and the display is not
    // step by step.
    home.setting(QStringLiteral("JB_BJ"), QStringLiteral("JB_BJ_MC_HJ"), QStringLiteral("六十"));
    home.setting(QStringLiteral("JB_BJ"), QStringLiteral("JB_BJ_MC_LEFT"), QStringLiteral("240"));
    home.setting(QStringLiteral("JB_BJ"), QStringLiteral("JB_BJ_JP_CHK"), QStringLiteral("不显示"));
    const AwardSettings s = AwardSettings::read(Settings(home.folder));
    QCOMPARE(s.winnerStep, 20);  // the key's default
    QCOMPARE(s.winnersTop, 240); // the key named LEFT is the top
    QVERIFY(!s.prizeShown);
    QVERIFY(s.titleShown);
    QCOMPARE(s.problems.size(), 1);
    QVERIFY(s.problems.first().contains(QStringLiteral("JB_BJ_MC_HJ")));
    QVERIFY(!s.stepByStep);
}

void TestShowsLogic::photosDecodeByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("picture");
    QTest::newRow("jpeg") << encoded("JPG") << true;
    QTest::newRow("bitmap") << encoded("BMP") << true;
    QTest::newRow("png") << encoded("PNG") << true;
    QTest::newRow("nothing") << QByteArray() << false;
    // The first 20 bytes of a JPEG are not enough to decode and must give a null image.
    QTest::newRow("broken jpeg") << encoded("JPG").left(20) << false;
    QTest::newRow("text") << QByteArray("not a picture at all") << false;
}

void TestShowsLogic::photosDecodeByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, picture);
    const QImage image = decodePhoto(bytes);
    QCOMPARE(!image.isNull(), picture);
    // Without fitInto a picture decodes at its full 40×30.
    if (picture)
        QCOMPARE(image.size(), QSize(40, 30));
}

void TestShowsLogic::numberRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("shownCols");
    QTest::addColumn<int>("left");
    QTest::addColumn<QList<int>>("persons");
    // Cells 80 wide, 10 apart.
    QTest::newRow("12 on 8 columns, 2 rows")
        << 2 << 8 << 12 << 8 << (1024 - 8 * 80 - 7 * 10) / 2 << QList<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -1, -1, -1};
    // 157 is (1024 − 8 × 80 − 7 × 10) / 2; only 8 of the 12 people get a cell in a single row.
    QTest::newRow("12 on 8 columns, 1 row") << 1 << 8 << 12 << 8 << 157 << QList<int> {0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("20 columns for 6") << 1 << 20 << 6 << 6 << (1024 - 6 * 80 - 5 * 10) / 2 << QList<int> {0, 1, 2, 3, 4, 5};
    // With nobody the 4 columns stay, centred at (1024 − 320 − 30) / 2 = 337, and every cell is
    // hidden.
    QTest::newRow("nobody") << 1 << 4 << 0 << 4 << (1024 - 4 * 80 - 3 * 10) / 2 << QList<int> {-1, -1, -1, -1};
}

void TestShowsLogic::numberRow()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, people);
    QFETCH(int, shownCols);
    QFETCH(int, left);
    QFETCH(QList<int>, persons);
    TShuXing element;
    element.Rows = rows;
    element.Cols = cols;
    element.Width = 80;
    element.Height = 40;
    element.ColGap = 10;
    // A Left of 3 shows that the layout replaces any configured left edge.
    element.Left = 3;
    const NumberRow row = layoutNumberRow(element, people);
    QCOMPARE(row.style.Cols, shownCols);
    QCOMPARE(row.style.Left, left);
    QCOMPARE(row.persons, persons);
}

void TestShowsLogic::peopleOfBothTables()
{
    TestHome home;
    // Group 2 is inserted before group 1, and group 1 has no picture; the list must still start
    // with 甲, and group 1's photo must decode to a null image.
    home.exec(QStringLiteral("INSERT INTO groupname (groupno, groupname, JIESHAO, Pic, Pic_LX) VALUES (2, '乙', '介绍乙', ?, 1), "
                             "(1, '甲', '介绍甲', NULL, 0)"),
              {encoded("BMP")}); // a bitmap although the type says JPEG
    home.exec(QStringLiteral("INSERT INTO PingWei (BH, name, JIESHAO) VALUES (1, '评委一', '资深专家')"));
    TDM &dm = home.open();
    const auto groups = readPeople(dm.db(), PeopleTable::Contestants);
    QVERIFY(groups);
    QCOMPARE(groups->size(), 2);
    QCOMPARE(groups->at(0).name, QStringLiteral("甲"));
    QVERIFY(decodePhoto(readPhoto(dm.db(), PeopleTable::Contestants, 1)).isNull());
    QVERIFY(!decodePhoto(readPhoto(dm.db(), PeopleTable::Contestants, 2)).isNull());
    // Decoded to fit a cell, the aspect kept.
    QCOMPARE(decodePhoto(readPhoto(dm.db(), PeopleTable::Contestants, 2), QSize(20, 20)).size(), QSize(20, 15));
    const auto judges = readPeople(dm.db(), PeopleTable::Judges);
    QCOMPARE(judges->size(), 1);
    QCOMPARE(judges->at(0).introduction, QStringLiteral("资深专家"));
}

void TestShowsLogic::introCursorSteps()
{
    IntroCursor cursor(3);
    QCOMPARE(cursor.current(), 0);
    // previous() and next() stop at the ends instead of wrapping: from 0 back fails, and from 2 on
    // fails.
    QVERIFY(!cursor.previous());
    QVERIFY(cursor.next());
    QVERIFY(cursor.next());
    QVERIFY(!cursor.next());
    QCOMPARE(cursor.current(), 2);
    QVERIFY(cursor.select(0));
    // An index past the count is rejected and leaves the current person as it was.
    QVERIFY(!cursor.select(5));
    QCOMPARE(IntroCursor(0).current(), -1);
}

void TestShowsLogic::rulesText_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("html");
    QTest::addColumn<QString>("contains");
    QTest::newRow("utf-8 html")
        << QStringLiteral("<p>一、比赛分为<b>必答</b>。</p><img src=\"data:image/png;base64,AA==\">").toUtf8() << true
        << QStringLiteral("比赛分为");
    QTest::newRow("utf-8 text") << QStringLiteral("一、每队三人。\n二、抢答。").toUtf8() << false << QStringLiteral("每队三人");
    // toAnsi bytes are not valid UTF-8 here, so this row exercises the fromAnsi branch and must
    // still read back as the original words.
    QTest::newRow("gbk text") << toAnsi(QStringLiteral("竞赛规则")) << false << QStringLiteral("竞赛规则");
    // contains with an empty string always holds, so this row checks only that html is false and
    // that no control characters other than newline and tab survive.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe{\\rtf1", 10) << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
}

void TestShowsLogic::rulesText()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, html);
    QFETCH(QString, contains);
    const RulesText text = qs::rulesText(stored);
    QCOMPARE(text.html, html);
    QVERIFY(text.text.contains(contains));
    if (!html)
        for (const QChar c : text.text)
            QVERIFY(c.category() != QChar::Other_Control || c == QLatin1Char('\n') || c == QLatin1Char('\t'));
}

void TestShowsLogic::rulesPageTakesEverythingFromItsRow()
{
    TestHome home;
    // The custom picture and the built-in one both exist, so the test can tell which one a page
    // picked.
    const QString own = home.picture(QStringLiteral("Res/images/自定义规则.jpg"));
    const QString builtIn = home.picture(QStringLiteral("Res/images/竞赛规则.jpg"));
    // The first row names an existing picture and a real area; the second names a missing picture
    // and a zero area.
    home.exec(QStringLiteral("INSERT INTO gz_read (show_title, gz, lx, show_bj, left_bj, top_bj, show_width, show_height) VALUES "
                             "('比赛规则', ?, '图文', 'Res\\images\\自定义规则.jpg', 30, 120, 900, 500), "
                             "('缺图规则', ?, '图文', 'Res\\images\\不存在.jpg', 0, 0, 0, 0)"),
              {QStringLiteral("<p>规则正文</p>").toUtf8(), QStringLiteral("第二页").toUtf8()});
    TDM &dm = home.open();

    // The stale title mode of another page does not matter.
    const RulesPage page = rulesPage(home.folder, readPageRow(dm.db(), QStringLiteral(" 比赛规则 ")), QStringLiteral("缺图规则"));
    QVERIFY(page.html);
    QVERIFY(page.text.contains(QStringLiteral("规则正文")));
    QCOMPARE(QFileInfo(page.background).canonicalFilePath(), QFileInfo(own).canonicalFilePath());
    QCOMPARE(page.area, QRect(30, 120, 900, 500));

    // The missing picture falls back to the built-in one, the zero area to the title page's, and
    // the text is plain.
    const RulesPage missing = rulesPage(home.folder, readPageRow(dm.db(), QStringLiteral("缺图规则")), QString());
    QCOMPARE(QFileInfo(missing.background).canonicalFilePath(), QFileInfo(builtIn).canonicalFilePath());
    QCOMPARE(missing.area, titlePageArea());
    QCOMPARE(missing.text, QStringLiteral("第二页"));

    // TitleMode "9999" overrides even a row that has its own area.
    const RulesPage title = rulesPage(home.folder, readPageRow(dm.db(), QStringLiteral("比赛规则")), QStringLiteral("9999"));
    QCOMPARE(title.area, QRect(20, 168, 960, 560));

    // With no row the text is empty, but the built-in background is still chosen.
    const RulesPage none = rulesPage(home.folder, readPageRow(dm.db(), QStringLiteral("无此页")), QString());
    QVERIFY(none.text.isEmpty());
    QVERIFY(!none.background.isEmpty());
}

void TestShowsLogic::subMenuEntries()
{
    TestHome home;
    // Screen 41 has one hidden entry (IsShow 0) that must not appear, and its own '返回' must not
    // get a second one added after it. Screen 42 has 25 entries, capped to 20; screen 43 has none.
    home.exec(
        QStringLiteral("INSERT INTO CaiDan (GNMK, CAIDANNAME, IsShow, bh) VALUES ('41', '选手', 1, 1), ('41', '评委', 1, 2), "
                       "('41', '隐藏', 0, 3), ('41', '返回', 1, 4)"));
    for (int i = 0; i < 25; ++i)
        home.exec(QStringLiteral("INSERT INTO CaiDan (GNMK, CAIDANNAME, IsShow, bh) VALUES ('42', ?, 1, ?)"),
                  {QStringLiteral("项%1").arg(i), i});
    TDM &dm = home.open();
    QCOMPARE(qs::subMenuEntries(dm.db(), QStringLiteral("41"), true),
             (QStringList {QStringLiteral("选手"), QStringLiteral("评委"), QStringLiteral("返回")}));
    QCOMPARE(qs::subMenuEntries(dm.db(), QStringLiteral("41"), false), QStringList {QStringLiteral("返回")});
    QCOMPARE(qs::subMenuEntries(dm.db(), QStringLiteral("43"), true), QStringList {QStringLiteral("返回")});
    QCOMPARE(qs::subMenuEntries(dm.db(), QStringLiteral("42"), true).size(), 20);
}

QTEST_GUILESS_MAIN(TestShowsLogic)
#include "tst_showslogic.moc"
