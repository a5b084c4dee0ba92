#include "databasebackup.h"

#include "core/contestdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

// Names sort by time; a "-N" copy sorts after its plain one.
void sortOldestFirst(QStringList &copies)
{
    std::sort(copies.begin(), copies.end(), [](const QString &a, const QString &b) {
        const auto key = [](const QString &s) {
            const QString base = s.chopped(3);
            const int dash = base.indexOf(QLatin1Char('-'), 22);
            return std::make_pair(dash < 0 ? base : base.left(dash), dash < 0 ? 1 : base.mid(dash + 1).toInt());
        };
        return key(a) < key(b);
    });
}

// Keeps the newest kKeptBackups complete copies. A copy that is not
// complete (empty, cut short, not a database: what a failed copy of an
// older program left) is no backup: it is removed and counts for nothing,
// so it never pushes a good copy out.
void pruneBackups(const QDir &dir)
{
    QStringList copies = dir.entryList({QStringLiteral("qzbank-*.db")}, QDir::Files);
    sortOldestFirst(copies);
    QStringList complete;
    for (const QString &name : copies) {
        // Opening the copy and reading its schema finds what a failed
        // copy leaves; each new copy had the full check before it was kept.
        if (ContestDatabase::copyProblem(dir.filePath(name), std::nullopt).isEmpty())
            complete << name;
        else
            QFile::remove(dir.filePath(name));
    }
    while (complete.size() > kKeptBackups)
        QFile::remove(dir.filePath(complete.takeFirst()));
}

} // namespace

QString backupFolder(const QSqlDatabase &db)
{
    return QFileInfo(db.databaseName()).absoluteDir().filePath(QStringLiteral("backup"));
}

QString backupDatabase(QSqlDatabase db, QString *error, const QDateTime &at)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QString();
    };
    const QDir dir(backupFolder(db));
    if (!QDir().mkpath(dir.path()))
        return fail(QStringLiteral("cannot create %1").arg(dir.path()));
    const QString stem = QStringLiteral("qzbank-") + at.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".db"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1-%2.db").arg(stem).arg(n));

    // Written under a name the copies' pattern does not match, checked,
    // then given its name: a copy that fails leaves nothing behind.
    const QString part = path + QStringLiteral(".part");
    auto discard = [&](const QString &why) {
        QFile::remove(part);
        return fail(why);
    };
    if (QFileInfo::exists(part) && !QFile::remove(part))
        return fail(QStringLiteral("cannot replace %1").arg(part));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(part);
    if (!q.exec())
        return discard(q.lastError().text());
    q.finish();
    if (const QString problem = ContestDatabase::copyProblem(part, ContestDatabase::PageCheck::Quick); !problem.isEmpty())
        return discard(QStringLiteral("the copy %1 is not complete: %2").arg(QDir::toNativeSeparators(path), problem));
    if (!QFile::rename(part, path))
        return discard(QStringLiteral("cannot rename %1 to %2").arg(part, path));
    pruneBackups(dir);
    return path;
}

} // namespace qs
