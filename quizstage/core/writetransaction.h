#pragma once
// One all-or-nothing write of the stage. Outside any transaction it opens one
// with BEGIN IMMEDIATE (the write lock is taken up front, so nothing fails
// half-way for want of it); inside a transaction the caller opened it nests
// as a savepoint, so a screen can group its own writes with a routine's and
// commit or roll back the lot. Not committed means rolled back when the guard
// goes out of scope.
//
// A write lock held by another program (the back-office tool, a sqlite3
// shell) is waited for at most `lockWaitMs`, by default the connection's own
// wait: the stage sets its connection to kStageLockWaitMs, a frame of the
// stage picture, so a stage write then fails as Busy and the caller tries
// again later (writeOrRetry) or tells the operator instead of freezing the
// picture; a script's connection keeps its longer wait.
#include "sqlitefailure.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class QObject;
class QSqlError;

namespace qs {

// The longest the stage's UI thread waits for another program's lock.
constexpr int kStageLockWaitMs = 15;
// The wait the connection is set to (ContestDatabase::setLockWait).
constexpr int kConnectionLockWait = -1;

class WriteTransaction
{
public:
    explicit WriteTransaction(QSqlDatabase db, int lockWaitMs = kConnectionLockWait);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction &) = delete;
    WriteTransaction &operator=(const WriteTransaction &) = delete;

    // False when the transaction could not be started; failure() says why.
    bool isOpen() const { return m_kind != Kind::None; }
    // True when this guard nests inside a transaction the caller opened.
    bool isNested() const { return m_kind == Kind::Savepoint; }
    QString error() const { return m_error; }
    SqliteFailure failure() const { return m_failure; }

    // Makes the changes permanent (or hands them to the enclosing
    // transaction). On failure everything is rolled back and false returned.
    bool commit();
    void rollback();
    // Records the failure of a statement run inside, for failure() and the
    // show log; the caller then lets the guard roll back.
    void fail(const QSqlError &error);

private:
    enum class Kind { None, Outer, Savepoint };
    bool run(const QString &sql);
    bool begin(int lockWaitMs);

    QSqlDatabase m_db;
    Kind m_kind = Kind::None;
    QString m_savepoint;
    QString m_error;
    SqliteFailure m_failure = SqliteFailure::None;
};

// Runs `attempt` now; while it fails as Busy it runs again every
// `intervalMs` on the event loop of `owner` (never while the caller waits),
// `tries` times in all. `finished` gets the last outcome (None: written).
// Nothing runs after `owner` is gone.
void writeOrRetry(QObject *owner, std::function<SqliteFailure()> attempt, std::function<void(SqliteFailure)> finished,
                  int tries = 8, int intervalMs = 250);

} // namespace qs
