// Score changes against real trouble: a write lock held by another
// connection, a read-only file, totals driven past any sane size; and taking
// a change back.
#include "scoring/manualscores.h"
#include "scoring/scorebook.h"
#include "scoring/scoretransaction.h"
#include "scoring/sheetcheck.h"

#include "core/testsupport/lockholder.h"
#include "scoretestdb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <cmath>
#include <limits>
#include <unistd.h>

using namespace qs;
using qs::test::LockHolder;
using qs::test::ScoreTestDb;

namespace {

// Exercises the score book and the manual-score panel rule when a write cannot go through: another
// connection holds the write lock, the contest file is read-only, or a total would leave the
// finite range. Each test builds a fresh contest with ScoreTestDb and fillContest, books some
// scores, then forces the failure. It checks that the failure cause and its text are set, that the
// sheet, journal and stored totals are unchanged, and that the same call succeeds once the
// obstacle is gone. Later tests cover handset totals, the sheet consistency check and the
// dependency rules of undo.
QString databaseFile(const ScoreTestDb &t) { return ProgramFolder(t.dir()).databaseFile(); }

// The contest file made read-only, opened as the stage opens it. Root may
// write any file whatever its mode, so the connection is read-only as well.
class ReadOnlyDb
{
public:
    explicit ReadOnlyDb(const QString &file)
    {
        // Owner, group and others get read only; write bits are dropped for everyone.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read-only"));
        m_db.setDatabaseName(file);
        // Only under an effective root user is the read-only flag needed, since there the file
        // mode alone would not stop writes.
        if (::geteuid() == 0)
            m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // The result is not checked here; callers check isOpen.
        m_db.open();
        m_file = file;
    }
    ~ReadOnlyDb()
    {
        m_db.close();
        // The handle is dropped before removeDatabase so that no live QSqlDatabase still refers to
        // the named connection when it is removed.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("read-only"));
        // Gives the owner write access back so the file can be written and removed after the test.
        QFile::setPermissions(m_file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
    QString m_file;
};

// Group 1 starts at 50 and group 2 at 0, so one booking of 10 on group 1 gives a total of 60. The
// second round scales its entered amount, which is why entering 15 there is reported as 30.
void fillContest(const ScoreTestDb &t)
{
    t.addGroup(1, QStringLiteral("红队"), 50);
    t.addGroup(2, QStringLiteral("蓝队"));
    t.addRound(1, QStringLiteral("抢答题"), 0, 1);
    t.addRound(2, QStringLiteral("必答题"), 1, 2);
}

} // namespace

class TestScoreFailures : public QObject
{
    Q_OBJECT

private slots:
    // Every kind of change meets another program's write lock: it fails
    // soon as "busy", writes nothing, and goes through once the lock is gone.
    void lockedByAnotherConnection_data()
    {
        // Chooses which ScoreBook write the attempt lambda makes; the default branch, kind 4, is
        // the refresh.
        QTest::addColumn<int>("kind");
        QTest::newRow("round score") << 0;
        QTest::newRow("adjustment") << 1;
        QTest::newRow("total from a handset") << 2;
        QTest::newRow("undo") << 3;
        QTest::newRow("refresh") << 4;
    }
    void lockedByAnotherConnection()
    {
        QFETCH(int, kind);
        ScoreTestDb t;
        fillContest(t);
        ScoreBook book(t.db());
        // The baseline booking happens before the lock, so the sheet and journal dumps below are
        // what an unchanged file must still match.
        QVERIFY(book.AddRoundScore(1, QStringLiteral("抢答题"), 0, false, 10));
        const QStringList sheet = t.dump(QStringLiteral("XS_BSXM"));
        const QStringList journal = t.dump(QStringLiteral("qs_score_journal"));

        // Captures kind by reference so the same call can be repeated after the lock is released.
        const auto attempt = [&] {
            switch (kind) {
            case 0:
                return book.AddRoundScore(1, QStringLiteral("抢答题"), 0, false, 5);
            case 1:
                return book.ChangeRound(ScoreField::Adjustment, 1, QStringLiteral("必答题"), 1, -3, QStringLiteral("减分"));
            case 2:
                return book.SetGroupTotal(1, QStringLiteral("抢答题"), 0, 99, QStringLiteral("读取分"));
            case 3:
                return book.Undo(1);
            default:
                return book.RefreshGroupTotal(1);
            }
        };
        {
            // The lock lives only inside this block; leaving it releases the lock before the
            // retry.
            LockHolder other(databaseFile(t));
            QVERIFY2(other.locked(), qPrintable(other.error()));
            QElapsedTimer clock;
            clock.start();
            QVERIFY(!attempt());
            // The short wait for the lock, not the connection's seconds.
            QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(book.lastCause(), ScoreFailureCause::Busy);
            QCOMPARE(book.lastCauseText(), scoreFailureCauseText(ScoreFailureCause::Busy));
            QVERIFY(book.lastCauseText().contains(QStringLiteral("数据库被占用")));
        }
        QCOMPARE(t.dump(QStringLiteral("XS_BSXM")), sheet);
        QCOMPARE(t.dump(QStringLiteral("qs_score_journal")), journal);
        // 50 at start plus 10 from the baseline booking.
        QCOMPARE(t.fenShu(1).toDouble(), 60.0);
        // The connection keeps its own longer timeout for everything else.
        QCOMPARE(t.value(QStringLiteral("PRAGMA busy_timeout")).toInt(), 3000);

        // The same attempt now succeeds, and the stored FenShu must agree with the total
        // recomputed from the rows.
        QVERIFY2(attempt(), qPrintable(book.lastError()));
        QCOMPARE(t.fenShu(1).toDouble(), book.CalcGroupTotal(1));
    }

