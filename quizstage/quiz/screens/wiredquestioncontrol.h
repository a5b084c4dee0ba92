#pragma once
// The question screen's real QuestionControl: a QuestionSession on the
// screen's links (QuestionLinks), the score routines and the group list,
// with its view (BuzzPanel, ScorePanelView, AllAnswerView; ConsoleView in
// mode "抢答器") on the screen's stage. The links open when the control is
// made (the screen's set-up) and close with close() (the screen closes).
#include "quiz/logic/questionsession.h"
#include "quiz/screens/quizscreens.h"

#include <memory>

namespace qs {

class BookScoreRecorder;
class AllAnswerView;
class BuzzPanel;
class ConsoleView;
class ElapsedMonotonicClock;
class KeypadLink;
class LinkBuzzHardware;
class QtScheduler;
class QuestionLinks;
class QuestionSession;
class ScoreBook;
class ScorePanelView;
class ScreenLauncher;
class SerialLink;
class SqlGroupDirectory;
class StageContext;

// What a wired session stands on, made before it: the clock, the scheduler,
// the score routines, the group list and the screen's links.
struct WiredQuestionParts
{
    WiredQuestionParts(StageContext &context, std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad);
    ~WiredQuestionParts();

    std::unique_ptr<ElapsedMonotonicClock> clock;
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<ScoreBook> book;
    std::unique_ptr<BookScoreRecorder> recorder;
    std::unique_ptr<SqlGroupDirectory> groups;
    std::unique_ptr<QuestionLinks> links;
    std::unique_ptr<LinkBuzzHardware> hardware;
};

class WiredQuestionControl : private WiredQuestionParts, public QuestionSession
{
public:
    WiredQuestionControl(TF_STN &screen, std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad);
    ~WiredQuestionControl() override;

    void prepareBuzzIn() override;
    void close() override;

    QuestionSession &session() { return *this; }
    QuestionLinks &links() const { return *WiredQuestionParts::links; }
    BuzzPanel &buzzPanel() const { return *m_buzzPanel; }
    ScorePanelView &scorePanel() const { return *m_scorePanel; }
    // The buzzer console's view; null outside mode "抢答器".
    ConsoleView *consoleView() const { return m_console.get(); }
    AllAnswerView &allAnswerView() const { return *m_allAnswer; }

private:
    void bindBoxes(TF_STN &screen);

    std::unique_ptr<BuzzPanel> m_buzzPanel;
    std::unique_ptr<ScorePanelView> m_scorePanel;
    std::unique_ptr<AllAnswerView> m_allAnswer;
    std::unique_ptr<ConsoleView> m_console;
    bool m_closed = false;
};

// `base` with its questionControl set to a WiredQuestionControl on the links
// of the screen's stage context.
QuizServices wiredQuizServices(QuizServices base = QuizServices());

// The question screen in mode "抢答器" (the buzzer console), ScreenMode back
// to "NOT" when it closes.
void openBuzzerConsole(StageContext &context, const QuizServices &services);

// The quiz screens with their question control on the context's links, and
// the launcher command "抢答器" that opens the buzzer console. False when one
// of them was registered already.
bool registerWiredQuizScreens(ScreenLauncher &launcher);

} // namespace qs
