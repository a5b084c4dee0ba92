#pragma once
// The content flow's QuestionControl (quiz/flow) on a QuestionSession: one
// call forwarded per method. Header-only; include it where both
// qs_quiz_flow and qs_quiz_logic are linked (the question screen).
#include "quiz/flow/questioncontrol.h"
#include "quiz/logic/questionsession.h"

namespace qs {

class SessionQuestionControl : public QuestionControl
{
public:
    explicit SessionQuestionControl(QuestionSession &session) : m_session(session) {}

    void clearFouls() override { m_session.clearFouls(); }
    void prepareBuzzIn() override { m_session.prepareBuzzIn(); }
    void prepareAnswerTimer() override { m_session.prepareAnswerTimer(); }
    void startQuickAnswer() override { m_session.startQuickAnswer(); }
    void stopTimer() override { m_session.stopTimer(); }
    void hideTimerPanel() override { m_session.hideTimerPanel(); }
    void hideScorePanel() override { m_session.hideScorePanel(); }
    void resetAllAnswer() override { m_session.resetAllAnswer(); }
    void judgeAllAnswers() override { m_session.judgeAllAnswers(); }
    bool runCommand(const QString &command) override { return m_session.runCommand(command); }
    void close() override { m_session.close(); }

private:
    QuestionSession &m_session;
};

} // namespace qs
