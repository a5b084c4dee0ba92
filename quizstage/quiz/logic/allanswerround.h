#pragma once
// All-answer rounds (category "5", 共答): every group answers on its keypad;
// the answers are collected per group while AllAnswer is 1 and time is not
// up, shown on small indicators, and judged against the question's answer by
// "答案", which records the points for right answers (and deducts them for
// wrong ones when the "View" flag of element "共答选手编号" is set) and fills
// the result table. The table and the indicators are data the view renders.
#include "quizstate.h"
#include "scoredesk.h"

#include "core/records.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

namespace qs {

class GroupDirectory;
class ScoreRecorder;

// HJ_JM_ST_FS_XSFS: "数字" shows the keys as digits (A = 1, B = 2, ...),
// anything else ("字母") as letters.
enum class ChoiceDisplay { Letters, Digits };
ChoiceDisplay choiceDisplayOf(const QString &text);

class AllAnswerRound : public QObject
{
    Q_OBJECT
public:
    // Rows of the result table; column 0 holds their titles.
    enum Row { GroupRow = 0, ChoicesRow, AnswerRow, PointsRow, TotalRow };
    static constexpr int RowCount = 5;
    static QStringList rowTitles(); // "号台", "选项", "答案", "得分", "成绩"

    struct Column
    {
        int group = 0;
        std::optional<int> handsetId;
        QString keys;          // the keys as received ("AB"); empty when none
        bool answered = false; // the indicator shows the answered colour
        QString points;        // "得分"
        QString total;         // "成绩"
    };

    AllAnswerRound(QuizStateRef state, ScoreRecorder &recorder, GroupDirectory &groups, QObject *parent = nullptr);

    void setChoiceDisplay(ChoiceDisplay display) { m_display = display; }
    void setRules(const ScoringRules &rules) { m_rules = rules; }
    // The "View" flag of element "共答选手编号": a wrong or missing answer
    // costs the points.
    void setDeductWrong(bool deduct) { m_deductWrong = deduct; }

    // A new question ("下一题", "随机", "复位", and the screen's set-up):
    // the table is rebuilt from the group list, the judged flag cleared,
    // AllAnswer := 1, the indicators hidden.
    void rebuild();
    // A keypad answer record (command '5'). Taken while AllAnswer is 1, the
    // timer label does not show "时间到", the round is of category "5" and the
    // question is not yet judged; a later answer of a group replaces its
    // earlier one. Returns whether it was taken.
    bool takeAnswer(int handsetId, const QString &keys, const QString &timerLabelText);
    // "答案": judges every group against CurrentRound.AnswerText, records
    // CurrentRound.Points x ScoreRatio once per question, fills the table,
    // hides the indicators, AllAnswer := 1.
    void judge();
    bool judged() const { return m_judged; }

    // "计时" shows the indicators; a new question and "答案" hide them and
    // reset their colours.
    void showIndicators();
    void hideIndicators();
    bool indicatorsVisible() const { return m_indicatorsVisible; }

    const QList<Column> &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()) + 1; }
    // The text of a cell of the result table (choices stacked one per line).
    QString cell(int row, int column) const;
    QString answerText() const { return m_answer; }

signals:
    void tableChanged();
    void indicatorsChanged();
    // A group's points were not recorded by "答案": what and why, for the
    // operator; its total in the table stays the stored one.
    void recordFailed(int group, const QString &message);

private:
    QString displayedChoices(const QString &keys) const;
    QString category() const;

    QuizStateRef m_state;
    ScoreRecorder &m_recorder;
    GroupDirectory &m_groups;
    ScoringRules m_rules;
    ChoiceDisplay m_display = ChoiceDisplay::Letters;
    bool m_deductWrong = false;
    bool m_judged = false;
    bool m_indicatorsVisible = false;
    QList<Column> m_columns;
    QString m_answer;
};

// Indicator `index` (from 0) of `count`, laid out by element "共答选手编号":
// DS per row, left LEFT + (index mod DS) x LJ, top TOP + (index div DS) x HJ,
// WIDTH x HEIGHT. Without a usable DS all indicators sit in one row.
QRect allAnswerIndicatorRect(const TShuXing &element, int index, int count);

} // namespace qs
