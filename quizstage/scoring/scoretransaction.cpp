#include "scoretransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
const QString kSavepoint = QStringLiteral("qs_score_change");
}

ScoreTransaction::ScoreTransaction(QSqlDatabase db)
    : m_db(db)
{
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("the contest database is not open");
        m_cause = ScoreFailureCause::IoError;
        return;
    }
    if (begin()) {
        m_kind = Kind::Outer;
        return;
    }
    // SQLite refuses BEGIN inside an open transaction; nest instead.
    if (!m_error.contains(QLatin1String("within a transaction"), Qt::CaseInsensitive))
        return;
    if (run(QStringLiteral("SAVEPOINT ") + kSavepoint)) {
        m_kind = Kind::Savepoint;
        m_error.clear();
        m_cause = ScoreFailureCause::None;
    }
}

ScoreTransaction::~ScoreTransaction() { rollback(); }

bool ScoreTransaction::run(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    m_error = q.lastError().text();
    m_cause = scoreFailureCauseOf(q.lastError());
    return false;
}

bool ScoreTransaction::begin()
{
    // The short wait applies to taking the lock only; the connection's own
    // timeout is put back for everything else.
    int previous = -1;
    {
        QSqlQuery q(m_db);
        if (q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next())
            previous = q.value(0).toInt();
    }
    if (previous != kScoreBusyTimeoutMs)
        run(QStringLiteral("PRAGMA busy_timeout = %1").arg(kScoreBusyTimeoutMs));
    const bool begun = run(QStringLiteral("BEGIN IMMEDIATE"));
    if (previous >= 0 && previous != kScoreBusyTimeoutMs) {
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(previous));
    }
    return begun;
}

bool ScoreTransaction::commit()
{
    if (m_kind == Kind::None)
        return false;
    const bool ok = run(m_kind == Kind::Outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + kSavepoint);
    if (!ok) {
        const QString why = m_error;
        const ScoreFailureCause cause = m_cause;
        rollback();
        m_error = why;
        m_cause = cause;
        return false;
    }
    m_kind = Kind::None;
    return true;
}

void ScoreTransaction::rollback()
{
    const Kind kind = m_kind;
    m_kind = Kind::None;
    const QString keep = m_error;
    const ScoreFailureCause keepCause = m_cause;
    // A failed statement may have ended the transaction already; the
    // rollback then has nothing to do and its error does not matter.
    if (kind == Kind::Outer) {
        run(QStringLiteral("ROLLBACK"));
    } else if (kind == Kind::Savepoint) {
        run(QStringLiteral("ROLLBACK TO ") + kSavepoint);
        run(QStringLiteral("RELEASE ") + kSavepoint);
    }
    m_error = keep;
    m_cause = keepCause;
}

} // namespace qs
