// The stage's write transaction on a real contest file, with another
// connection holding the write lock as another program would.
#include "core/contestdb.h"
#include "core/testsupport/lockholder.h"
#include "core/testsupport/testhome.h"
#include "core/writetransaction.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

using namespace qs;
using qs::test::LockHolder;
using qs::test::TestHome;

namespace {

// Far above a frame, far below the connection's own wait of 3 s: a write
// that waited for the lock would pass it.
constexpr qint64 kGenerousBoundMs = 500;

int prizeRows(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM jp")) && q.next() ? q.value(0).toInt() : -1;
}

bool addPrize(QSqlDatabase db, int bh)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO jp (id, bh, jx, sl, jp) VALUES (?, ?, '一等奖', 1, '')"));
    q.addBindValue(bh);
    q.addBindValue(bh);
    return q.exec();
}

} // namespace

class TestWriteTransaction : public QObject
{
    Q_OBJECT

private slots:
    void anotherProgramsLockIsNotWaitedFor();
    void nestedUseIsASavepoint();
    void aFailedWriteLeavesNothing();
    void theConnectionsOwnWaitComesBack();
    void busyWritesAreTriedAgainLater();
};

// The connection waits 3 s for a lock (the tools' setting); the transaction
// gives up after a frame, says Busy, and writes nothing.
void TestWriteTransaction::anotherProgramsLockIsNotWaitedFor()
{
    TestHome home;
    TDM &dm = home.open();
    QVERIFY(ContestDatabase::setLockWait(dm.db(), kStageLockWaitMs)); // as the stage does
    LockHolder other(home.folder.databaseFile());
    QVERIFY2(other.locked(), qPrintable(other.error()));

    QElapsedTimer took;
    took.start();
    {
        WriteTransaction tx(dm.db());
        QVERIFY(!tx.isOpen());
        QCOMPARE(tx.failure(), SqliteFailure::Busy);
        QVERIFY(!tx.commit());
    }
    QVERIFY2(took.elapsed() < kGenerousBoundMs, qPrintable(QString::number(took.elapsed())));

    other.release();
    WriteTransaction tx(dm.db());
    QVERIFY(tx.isOpen());
    QVERIFY(addPrize(dm.db(), 1));
    QVERIFY(tx.commit());
    QCOMPARE(prizeRows(dm.db()), 1);
}

// Inside an open transaction the guard is a savepoint: its rollback takes
// back only its own rows, the outer commit keeps the rest.
void TestWriteTransaction::nestedUseIsASavepoint()
{
    TestHome home;
    TDM &dm = home.open();
    WriteTransaction outer(dm.db());
    QVERIFY(outer.isOpen());
    QVERIFY(!outer.isNested());
    QVERIFY(addPrize(dm.db(), 1));
    {
        WriteTransaction inner(dm.db());
        QVERIFY(inner.isOpen());
        QVERIFY(inner.isNested());
        QVERIFY(addPrize(dm.db(), 2));
        // not committed: rolled back with the guard
    }
    {
        WriteTransaction inner(dm.db());
        QVERIFY(inner.isNested());
        WriteTransaction deeper(dm.db());
        QVERIFY(deeper.isNested());
        QVERIFY(addPrize(dm.db(), 3));
        QVERIFY(deeper.commit());
        QVERIFY(inner.commit());
    }
    QVERIFY(outer.commit());
    QSqlQuery q(dm.db());
    QVERIFY(q.exec(QStringLiteral("SELECT group_concat(bh) FROM (SELECT bh FROM jp ORDER BY bh)")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1,3"));
}

// A statement fails half-way: the rows written before it go with the
// rollback, and the file is free for the next write.
void TestWriteTransaction::aFailedWriteLeavesNothing()
{
    TestHome home;
    TDM &dm = home.open();
    {
        WriteTransaction tx(dm.db());
        QVERIFY(addPrize(dm.db(), 1));
        QSqlQuery q(dm.db());
        QVERIFY(!q.exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)")));
        tx.fail(q.lastError());
        QCOMPARE(tx.failure(), SqliteFailure::Other);
    }
    QCOMPARE(prizeRows(dm.db()), 0);
    // Seen from another program too, and nothing holds the lock.
    LockHolder other(home.folder.databaseFile());
    QVERIFY2(other.locked(), qPrintable(other.error()));
}

void TestWriteTransaction::theConnectionsOwnWaitComesBack()
{
    TestHome home;
    TDM &dm = home.open();
    QVERIFY(ContestDatabase::setLockWait(dm.db(), 2500));
    {
        WriteTransaction tx(dm.db(), kStageLockWaitMs);
        QVERIFY(tx.commit());
    }
    QSqlQuery q(dm.db());
    QVERIFY(q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2500);
}

// A write refused for a lock is tried again on the event loop (the caller
// never waits) and lands once the lock is gone; another failure is not
// retried.
void TestWriteTransaction::busyWritesAreTriedAgainLater()
{
    TestHome home;
    TDM &dm = home.open();
    QVERIFY(ContestDatabase::setLockWait(dm.db(), kStageLockWaitMs));
    auto other = std::make_unique<LockHolder>(home.folder.databaseFile());
    QVERIFY(other->locked());

    QObject owner;
    int attempts = 0;
    std::optional<SqliteFailure> outcome;
    QElapsedTimer took;
    took.start();
    writeOrRetry(
        &owner,
        [&] {
            ++attempts;
            WriteTransaction tx(dm.db());
            if (tx.isOpen() && addPrize(dm.db(), attempts) && tx.commit())
                return SqliteFailure::None;
            return tx.failure();
        },
        [&](SqliteFailure f) { outcome = f; }, 8, 20);
    QVERIFY(took.elapsed() < kGenerousBoundMs); // the first try does not wait
    QCOMPARE(attempts, 1);
    QVERIFY(!outcome);
    QTRY_VERIFY(attempts >= 2);
    other.reset();
    QTRY_VERIFY(outcome.has_value());
    QCOMPARE(*outcome, SqliteFailure::None);
    QCOMPARE(prizeRows(dm.db()), 1);

    // Locked for good: it gives up after its tries and says why.
    LockHolder stays(home.folder.databaseFile());
    outcome.reset();
    attempts = 0;
    writeOrRetry(
        &owner,
        [&] {
            ++attempts;
            return WriteTransaction(dm.db()).failure();
        },
        [&](SqliteFailure f) { outcome = f; }, 3, 10);
    QTRY_VERIFY(outcome.has_value());
    QCOMPARE(*outcome, SqliteFailure::Busy);
    QCOMPARE(attempts, 3);

    // Nothing runs for an owner that is gone.
    attempts = 0;
    outcome.reset();
    {
        QObject shortLived;
        writeOrRetry(
            &shortLived,
            [&] {
                ++attempts;
                return SqliteFailure::Busy;
            },
            [&](SqliteFailure f) { outcome = f; }, 5, 10);
    }
    QTest::qWait(80);
    QCOMPARE(attempts, 1);
    QVERIFY(!outcome);
}

QTEST_GUILESS_MAIN(TestWriteTransaction)
#include "tst_core_writetransaction.moc"
