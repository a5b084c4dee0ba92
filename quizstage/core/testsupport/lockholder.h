#pragma once
// Another program on the same contest file: a second connection that takes
// the write lock (BEGIN IMMEDIATE: others still read) or the whole file
// (BEGIN EXCLUSIVE: others cannot even read) and keeps it until release()
// or the end of its scope.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace qs::test {

class LockHolder
{
public:
    enum class Lock { Write, Exclusive };

    explicit LockHolder(const QString &file, Lock lock = Lock::Write, const QString &connection = QStringLiteral("lock-holder"))
        : m_connection(connection)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
            db.setDatabaseName(file);
            if (!db.open()) {
                m_error = db.lastError().text();
                return;
            }
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
            if (!q.exec(lock == Lock::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN EXCLUSIVE")))
                m_error = q.lastError().text();
            else
                m_locked = true;
        }
    }
    ~LockHolder()
    {
        release();
        QSqlDatabase::removeDatabase(m_connection);
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool locked() const { return m_locked; }
    QString error() const { return m_error; }
    void release()
    {
        if (!m_locked)
            return;
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
        m_locked = false;
        db.close();
    }

private:
    QString m_connection;
    QString m_error;
    bool m_locked = false;
};

} // namespace qs::test
