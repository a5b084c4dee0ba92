#pragma once
// The contest database of a program folder for one command, opened as the
// stage opens it (migrated, checked) and closed when it goes out of scope.
#include "core/contestdb.h"
#include "core/programfolder.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>

namespace qs::admin {

class AdminDatabase
{
public:
    explicit AdminDatabase(const QString &dir, const QString &connection = QStringLiteral("quizstage-admin-db"))
        : m_connection(connection)
    {
        if (!QDir(dir).exists()) {
            m_error = QStringLiteral("no such folder: %1").arg(dir);
            return;
        }
        m_db = ContestDatabase::open(ProgramFolder(dir).databaseFile(), m_connection, &m_error);
    }
    ~AdminDatabase()
    {
        const bool opened = m_db.isValid();
        m_db = QSqlDatabase();
        if (opened)
            ContestDatabase::close(m_connection);
    }
    AdminDatabase(const AdminDatabase &) = delete;
    AdminDatabase &operator=(const AdminDatabase &) = delete;

    bool isOpen() const { return m_db.isValid() && m_db.isOpen(); }
    QSqlDatabase db() const { return m_db; }
    QString error() const { return m_error; }

private:
    QString m_connection;
    QSqlDatabase m_db;
    QString m_error;
};

} // namespace qs::admin
