#include "sqlitefailure.h"

#include <QSqlError>

namespace qs {

SqliteFailure sqliteFailureOf(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return SqliteFailure::None;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    if (numeric) {
        switch (code) {
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return SqliteFailure::Busy;
        case 8: // SQLITE_READONLY
            return SqliteFailure::ReadOnly;
        case 10: // SQLITE_IOERR
        case 14: // SQLITE_CANTOPEN
            return SqliteFailure::IoError;
        case 11: // SQLITE_CORRUPT
            return SqliteFailure::Corrupt;
        case 13: // SQLITE_FULL
            return SqliteFailure::DiskFull;
        case 26: // SQLITE_NOTADB
            return SqliteFailure::NotADatabase;
        default:
            break;
        }
    }
    const QString text = error.text();
    const auto says = [&text](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (says("locked") || says("busy"))
        return SqliteFailure::Busy;
    if (says("readonly") || says("read-only"))
        return SqliteFailure::ReadOnly;
    if (says("disk is full"))
        return SqliteFailure::DiskFull;
    if (says("I/O error"))
        return SqliteFailure::IoError;
    return SqliteFailure::Other;
}

} // namespace qs
