/*
 * Runs one all-answer question. rebuild makes one column per group from the directory, and
 * takeAnswer stores a group's keys while answers are open. judge compares each column with the
 * round's answer text, records scores through the ScoreRecorder, and fills in the points and
 * totals. cell renders the five-row table behind a title column. rebuild and judge both set the
 * shared allAnswer flag to 1, which is the value takeAnswer requires. tableChanged and
 * indicatorsChanged tell the view to redraw.
 */
#include "allanswerround.h"

#include "quizports.h"

#include "core/contestvalues.h"
#include "core/numbers.h"
#include "scoring/scorefailure.h"

#include <cmath>

namespace qs {

ChoiceDisplay choiceDisplayOf(const QString &text)
{
    // Only "数字", after trimming, selects digits; any other text selects letters.
    return text.trimmed() == QStringLiteral("数字") ? ChoiceDisplay::Digits : ChoiceDisplay::Letters;
}

QStringList AllAnswerRound::rowTitles()
{
    return {QStringLiteral("号台"), QStringLiteral("选项"), QStringLiteral("答案"), QStringLiteral("得分"),
            QStringLiteral("成绩")};
}

QRect allAnswerIndicatorRect(const TShuXing &element, int index, int count)
{
    // A DS above 0 sets how many indicators go in each row. Otherwise all count sit in one row,
    // with at least 1 so the division below never divides by zero. Example: DS 4 and index 5 give
    // column 1 and row 1, at Left + ColGap, Top + RowGap.
    const int perRow = element.DS > 0 ? element.DS : std::max(1, count);
    return QRect(element.Left + (index % perRow) * element.ColGap, element.Top + (index / perRow) * element.RowGap, element.Width,
                 element.Height);
}

AllAnswerRound::AllAnswerRound(QuizStateRef state, ScoreRecorder &recorder, GroupDirectory &groups, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_recorder(recorder)
    , m_groups(groups)
{
}

QString AllAnswerRound::category() const { return m_state.round->Category.trimmed(); }

void AllAnswerRound::rebuild()
{
    m_columns.clear();
    for (const GroupEntry &g : m_groups.groups()) {
        Column c;
        c.group = g.number;
        c.handsetId = g.handsetId;
        m_columns << c;
    }
    m_answer.clear();
    m_judged = false;
    *m_state.allAnswer = 1;
    m_indicatorsVisible = false;
    emit tableChanged();
    emit indicatorsChanged();
}

bool AllAnswerRound::takeAnswer(int handsetId, const QString &keys, const QString &timerLabelText)
{
    // Once judged, the table stands: a late answer would show points that
    // were never recorded.
    if (*m_state.allAnswer != 1 || timerLabelText == QStringLiteral("时间到") || m_judged
        || !isCategory(category(), RoundCategory::AllAnswer))
        return false;
    // An answer from a handset with no group is refused.
    const auto group = m_groups.groupOfHandset(handsetId);
    if (!group)
        return false;
    // The keys go to the first column with the group's number. If no column matches, the answer is
    // refused.
    for (Column &c : m_columns) {
        if (c.group != group->number)
            continue;
        c.keys = keys.trimmed();
        c.answered = true;
        emit tableChanged();
        emit indicatorsChanged();
        return true;
    }
    return false;
}

void AllAnswerRound::judge()
{
    const stred &round = *m_state.round;
    m_answer = round.AnswerText;
    const QString answer = round.AnswerText.trimmed();
    const auto points = pointsValue(round.Points);
    // Scores are recorded only on the first judge of a question, only when Points parses, and only
    // in Sum or Average mode. A repeated judge refreshes the table without recording again.
    const bool recordable = !m_judged && points && isScoreMode(m_rules.scoringMode, {ScoreMode::Sum, ScoreMode::Average});
    // The amount recorded is Points × ScoreRatio. Example: Points "10" with a ratio of 0.5 records
    // 5.
    const double amount = points ? *points * round.ScoreRatio : 0.0;
    const auto record = [&](int group, bool subtract) {
        if (!recordable)
            return;
        // On failure the operator gets recordFailed with the change text and the recorder's cause.
        // The total is still read from the recorder below.
        if (!m_recorder.addRoundScore(group, round.RoundName, category().toInt(), subtract, amount))
            emit recordFailed(group,
                              scoreNotRecordedMessage(scoreChangeText(group, round.RoundName, subtract ? -amount : amount),
                                                      m_recorder.failureCause()));
    };
    for (Column &c : m_columns) {
        // Keys were trimmed in takeAnswer and the answer is trimmed here, so the match is exact.
        // Empty keys never count as right.
        const bool right = !c.keys.isEmpty() && c.keys == answer;
        if (right) {
            c.points = round.Points;
            record(c.group, false);
        } else if (m_deductWrong) {
            c.points = QLatin1Char('-') + round.Points;
            record(c.group, true);
        } else {
            c.points = QStringLiteral("0");
        }
        // The total in the contest's score format, as every other screen shows it.
        c.total = formatScore(m_recorder.groupScore(c.group), decimalsOfFormat(m_rules.scoreFormat));
    }
    m_judged = true;
    hideIndicators();
    *m_state.allAnswer = 1;
    emit tableChanged();
}

void AllAnswerRound::showIndicators()
{
    if (m_indicatorsVisible)
        return;
    m_indicatorsVisible = true;
    emit indicatorsChanged();
}

void AllAnswerRound::hideIndicators()
{
    m_indicatorsVisible = false;
    for (Column &c : m_columns)
        c.answered = false;
    emit indicatorsChanged();
}

QString AllAnswerRound::displayedChoices(const QString &keys) const
{
    QString out;
    for (const QChar ch : keys) {
        const QChar upper = ch.toUpper();
        // In digit mode, the letters A to Z, in either case, become 1 to 26. Every other character
        // passes unchanged, and each is followed by a newline, so "AC" shows as "1\n3\n".
        if (m_display == ChoiceDisplay::Digits && upper >= QLatin1Char('A') && upper <= QLatin1Char('Z'))
            out += QString::number(upper.unicode() - 'A' + 1);
        else
            out += ch;
        out += QLatin1Char('\n');
    }
    return out;
}

QString AllAnswerRound::cell(int row, int column) const
{
    // Any cell outside the table gives empty text.
    if (row < 0 || row >= RowCount || column < 0 || column >= columnCount())
        return QString();
    if (column == 0)
        return rowTitles().at(row);
    // Table column 1 is m_columns[0], because column 0 holds the titles.
    const Column &c = m_columns.at(column - 1);
    switch (row) {
    case GroupRow:
        return QString::number(c.group);
    case ChoicesRow:
        return displayedChoices(c.keys);
    case AnswerRow:
        // The answer shows only once, in the first group column.
        return column == 1 ? m_answer : QString();
    case PointsRow:
        return c.points;
    case TotalRow:
        return c.total;
    }
    return QString();
}

} // namespace qs
