#pragma once
// One all-or-nothing change of the score sheet. Outside any transaction it
// opens one with BEGIN IMMEDIATE (the write lock is taken up front, so a second
// writer waits instead of failing half-way); inside a caller's transaction it
// nests as a savepoint, so a screen can group its own row write with the total
// refresh and commit or roll back the lot. Not committed means rolled back
// when the guard goes out of scope.
//
// A write lock held by another program is waited for at most
// kScoreBusyTimeoutMs: the change then fails as "busy" and the stage goes on
// instead of hanging for the connection's longer timeout.
#include "scorefailure.h"

#include <QSqlDatabase>
#include <QString>

namespace qs {

constexpr int kScoreBusyTimeoutMs = 300;

class ScoreTransaction
{
public:
    explicit ScoreTransaction(QSqlDatabase db);
    ~ScoreTransaction();
    ScoreTransaction(const ScoreTransaction &) = delete;
    ScoreTransaction &operator=(const ScoreTransaction &) = delete;

    // False when the transaction could not be started; error() says why.
    bool isOpen() const { return m_kind != Kind::None; }
    // True when this guard nests inside a transaction the caller opened.
    bool isNested() const { return m_kind == Kind::Savepoint; }
    QString error() const { return m_error; }
    // The cause of the last failure (busy, read-only ...).
    ScoreFailureCause cause() const { return m_cause; }

    // Makes the changes permanent (or hands them to the enclosing
    // transaction). On failure everything is rolled back and false returned.
    bool commit();
    void rollback();

private:
    enum class Kind { None, Outer, Savepoint };
    bool run(const QString &sql);
    bool begin();

    QSqlDatabase m_db;
    Kind m_kind = Kind::None;
    QString m_error;
    ScoreFailureCause m_cause = ScoreFailureCause::None;
};

} // namespace qs
