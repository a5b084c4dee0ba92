#pragma once
// The quiz screens' services and their registration with the launcher and
// the tour. "环节" opens the round menu; the board and the question screen
// are also reachable by their class names ("TF_XT", "TF_STN") for the
// screens of group selection and risk questions, which open them the same
// way. The round menu opens those by "TF_TXZ" and "TF_FXT" when registered.
#include <QString>
#include <functional>
#include <memory>

namespace qs {

class KeypadLink;
class QuestionControl;
class ScreenLauncher;
class SerialLink;
class StageContext;
class StageTour;
class TF_STN;

struct QuizServices
{
    // The round menu's handset link: the serial port (score displays) and
    // the keypad receiver.
    std::function<std::unique_ptr<SerialLink>(StageContext &)> serialLink;
    std::function<std::unique_ptr<KeypadLink>(StageContext &)> keypadLink;
    // The buzz-in, timing and scoring logic of a question screen (the seam
    // of QuestionFlow). Unset: BasicQuestionControl.
    std::function<std::unique_ptr<QuestionControl>(TF_STN &)> questionControl;
    // Wait after each handset send before its reply is examined.
    int handsetWaitMs = 600;
    // Where converted presentations are kept ("" = Res/cache/presentations
    // under the program folder).
    QString presentationCache;
};

// The program's services: real serial port and keypad receiver.
QuizServices defaultQuizServices();

namespace quizcommand {
inline QString roundMenu() { return QStringLiteral("环节"); }
inline QString board() { return QStringLiteral("TF_XT"); }
inline QString question() { return QStringLiteral("TF_STN"); }
inline QString groupSelection() { return QStringLiteral("TF_TXZ"); }
inline QString riskQuestions() { return QStringLiteral("TF_FXT"); }
} // namespace quizcommand

// Create the screen, run its entry (shown modally through the context's
// presenter), release it.
void openRoundMenu(StageContext &context, const QuizServices &services);
void openQuestionBoard(StageContext &context, const QuizServices &services);
void openQuestionScreen(StageContext &context, const QuizServices &services);

void registerQuizScreens(ScreenLauncher &launcher, StageTour &tour, const QuizServices &services = defaultQuizServices());

} // namespace qs
