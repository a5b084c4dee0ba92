#pragma once
// A copy of the contest database taken before every wipe (resets, clears,
// imports): Res/database/backup/qzbank-YYYYMMDD-HHMMSS[-N].db beside the
// database, never overwriting an older copy. A copy is kept only when it is
// complete (SQLite's quick check of the copy passes); the newest
// kKeptBackups complete copies stay, and files that are no complete copy
// (empty, cut short) are removed without counting.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

namespace qs {

constexpr int kKeptBackups = 20;

// The folder the copies of `db` go to ("backup" beside its file).
QString backupFolder(const QSqlDatabase &db);
// Copies `db` (VACUUM INTO), checks the copy and prunes the oldest copies.
// Returns the copy's path, or an empty text with `error` set and no file
// left. Must run outside a transaction.
QString backupDatabase(QSqlDatabase db, QString *error = nullptr, const QDateTime &at = QDateTime::currentDateTime());

} // namespace qs
