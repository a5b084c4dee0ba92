#pragma once
// The judges' result: the scores of the judges who scored, highest first,
// with the `dropCount` highest and lowest set aside and the rest summed and
// averaged step by step in single precision, as the score displays have
// always shown it.
#include <QList>
#include <QString>
#include <optional>

namespace qs {

struct JudgeScore
{
    int judge = 0; // BH
    float score = 0;
};

struct JudgeResult
{
    QList<JudgeScore> sorted;      // highest first; equal scores by judge number
    QList<JudgeScore> droppedHigh; // highest first (s[0] alone when nothing is dropped)
    QList<JudgeScore> droppedLow;  // lowest first (s[n-1] alone when nothing is dropped)
    float sum = 0;
    float average = 0;
    float high() const { return sorted.first().score; }
    float low() const { return sorted.last().score; }
};

// "评委打分人数不够！"
QString notEnoughJudgesMessage();

// Scores of 0 or less do not count. nullopt when fewer than
// 2 × dropCount + 1 judges scored (or none did).
std::optional<JudgeResult> computeJudgeResult(QList<JudgeScore> scores, int dropCount);

} // namespace qs
