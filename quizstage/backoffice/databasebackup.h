#pragma once
// A copy of the contest database taken before every wipe (resets, clears,
// imports): Res/database/backup/qzbank-YYYYMMDD-HHMMSS[-N].db beside the
// database, never overwriting an older copy; the newest kKeptBackups stay.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace qs {

constexpr int kKeptBackups = 20;

// The folder the copies of `db` go to ("backup" beside its file).
QString backupFolder(const QSqlDatabase &db);
// Copies `db` (VACUUM INTO) and prunes the oldest copies. Returns the copy's
// path, or an empty text with `error` set. Must run outside a transaction.
QString backupDatabase(QSqlDatabase db, QString *error = nullptr, const QDateTime &at = QDateTime::currentDateTime());

} // namespace qs