    void readOnlyFile()
    {
        ScoreTestDb t;
        fillContest(t);
        ScoreBook writer(t.db());
        QVERIFY(writer.AddRoundScore(1, QStringLiteral("抢答题"), 0, false, 10));
        // The writer has already booked once, so the file holds a journal entry and a total of 60
        // before it becomes read-only.
        ReadOnlyDb ro(databaseFile(t));
        QVERIFY(ro.db().isOpen());
        ScoreBook book(ro.db());
        QVERIFY(!book.AddAdjustment(1, QStringLiteral("抢答题"), 0, false, 5));
        QCOMPARE(book.lastCause(), ScoreFailureCause::ReadOnly);
        QVERIFY(book.lastCauseText().contains(QStringLiteral("只读")));
        // Undo fails with the same cause, so a read-only file is found before any undo check could
        // refuse.
        QVERIFY(!book.Undo(1));
        QCOMPARE(book.lastCause(), ScoreFailureCause::ReadOnly);
        QCOMPARE(book.GetGroupScore(1), 60.0);
        // Only the writer's one entry; neither failed call added anything.
        QCOMPARE(t.journalCount(), 1);

        // The panel's rule names what was not recorded and gives the stored
        // total back.
        ManualScores manual(book);
        // Group 2 in the scaled round: the message shows 30 for 15 entered, and the returned total
        // is group 2's stored 0.
        const ScoreOutcome out = manual.change(2, QStringLiteral("必答题"), false, 15);
        QVERIFY(!out.recorded);
        QCOMPARE(out.total, 0.0);
        QVERIFY2(out.message.contains(QStringLiteral("2号台「必答题」加30分")), qPrintable(out.message));
        QVERIFY(out.message.contains(QStringLiteral("只读")));
    }

    void panelRuleUnderLock()
    {
        ScoreTestDb t;
        fillContest(t);
        ScoreBook book(t.db());
        ManualScores manual(book);
        QVERIFY(manual.change(1, QStringLiteral("抢答题"), false, 10).recorded);
        LockHolder other(databaseFile(t));
        QVERIFY(other.locked());
        // The true flag is the minus direction; the message names the amount as taken away, and
        // the returned total is the last stored 60.
        ScoreOutcome out = manual.change(1, QStringLiteral("抢答题"), true, 4);
        QVERIFY(!out.recorded);
        QCOMPARE(out.total, 60.0);
        QVERIFY2(out.message.contains(QStringLiteral("1号台「抢答题」减4分")), qPrintable(out.message));
        QVERIFY(out.message.contains(QStringLiteral("数据库被占用")));
        // A handset total under the lock reports the figure it tried to store.
        out = manual.storeHandsetTotal(1, QStringLiteral("抢答题"), 120);
        QVERIFY(!out.recorded);
        QCOMPARE(out.total, 60.0);
        QVERIFY(out.message.contains(QStringLiteral("120")));
        QVERIFY(out.message.contains(QStringLiteral("数据库被占用")));
    }

