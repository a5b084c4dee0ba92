#pragma once
// The question screen's real QuestionControl: a QuestionSession on the
// screen's links (QuestionLinks), the score routines and the group list,
// with its view (BuzzPanel, ScorePanelView, AllAnswerView; ConsoleView in mode "抢答器") on
// the screen's stage. The
// links open when the control is made (the screen's set-up) and close with
// close() (the screen closes).
#include "quiz/flow/questioncontrol.h"
#include "quiz/screens/quizscreens.h"

#include <memory>

namespace qs {

class BookScoreRecorder;
class AllAnswerView;
class BuzzPanel;
class ConsoleView;
class ElapsedMonotonicClock;
class LinkBuzzHardware;
class QtScheduler;
class QuestionLinks;
class QuestionSession;
class ScoreBook;
class ScorePanelView;
class SqlGroupDirectory;

class WiredQuestionControl : public QuestionControl
{
public:
    WiredQuestionControl(TF_STN &screen, std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad);
    ~WiredQuestionControl() override;

    void clearFouls() override;
    void prepareBuzzIn() override;
    void prepareAnswerTimer() override;
    void startQuickAnswer() override;
    void stopTimer() override;
    void hideTimerPanel() override;
    void hideScorePanel() override;
    void resetAllAnswer() override;
    void judgeAllAnswers() override;
    bool runCommand(const QString &command) override;
    void activated() override;
    void close() override;

    QuestionSession &session() const { return *m_session; }
    QuestionLinks &links() const { return *m_links; }
    BuzzPanel &buzzPanel() const { return *m_buzzPanel; }
    ScorePanelView &scorePanel() const { return *m_scorePanel; }
    // The buzzer console's view; null outside mode "抢答器".
    ConsoleView *consoleView() const { return m_console.get(); }
    AllAnswerView &allAnswerView() const { return *m_allAnswer; }

private:
    void bindBoxes(TF_STN &screen);

    std::unique_ptr<ElapsedMonotonicClock> m_clock;
    std::unique_ptr<QtScheduler> m_scheduler;
    std::unique_ptr<ScoreBook> m_book;
    std::unique_ptr<BookScoreRecorder> m_recorder;
    std::unique_ptr<SqlGroupDirectory> m_groups;
    std::unique_ptr<QuestionLinks> m_links;
    std::unique_ptr<LinkBuzzHardware> m_hardware;
    std::unique_ptr<QuestionSession> m_session;
    std::unique_ptr<BuzzPanel> m_buzzPanel;
    std::unique_ptr<ScorePanelView> m_scorePanel;
    std::unique_ptr<AllAnswerView> m_allAnswer;
    std::unique_ptr<ConsoleView> m_console;
    bool m_closed = false;
};

// `base` with its questionControl set to a WiredQuestionControl on base's
// link factories.
QuizServices wiredQuizServices(QuizServices base = defaultQuizServices());

// The quiz screens on real links, and the tour on stand-in links (the tour
// never opens a real port), with the tour's buzz-in and console stops; the
// launcher command "抢答器" opens the buzzer console.
namespace quizcommand {
inline QString buzzerConsole() { return QStringLiteral("抢答器"); }
} // namespace quizcommand

void registerWiredQuizScreens(ScreenLauncher &launcher, StageTour &tour);

} // namespace qs
