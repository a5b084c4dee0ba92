#include "scorefailure.h"

#include "core/sqlitefailure.h"

#include <QLocale>
#include <QSqlError>
#include <cmath>

namespace qs {

bool withinScoreLimit(double value) { return std::isfinite(value) && std::fabs(value) <= kScoreLimit; }

ScoreFailureCause scoreFailureCauseOf(const QSqlError &error)
{
    switch (sqliteFailureOf(error)) {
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
        return QStringLiteral("数据库被占用（另一个程序正在写入）");
    case ScoreFailureCause::ReadOnly:
        return QStringLiteral("数据库只读，无法写入");
    case ScoreFailureCause::DiskFull:
        return QStringLiteral("磁盘已满");
    case ScoreFailureCause::IoError:
        return QStringLiteral("数据库读写错误");
    case ScoreFailureCause::OutOfRange:
        return QStringLiteral("分数超出范围（成绩须在 ±%1 以内）").arg(QLocale::c().toString(kScoreLimit, 'f', 0));
    case ScoreFailureCause::Refused:
        return QStringLiteral("该操作不被允许");
    case ScoreFailureCause::Other:
        return QStringLiteral("数据库错误");
    }
    return QString();
}

QString scoreChangeText(int group, const QString &round, double change)
{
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
