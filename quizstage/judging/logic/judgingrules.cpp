/*
 * Builds JudgingRules from admin row 1 or from the data module, and formats judges' scores, group
 * scores and the out-of-range message with them.
 */
#include "judgingrules.h"

#include "core/datamodule.h"
#include "core/numbers.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
// A decimal count becomes a format string: 2 gives "0.00", and 0 or less gives "0.".
QString formatFor(int decimals) { return QStringLiteral("0.") + QString(qMax(0, decimals), QLatin1Char('0')); }
// Shortest form, so LOW 0 and HIGH 10 read "0～10" in the message rather than padded decimals.
QString plain(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
} // namespace

std::optional<JudgingRules> JudgingRules::fromAdminRow(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT LOW, HIGH, QLT, XG, PXG, JF_FS FROM admin WHERE id = 1"))) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    JudgingRules r;
    // An empty admin table is not an error: the struct's defaults stay.
    if (q.next()) {
        r.low = q.value(0).toDouble();
        r.high = q.value(1).toDouble();
        // A negative QLT is treated as dropping nothing.
        r.dropCount = qMax(0, q.value(2).toInt());
        // NULL XG and PXG give 2 and 3 decimals, the same as the defaults "0.00" and "0.000".
        r.scoreFormat = formatFor(q.value(3).isNull() ? 2 : q.value(3).toInt());
        r.judgeScoreFormat = formatFor(q.value(4).isNull() ? 3 : q.value(4).toInt());
        r.scoringMode = q.value(5).toInt();
    }
    return r;
}

JudgingRules JudgingRules::fromDataModule(const TDM &dm)
{
    JudgingRules r;
    r.low = dm.ScoreLow;
    r.high = dm.ScoreHigh;
    // Clamped the same way as fromAdminRow. The formats are taken as the data module's strings,
    // unchanged.
    r.dropCount = qMax(0, dm.DropCount);
    r.scoringMode = dm.ScoringMode;
    r.scoreFormat = dm.ScoreFormat;
    r.judgeScoreFormat = dm.JudgeScoreFormat;
    return r;
}

QString JudgingRules::formatJudgeScore(double value) const { return qs::formatScore(value, decimalsOfFormat(judgeScoreFormat)); }

QString JudgingRules::formatScore(double value) const { return qs::formatScore(value, decimalsOfFormat(scoreFormat)); }

QString JudgingRules::outOfRangeMessage(const QString &value) const
{
    return QStringLiteral("评分超出范围（%1～%2）：%3").arg(plain(low), plain(high), value);
}

} // namespace qs
