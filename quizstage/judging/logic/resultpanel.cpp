/*
 * Turns a JudgeResult into panel lines for each caption: the dropped scores for "最高分" and "最低分",
 * and the group's value for "平均分" and "总分". It also picks which of sum or average a storing
 * caption stands for.
 */
#include "resultpanel.h"

namespace qs {

bool isResultCaption(const QString &caption)
{
    return caption == resultcaption::highest() || caption == resultcaption::lowest() || isStoringCaption(caption);
}

bool isStoringCaption(const QString &caption) { return caption == resultcaption::average() || caption == resultcaption::total(); }

ResultPanelText droppedScoresText(const QString &caption, const JudgeResult &result, const JudgingRules &rules, int lineCount)
{
    ResultPanelText t;
    t.lines << caption;
    const bool high = caption == resultcaption::highest();
    const QList<JudgeScore> &list = high ? result.droppedHigh : result.droppedLow;
    // The caption takes one line, so lineCount 3 shows at most 2 scores, and lineCount 0 or 1
    // shows the caption alone.
    for (int i = 0; i < list.size() && t.lines.size() < qMax(1, lineCount); ++i)
        t.lines << rules.formatJudgeScore(list.at(i).score);
    // The photo is of the first or last judge in sorted order, so sorted must not be empty.
    t.photoJudge = high ? result.sorted.first().judge : result.sorted.last().judge;
    return t;
}

ResultPanelText resultValueText(const QString &caption, int group, const QString &groupName, const QString &round, double value,
                                const JudgingRules &rules, bool showCaption)
{
    ResultPanelText t;
    t.lines << QStringLiteral("%1号").arg(group) << groupName << round;
    if (showCaption)
        t.lines << QStringLiteral("评委") + caption;
    // The value line index is 3 without the caption line and 4 with it.
    t.valueLine = int(t.lines.size());
    t.lines << rules.formatScore(value);
    return t;
}

double resultValue(const QString &caption, const JudgeResult &result)
{
    // Any caption other than "总分" gives the average.
    return caption == resultcaption::total() ? double(result.sum) : double(result.average);
}

} // namespace qs
