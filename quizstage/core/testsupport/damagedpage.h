#pragma once
// A contest file with a damaged page, as a failing disk leaves it: the
// first bytes of a table's root page overwritten while no connection has
// the file open. The file still opens and its schema reads; SQLite's quick
// check finds the page.
#include <QByteArray>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace qs::test {

// Damages the root page of `table` in the closed database `file`.
inline bool damagePage(const QString &file, const QString &table = QStringLiteral("question"))
{
    int rootPage = 0, pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage-page"));
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open()) {
            // What the log holds goes into the file first (the last close
            // does that too), so that the page overwritten is the one read.
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            q.prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"));
            q.addBindValue(table);
            if (q.exec() && q.next())
                rootPage = q.value(0).toInt();
            if (q.exec(QStringLiteral("PRAGMA page_size")) && q.next())
                pageSize = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage-page"));
    if (rootPage <= 1 || pageSize <= 0)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(rootPage - 1) * pageSize))
        return false;
    const QByteArray garbage = QByteArray(1, '\x0d') + QByteArray(20, '\xff');
    return f.write(garbage) == garbage.size() && f.flush();
}

} // namespace qs::test
