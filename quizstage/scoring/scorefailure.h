#pragma once
// Why a score change was not recorded, in the words the operator reads on
// stage. Every score path reports its failures through these helpers, so
// the stage names a locked, read-only or full database the same way
// everywhere.
#include "core/sqlitefailure.h"

#include <QString>

class QSqlError;

namespace qs {

// The largest total (and round row) the score sheet holds, either sign. A
// change whose row or total would pass it, or stop being a finite number,
// is refused and nothing is written.
constexpr double kScoreLimit = 1e9;
bool withinScoreLimit(double value);

enum class ScoreFailureCause {
    None,
    Busy,       // another program holds the write lock
    ReadOnly,   // the file or its folder cannot be written
    DiskFull,   // no room left on the disk
    IoError,    // the disk failed a read or write
    OutOfRange, // the amount, a row or the total would pass kScoreLimit
    Refused,    // the change makes no sense (unknown entry, already undone ...)
    Other,      // any other database error
};

// The cause of a failed statement of the SQLite driver.
ScoreFailureCause scoreFailureCauseOf(const QSqlError &error);
ScoreFailureCause scoreFailureCauseOf(SqliteFailure failure);
// The cause as the operator reads it ("数据库被占用" ...).
QString scoreFailureCauseText(ScoreFailureCause cause);

// What one change is, for messages: "3号台「抢答题」加15分".
QString scoreChangeText(int group, const QString &round, double change);
// The operator's message for a change that was not recorded: what was not
// recorded, why, and that the total shown is still the stored one.
QString scoreNotRecordedMessage(const QString &what, const QString &cause);

} // namespace qs
