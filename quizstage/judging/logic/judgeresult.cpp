/*
 * Computes the judges' result: scores not above 0 are removed, too few left gives nullopt, and the
 * rest are sorted highest first, with the middle ones summed and averaged in float.
 */
#include "judgeresult.h"

#include <algorithm>

namespace qs {

QString notEnoughJudgesMessage() { return QStringLiteral("评委打分人数不够！"); }

std::optional<JudgeResult> computeJudgeResult(QList<JudgeScore> scores, int dropCount)
{
    dropCount = std::max(0, dropCount);
    scores.removeIf([](const JudgeScore &s) { return !(s.score > 0); });
    const qsizetype n = scores.size();
    // With dropCount 1 at least 3 positive scores are needed; with dropCount 0, one is enough.
    if (n == 0 || n < 2 * qsizetype(dropCount) + 1)
        return std::nullopt;
    std::sort(scores.begin(), scores.end(), [](const JudgeScore &a, const JudgeScore &b) {
        return a.score != b.score ? a.score > b.score : a.judge < b.judge;
    });
    JudgeResult r;
    r.sorted = scores;
    // When nothing is dropped, both ends are still listed for the panel but remain in the sum.
    if (dropCount == 0) {
        r.droppedHigh << scores.first();
        r.droppedLow << scores.last();
    } else {
        for (int i = 0; i < dropCount; ++i) {
            r.droppedHigh << scores[i];
            r.droppedLow << scores[n - 1 - i];
        }
    }
    float sum = 0;
    for (qsizetype i = dropCount; i < n - dropCount; ++i)
        sum = float(sum + scores[i].score);
    r.sum = sum;
    r.average = float(sum / float(n - 2 * dropCount));
    return r;
}

} // namespace qs
