/*
 * Turns a Qt SQL error into a SqliteFailure and that failure into the operator's message.
 * sqliteFailureOf reads the driver's native code first and falls back to phrases in the error
 * text; sqliteFailureText maps each failure to a fixed Chinese message, with one generic message
 * shared by Corrupt, NotADatabase and Other.
 */
#include "sqlitefailure.h"

#include <QSqlError>

namespace qs {

SqliteFailure sqliteFailureOf(const QSqlError &error)
{
    // Only NoError counts as no failure; any other error type goes on to be classified.
    if (error.type() == QSqlError::NoError)
        return SqliteFailure::None;
    bool numeric = false;
    // Masking keeps the primary code of an extended one: SQLITE_IOERR_READ, 266, gives 266 & 0xff
    // = 10, IoError. A non-numeric code leaves `numeric` false and skips the switch.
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
        // A numeric code outside these cases, such as 1, falls through to the text checks rather
        // than returning Other.
        default:
            break;
        }
    }
    const QString text = error.text();
    const auto says = [&text](const char *words) { return text.contains(QLatin1String(words), Qt::CaseInsensitive); };
    // Busy is tested first, so a text mentioning both a lock and read-only reads as Busy.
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

QString sqliteFailureText(SqliteFailure failure)
{
    switch (failure) {
    case SqliteFailure::None:
        return QString();
    case SqliteFailure::Busy:
        return QStringLiteral("数据库被占用（另一个程序正在写入）");
    case SqliteFailure::ReadOnly:
        return QStringLiteral("数据库只读，无法写入");
    case SqliteFailure::DiskFull:
        return QStringLiteral("磁盘已满");
    case SqliteFailure::IoError:
        return QStringLiteral("数据库读写错误");
    case SqliteFailure::Corrupt:
    // These share the generic message returned after the switch.
    case SqliteFailure::NotADatabase:
    case SqliteFailure::Other:
        break;
    }
    return QStringLiteral("数据库错误");
}

} // namespace qs
