#include "scoretransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qs {

namespace {
const QString kSavepoint = QStringLiteral("qs_score_change");
}

ScoreTransaction::ScoreTransaction(QSqlDatabase db)
    : m_db(db)
{
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("the contest database is not open");
        return;
    }
    if (run(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_kind = Kind::Outer;
        return;
    }
    // SQLite refuses BEGIN inside an open transaction; nest instead.
    if (!m_error.contains(QLatin1String("within a transaction"), Qt::CaseInsensitive))
        return;
    if (run(QStringLiteral("SAVEPOINT ") + kSavepoint))
        m_kind = Kind::Savepoint;
}

ScoreTransaction::~ScoreTransaction()
{
    rollback();
}

bool ScoreTransaction::run(const QString &sql)
{
    QSqlQuery q(m_db);
    if (q.exec(sql))
        return true;
    m_error = q.lastError().text();
    return false;
}

bool ScoreTransaction::commit()
{
    if (m_kind == Kind::None)
        return false;
    const bool ok = run(m_kind == Kind::Outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + kSavepoint);
    if (!ok) {
        const QString why = m_error;
        rollback();
        m_error = why;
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
    // A failed statement may have ended the transaction already; the
    // rollback then has nothing to do and its error does not matter.
    if (kind == Kind::Outer) {
        run(QStringLiteral("ROLLBACK"));
    } else if (kind == Kind::Savepoint) {
        run(QStringLiteral("ROLLBACK TO ") + kSavepoint);
        run(QStringLiteral("RELEASE ") + kSavepoint);
    }
    m_error = keep;
}

} // namespace qs