    // No change may leave a row or a total that is not a finite number
    // within the limit; the refused change writes nothing.
    void totalsStayFinite()
    {
        ScoreTestDb t;
        fillContest(t);
        ScoreBook book(t.db());
        // An amount this large is refused before any row is touched.
        QVERIFY(!book.AddRoundScore(1, QStringLiteral("抢答题"), 0, false, 1e308));
        QCOMPARE(book.lastCause(), ScoreFailureCause::OutOfRange);
        QVERIFY(!book.AddAdjustment(1, QStringLiteral("抢答题"), 0, true, 1e308));
        // 50 at start plus kScoreLimit - 50 lands exactly on the limit, which is still accepted.
        QVERIFY(book.AddRoundScore(1, QStringLiteral("抢答题"), 0, false, kScoreLimit - 50));
        QCOMPARE(t.fenShu(1).toDouble(), kScoreLimit);
        const QStringList sheet = t.dump(QStringLiteral("XS_BSXM"));
        // The amount is fine, the total is not.
        QVERIFY(!book.AddAdjustment(1, QStringLiteral("必答题"), 1, false, 1));
        QCOMPARE(book.lastCause(), ScoreFailureCause::OutOfRange);
        QVERIFY(book.lastCauseText().contains(QStringLiteral("超出范围")));
        // The row would pass the limit although the total would not.
        QVERIFY(book.AddAdjustment(1, QStringLiteral("必答题"), 1, true, kScoreLimit));
        QVERIFY(!book.AddRoundScore(1, QStringLiteral("抢答题"), 0, false, 100));
        QCOMPARE(book.lastCause(), ScoreFailureCause::OutOfRange);
        QVERIFY(!book.SetGroupTotal(1, QStringLiteral("抢答题"), 0, 2e9, QStringLiteral("读取分")));
        // Only the bookings at the limit and the subtraction were written; every refused call left
        // the journal alone.
        QCOMPARE(t.journalCount(), 2);
        QVERIFY(std::isfinite(t.fenShu(1).toDouble()));
        QCOMPARE(t.fenShu(1).toDouble(), book.CalcGroupTotal(1));
        Q_UNUSED(sheet);

        // The parser refuses values that could not be booked, trims whitespace, and still accepts
        // a negative value of nine digits.
        QCOMPARE(ManualScores::points(QStringLiteral("1e308")), std::optional<double>());
        QCOMPARE(ManualScores::points(QStringLiteral("inf")), std::optional<double>());
        QCOMPARE(ManualScores::points(QStringLiteral(" 15 ")), std::optional<double>(15));
        QCOMPARE(ManualScores::points(QStringLiteral("-1000000000")), std::optional<double>(-1e9));
    }

    void handsetTotal_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("adjustment");
        // Sum mode: the adjustment is the difference between the handset total and the current
        // one.
        QTest::newRow("sum") << 0 << 35.0;      // 60 -> 95
        QTest::newRow("average") << 1 << 180.0; // (10 + J) / 2 = 95
    }
    void handsetTotal()
    {
        QFETCH(int, mode);
        QFETCH(double, adjustment);
        ScoreTestDb t;
        fillContest(t);
        // The mode set here is read back through fromAdminRow, so the book uses that summing rule.
        t.setAdmin(mode, 2);
        ScoreBook book(t.db(), *ScoreSettings::fromAdminRow(t.db()));
        QVERIFY(book.AddRoundScore(1, QStringLiteral("抢答题"), 0, false, 10));
        ManualScores manual(book);
        const ScoreOutcome out = manual.storeHandsetTotal(1, QStringLiteral("抢答题"), 95);
        QVERIFY2(out.recorded, qPrintable(out.message));
        QCOMPARE(out.total, 95.0);
        QCOMPARE(t.finalScore(1).toDouble(), 95.0);
        const QList<ScoreJournalEntry> log = book.ReadJournal();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.last().field, QStringLiteral("JJF"));
        // The handset total is booked as an adjustment in the JJF column, sized by the mode: 35
        // when summing, 180 when averaging.
        QCOMPARE(log.last().amount, adjustment);
        QCOMPARE(log.last().cause, QStringLiteral("读取分"));
        // The same total again: nothing to book.
        QVERIFY(manual.storeHandsetTotal(1, QStringLiteral("抢答题"), 95).recorded);
        QCOMPARE(t.journalCount(), 2);
    }

