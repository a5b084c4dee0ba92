#pragma once
// The admin row's rules of judges' scoring: the valid range of a judge's
// score, how many highest and lowest scores are dropped, how totals are
// kept and the display formats of group scores and of judges' scores.
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qs {

class TDM;

struct JudgingRules
{
    double low = 0;                                     // admin.LOW
    double high = 100;                                  // admin.HIGH
    int dropCount = 0;                                  // admin.QLT (DropCount)
    int scoringMode = 0;                                // admin.JF_FS (ScoringMode)
    QString scoreFormat = QStringLiteral("0.00");       // ScoreFormat
    QString judgeScoreFormat = QStringLiteral("0.000"); // JudgeScoreFormat

    // Reads admin row id = 1 (the defaults above without it); nullopt when
    // the table cannot be read.
    static std::optional<JudgingRules> fromAdminRow(QSqlDatabase db, QString *error = nullptr);
    static JudgingRules fromDataModule(const TDM &dm);

    // Weighted by the judge's factor only in the averaged scoring mode.
    bool weighted() const { return scoringMode == 1; }
    // A score the judges may give: within LOW..HIGH when HIGH > LOW.
    bool inRange(double score) const { return !(high > low) || (score >= low && score <= high); }
    QString formatJudgeScore(double value) const;
    QString formatScore(double value) const;
    // "评分超出范围（LOW～HIGH）：value"
    QString outOfRangeMessage(const QString &value) const;
};

} // namespace qs
