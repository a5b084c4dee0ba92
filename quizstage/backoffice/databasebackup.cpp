#include "databasebackup.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

QString backupFolder(const QSqlDatabase &db)
{
    return QFileInfo(db.databaseName()).absoluteDir().filePath(QStringLiteral("backup"));
}

QString backupDatabase(QSqlDatabase db, QString *error, const QDateTime &at)
{
    const QDir dir(backupFolder(db));
    if (!QDir().mkpath(dir.path())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(dir.path());
        return {};
    }
    const QString stem = QStringLiteral("qzbank-") + at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1-%2.db").arg(stem).arg(n));

    QSqlQuery q(db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(path);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return {};
    }

    // Names sort by time; a "-N" copy sorts after its plain one.
    QStringList copies = dir.entryList({QStringLiteral("qzbank-*.db")}, QDir::Files, QDir::Name);
    std::sort(copies.begin(), copies.end(), [](const QString &a, const QString &b) {
        const auto key = [](const QString &s) {
            const QString base = s.chopped(3);
            const int dash = base.indexOf(QLatin1Char('-'), 22);
            return std::make_pair(dash < 0 ? base : base.left(dash), dash < 0 ? 1 : base.mid(dash + 1).toInt());
        };
        return key(a) < key(b);
    });
    while (copies.size() > kKeptBackups)
        QFile::remove(dir.filePath(copies.takeFirst()));
    return path;
}

} // namespace qs