    void sheetCheck_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("found");
        // An empty damage statement means the untouched sheet must yield no problems at all.
        QTest::newRow("sound") << QString() << QString();
        QTest::newRow("FenShu NULL") << QStringLiteral("UPDATE groupname SET FenShu = NULL WHERE groupno = 1")
                                     << QStringLiteral("group 1: FenShu");
        QTest::newRow("FenShu off") << QStringLiteral("UPDATE groupname SET FenShu = FenShu + 1 WHERE groupno = 2")
                                    << QStringLiteral("group 2: FenShu");
        QTest::newRow("second final row") << QStringLiteral(
            "INSERT INTO XS_BSXM (bh1, bsxm, FS) SELECT bh1, bsxm, FS FROM XS_BSXM WHERE bh1 = 1 AND bsxm = '最后得分'")
                                          << QStringLiteral("group 1: 2 final-score rows");
        QTest::newRow("row beside the journal")
            << QStringLiteral("UPDATE XS_BSXM SET FS = FS + 1 WHERE bh1 = 1 AND bsxm = '抢答题'")
            << QStringLiteral("row 1|抢答题|0: sheet");
        QTest::newRow("infinite row") << QStringLiteral("UPDATE XS_BSXM SET JJF = 9e999 WHERE bh1 = 2 AND bsxm = '必答题'")
                                      << QStringLiteral("not finite");
    }
    void sheetCheck()
    {
        QFETCH(QString, damage);
        QFETCH(QString, found);
        ScoreTestDb t;
        fillContest(t);
        ScoreBook book(t.db());
        // The fixture covers a booking, an adjustment and an undo, so the check sees journal
        // entries of every kind before any damage.
        QVERIFY(book.AddRoundScore(1, QStringLiteral("抢答题"), 0, false, 10));
        QVERIFY(book.AddAdjustment(2, QStringLiteral("必答题"), 1, true, 4));
        QVERIFY(book.Undo(1));
        if (!damage.isEmpty())
            t.exec(damage);
        // Problems are matched by substring against the joined list, so other findings may appear
        // as well.
        const QStringList problems = checkScoreSheet(t.db());
        if (found.isEmpty())
            QCOMPARE(problems, QStringList());
        else
            QVERIFY2(problems.join(QLatin1Char('\n')).contains(found), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void undo()
    {
        ScoreTestDb t;
        fillContest(t);
        ScoreBook book(t.db());
        // Trailing numbers are the journal ids these calls produce.
        QVERIFY(book.ChangeRound(ScoreField::Adjustment, 1, QStringLiteral("抢答题"), 0, 10, QStringLiteral("加分"))); // 1
        QVERIFY(book.ChangeRound(ScoreField::Adjustment, 2, QStringLiteral("抢答题"), 0, 15, QStringLiteral("加分"))); // 2
        ManualScores manual(book);
        QString refusal;
        // The offer names the newest entry that can still be taken back, here entry 2.
        std::optional<ManualScores::UndoOffer> offer = manual.undoOffer(&refusal);
        QVERIFY(offer);
        QCOMPARE(offer->journalId, 2);
        QCOMPARE(offer->question, QStringLiteral("撤销第2条记分：2号台「抢答题」加15分？"));
        QVERIFY(manual.undo(*offer).recorded); // 3
        QCOMPARE(t.fenShu(2).toDouble(), 0.0);
        QCOMPARE(book.ReadJournal().last().cause, QStringLiteral("undo of 2"));
        // The undo is a new entry with the amount negated, not a deletion of entry 2.
        QCOMPARE(book.ReadJournal().last().amount, -15.0);

        // Twice: refused, nothing written.
        QVERIFY(!book.Undo(2));
        QCOMPARE(book.lastCause(), ScoreFailureCause::Refused);
        QVERIFY(book.lastCauseText().contains(QStringLiteral("已经撤销")));
        // An undo is not undone.
        QVERIFY(!book.Undo(3));
        // An id with no journal entry is refused as well.
        QVERIFY(!book.Undo(42));
        QCOMPARE(t.journalCount(), 3);

        // The latest change not taken back is next.
        offer = manual.undoOffer(&refusal);
        QVERIFY(offer);
        QCOMPARE(offer->journalId, 1);

        // A later change of the same row depends on entry 1.
        QVERIFY(book.ChangeRound(ScoreField::Score, 1, QStringLiteral("抢答题"), 0, 4, QStringLiteral("加分"))); // 4
        QVERIFY(!book.Undo(1));
        QVERIFY(book.lastCauseText().contains(QStringLiteral("第4条")));
        // Another row does not.
        QVERIFY(book.ChangeRound(ScoreField::Score, 1, QStringLiteral("必答题"), 1, 2, QStringLiteral("加分"))); // 5
        // Entry 5 is in another round, so undoing it frees nothing for entry 1 and is only there
        // to show a different row does not block.
        QVERIFY(book.Undo(5));                                                                                   // 6
        // Once entry 4 is taken back, entry 1 may go as well.
        QVERIFY(book.Undo(4));                                // 7
        QVERIFY2(book.Undo(1), qPrintable(book.lastError())); // 8
        // After undoing entries 4 and 1, group 1 is back at its starting 50, both as FenShu and as
        // the final score.
        QCOMPARE(t.fenShu(1).toDouble(), 50.0);
        QCOMPARE(t.finalScore(1).toDouble(), 50.0);
        // With entries 1 and 2 undone and every later booking either undone or an undo, nothing is
        // left to offer and refusal gets its text.
        QVERIFY(!manual.undoOffer(&refusal));
        QCOMPARE(refusal, QStringLiteral("没有可撤销的记分"));
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestScoreFailures)
#include "tst_scorefailures.moc"
