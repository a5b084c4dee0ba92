/*
 * Maps SQLite driver failures onto the score's own failure causes and turns a cause into the
 * operator's text. It also checks a value against kScoreLimit and builds the two stage messages
 * about one change: the change itself, and the notice that it was not recorded. The error mapping
 * goes in two steps: the QSqlError overload first classifies through sqliteFailureOf, then maps
 * the SqliteFailure. Most texts reuse sqliteFailureText, so a locked or full database reads the
 * same here as elsewhere. Only OutOfRange and Refused have wording of their own.
 */
#include "scorefailure.h"

#include "core/sqlitefailure.h"

#include <QLocale>
#include <QSqlError>
#include <cmath>

namespace qs {

// NaN and ±infinity fail isfinite; the bound itself is allowed, so 1e9 and -1e9 pass while 1e9 + 1
// does not.
bool withinScoreLimit(double value) { return std::isfinite(value) && std::fabs(value) <= kScoreLimit; }

ScoreFailureCause scoreFailureCauseOf(const QSqlError &error) { return scoreFailureCauseOf(sqliteFailureOf(error)); }

ScoreFailureCause scoreFailureCauseOf(SqliteFailure failure)
{
    switch (failure) {
    case SqliteFailure::None:
        return ScoreFailureCause::None;
    case SqliteFailure::Busy:
        return ScoreFailureCause::Busy;
    case SqliteFailure::ReadOnly:
        return ScoreFailureCause::ReadOnly;
    case SqliteFailure::DiskFull:
        return ScoreFailureCause::DiskFull;
    case SqliteFailure::IoError:
        return ScoreFailureCause::IoError;
    // Any SqliteFailure without a case of its own becomes Other, so a new driver failure still
    // yields a cause.
    default:
        return ScoreFailureCause::Other;
    }
}

QString scoreFailureCauseText(ScoreFailureCause cause)
{
    switch (cause) {
    case ScoreFailureCause::None:
        return QString();
    case ScoreFailureCause::Busy:
        return sqliteFailureText(SqliteFailure::Busy);
    case ScoreFailureCause::ReadOnly:
        return sqliteFailureText(SqliteFailure::ReadOnly);
    case ScoreFailureCause::DiskFull:
        return sqliteFailureText(SqliteFailure::DiskFull);
    case ScoreFailureCause::IoError:
        return sqliteFailureText(SqliteFailure::IoError);
    case ScoreFailureCause::OutOfRange:
        // The limit is printed in fixed notation with no decimals, so the operator reads
        // 1000000000 rather than 1e+09.
        return QStringLiteral("分数超出范围（成绩须在 ±%1 以内）").arg(QLocale::c().toString(kScoreLimit, 'f', 0));
    case ScoreFailureCause::Refused:
        return QStringLiteral("该操作不被允许");
    case ScoreFailureCause::Other:
        return sqliteFailureText(SqliteFailure::Other);
    }
    // Reached only for a value outside the enum's named members.
    return QString();
}

QString scoreChangeText(int group, const QString &round, double change)
{
    // Only the magnitude is printed, in its shortest round-tripping form; the sign becomes the
    // word instead. For example, -15 gives "减15" and 2.5 gives "加2.5", while 0 counts as an
    // addition.
    const QString amount = QLocale::c().toString(std::fabs(change), 'g', QLocale::FloatingPointShortest);
    return QStringLiteral("%1号台「%2」%3%4分")
        .arg(group)
        .arg(round, change < 0 ? QStringLiteral("减") : QStringLiteral("加"), amount);
}

QString scoreNotRecordedMessage(const QString &what, const QString &cause)
{
    return QStringLiteral("分数未记录：%1\n原因：%2\n显示的是数据库中保存的成绩。").arg(what, cause);
}

} // namespace qs
