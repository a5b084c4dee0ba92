#pragma once
// A program folder in a temporary directory with a fresh contest database.
#include "core/contestdb.h"
#include "core/programfolder.h"
#include "core/shippedrows.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTest>

namespace qs::test {

// Creates `root`/Res/database/qzbank.db with the shipped rows and closes it.
inline bool makeContestFolder(const QString &root)
{
    const ProgramFolder folder(root);
    QString error;
    {
        QSqlDatabase db = ContestDatabase::create(folder.databaseFile(), QStringLiteral("make-folder"), &error);
        if (!db.isValid() || !installShippedRows(db, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
    }
    ContestDatabase::close(QStringLiteral("make-folder"));
    return true;
}

// Writes Res/other/Res.ini with the given bytes.
inline bool writeSettingsFile(const QString &root, const QByteArray &bytes)
{
    const QString path = ProgramFolder(root).settingsFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs statements on the folder's database through a connection of its own.
inline bool execOn(const QString &root, const QStringList &statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("exec-on"));
        db.setDatabaseName(ProgramFolder(root).databaseFile());
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            if (ok && !q.exec(sql)) {
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("exec-on"));
    return ok;
}

} // namespace qs::test
