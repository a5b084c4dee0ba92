#pragma once
// What a failed SQLite statement stands for, from its primary result code
// (the driver may report extended codes, whose low byte is the primary one),
// or from the driver's text for the statements it reports without a code.
// The one reading of SQLite errors for start-up checks and score messages.
#include <QString>

class QSqlError;

namespace qs {

enum class SqliteFailure {
    None,
    Busy,         // SQLITE_BUSY, SQLITE_LOCKED: another connection holds the lock
    ReadOnly,     // SQLITE_READONLY
    DiskFull,     // SQLITE_FULL
    IoError,      // SQLITE_IOERR, SQLITE_CANTOPEN
    Corrupt,      // SQLITE_CORRUPT
    NotADatabase, // SQLITE_NOTADB
    Other,
};

SqliteFailure sqliteFailureOf(const QSqlError &error);
// The failure as the operator reads it ("数据库被占用（另一个程序正在写入）" ...);
// empty for None.
QString sqliteFailureText(SqliteFailure failure);

} // namespace qs
