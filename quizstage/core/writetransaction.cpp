/*
 * Wraps one SQLite write in BEGIN IMMEDIATE and COMMIT, or in a named SAVEPOINT when a transaction
 * is already open, and the destructor rolls back whatever was not committed. The constructor
 * chooses the kind. commit and rollback set it back to None, so the destructor's rollback then
 * does nothing. m_error and m_failure keep the first failure across the cleanup statements.
 * writeOrRetry repeats a whole attempt on the owner's event loop while it fails as Busy.
 */
#include "writetransaction.h"

#include "logcategories.h"

#include <QObject>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariant>
#include <atomic>

namespace qs {

namespace {
// A counter shared by the whole process, so nested guards get distinct names: qs_write_1,
// qs_write_2, and so on.
std::atomic<int> savepointCount {0};
}

WriteTransaction::WriteTransaction(QSqlDatabase db, int lockWaitMs)
    : m_db(db)
{
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("the contest database is not open");
        m_failure = SqliteFailure::IoError;
        qCWarning(lcData, "write refused: %s", qPrintable(m_error));
        return;
    }
    if (begin(lockWaitMs)) {
        m_kind = Kind::Outer;
        return;
    }
    // SQLite refuses BEGIN inside an open transaction; nest instead.
    if (!m_error.contains(QLatin1String("within a transaction"), Qt::CaseInsensitive)) {
        qCWarning(lcData, "write refused: %s", qPrintable(m_error));
        return;
    }
    m_savepoint = QStringLiteral("qs_write_%1").arg(++savepointCount);
    if (run(QStringLiteral("SAVEPOINT ") + m_savepoint)) {
        m_kind = Kind::Savepoint;
        // Clears the error that the refused BEGIN left, since the savepoint was opened.
        m_error.clear();
        m_failure = SqliteFailure::None;
    } else {
        qCWarning(lcData, "write refused: %s", qPrintable(m_error));
    }
}

WriteTransaction::~WriteTransaction() { rollback(); }

bool WriteTransaction::run(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    m_error = q.lastError().text();
    m_failure = sqliteFailureOf(q.lastError());
    return false;
}

bool WriteTransaction::begin(int lockWaitMs)
{
    // The short wait applies to taking the lock only; the connection's own
    // timeout is put back for everything else.
    if (lockWaitMs < 0)
        return run(QStringLiteral("BEGIN IMMEDIATE"));
    // Example: with a connection wait of 5000 and a lockWaitMs of 15, the timeout is set to 15,
    // BEGIN IMMEDIATE runs, and 5000 is put back.
    int previous = -1;
    {
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next())
            previous = q.value(0).toInt();
    }
    if (previous != lockWaitMs)
        run(QStringLiteral("PRAGMA busy_timeout = %1").arg(lockWaitMs));
    const bool begun = run(QStringLiteral("BEGIN IMMEDIATE"));
    if (previous >= 0 && previous != lockWaitMs) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(previous));
    }
    return begun;
}

void WriteTransaction::fail(const QSqlError &error)
{
    m_error = error.text();
    m_failure = sqliteFailureOf(error);
    qCWarning(lcData, "write failed: %s", qPrintable(m_error));
}

bool WriteTransaction::commit()
{
    if (m_kind == Kind::None)
        return false;
    // An outer guard commits; a savepoint is released, which hands its changes to the enclosing
    // transaction.
    const bool ok = run(m_kind == Kind::Outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_savepoint);
    if (!ok) {
        // rollback() runs statements that overwrite m_error, so the commit's reason is saved and
        // restored.
        const QString why = m_error;
        const SqliteFailure failure = m_failure;
        rollback();
        m_error = why;
        m_failure = failure;
        qCWarning(lcData, "write not committed: %s", qPrintable(m_error));
        return false;
    }
    m_kind = Kind::None;
    return true;
}

void WriteTransaction::rollback()
{
    const Kind kind = m_kind;
    // Set to None first, so a second call, or the destructor after commit, runs nothing.
    m_kind = Kind::None;
    const QString keep = m_error;
    const SqliteFailure keepFailure = m_failure;
    // A failed statement may have ended the transaction already; the
    // rollback then has nothing to do and its error does not matter.
    if (kind == Kind::Outer) {
        run(QStringLiteral("ROLLBACK"));
    } else if (kind == Kind::Savepoint) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE is needed as
        // well.
        run(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        run(QStringLiteral("RELEASE ") + m_savepoint);
    }
    m_error = keep;
    m_failure = keepFailure;
}

namespace {

void attemptWrite(QPointer<QObject> owner, std::function<SqliteFailure()> attempt, std::function<void(SqliteFailure)> finished,
                  int triesLeft, int intervalMs)
{
    const SqliteFailure failure = attempt();
    // Stops on success, on any failure other than Busy, on the last try or once owner is gone;
    // finished always gets the last result.
    if (failure != SqliteFailure::Busy || triesLeft <= 1 || !owner) {
        if (finished)
            finished(failure);
        return;
    }
    // The timer's context is owner, so a pending retry never fires after owner is destroyed.
    QTimer::singleShot(intervalMs, owner, [owner, attempt, finished, triesLeft, intervalMs] {
        attemptWrite(owner, attempt, finished, triesLeft - 1, intervalMs);
    });
}

} // namespace

void writeOrRetry(QObject *owner, std::function<SqliteFailure()> attempt, std::function<void(SqliteFailure)> finished, int tries,
                  int intervalMs)
{
    // Fewer than one try counts as one. With the defaults there are up to 8 attempts, the last
    // about 1750 ms after the first.
    attemptWrite(QPointer<QObject>(owner), std::move(attempt), std::move(finished), qMax(1, tries), intervalMs);
}

} // namespace qs
