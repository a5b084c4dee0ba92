#pragma once
// The seam between the question screen's content flow and its buzz-in,
// answer-timer and scoring logic. The flow (QuestionFlow) calls these at the
// points where a question is shown, reset or answered; the buzz-in and timing
// logic implements them. BasicQuestionControl stands in until that logic is
// plugged in: it keeps BuzzPhase moving so that questions can be read and
// answered, and does nothing else.
#include <QString>

namespace qs {

class TDM;

class QuestionControl
{
public:
    virtual ~QuestionControl() = default;

    // Clear the foul list (early presses waiting for "违例") and disable
    // the "违例" captions.
    virtual void clearFouls() = 0;
    // A question of a buzz-in round (categories "0", "8") was shown or reset.
    virtual void prepareBuzzIn() = 0;
    // Any other question was shown or reset: the answer timer is set up,
    // not started.
    virtual void prepareAnswerTimer() = 0;
    // A quick-answer question (category "4") was shown or reset: its answer
    // timer starts at once.
    virtual void startQuickAnswer() = 0;
    virtual void stopTimer() = 0;
    virtual void hideTimerPanel() = 0;
    virtual void hideScorePanel() = 0;
    // All-answer round (category "5"): a new question clears the judged
    // flag, rebuilds the result table and hides the answer indicators.
    virtual void resetAllAnswer() = 0;
    // All-answer round: "答案" judges the collected answers.
    virtual void judgeAllAnswers() = 0;
    // The buzz-in, timing and scoring commands: "预备", "计时", "计时暂停",
    // "成绩", "加分", "减分", "违例". Returns false for a command it does not
    // know.
    virtual bool runCommand(const QString &command) = 0;
    // The screen became the active window again (FormActivate).
    virtual void activated() { }
    // The screen closes.
    virtual void close() { }
    // The presses of the current question for the operator ("3 +0 ms, 5 +12 ms
    // 犯规"); empty when there were none or nothing keeps them.
    virtual QString pressOrderText() const { return {}; }
};

// The stand-in: BuzzPhase only.
class BasicQuestionControl : public QuestionControl
{
public:
    explicit BasicQuestionControl(TDM &dm)
        : m_dm(dm)
    {
    }

    void clearFouls() override { }
    void prepareBuzzIn() override;
    void prepareAnswerTimer() override;
    void startQuickAnswer() override;
    void stopTimer() override { }
    void hideTimerPanel() override { }
    void hideScorePanel() override { }
    void resetAllAnswer() override { }
    void judgeAllAnswers() override { }
    bool runCommand(const QString &command) override;

private:
    TDM &m_dm;
};

} // namespace qs
