#pragma once
// The quiz screens' services and their registration with the launcher. "环节"
// opens the round menu; the board and the question screen are also reachable
// by their class names ("TF_XT", "TF_STN", core/contestvalues.h screenkey)
// for the screens of group selection and risk questions, which open them the
// same way. The round menu opens those by "TF_TXZ" and "TF_FXT" when
// registered. Handset links come from the stage context's link factory.
#include <QString>
#include <functional>
#include <memory>

namespace qs {

class QuestionControl;
class ScreenLauncher;
class StageContext;
class TF_STN;

struct QuizServices
{
    // The buzz-in, timing and scoring logic of a question screen (the seam
    // of QuestionFlow). Unset: BasicQuestionControl.
    std::function<std::unique_ptr<QuestionControl>(TF_STN &)> questionControl;
    // Wait after each handset send before its reply is examined.
    int handsetWaitMs = 600;
    // Where converted presentations are kept ("" = Res/cache/presentations
    // under the program folder).
    QString presentationCache;
};

// Create the screen, run its entry (shown modally through the context's
// presenter), release it.
void openRoundMenu(StageContext &context, const QuizServices &services);
void openQuestionBoard(StageContext &context, const QuizServices &services);
void openQuestionScreen(StageContext &context, const QuizServices &services);
void openGroupSelection(StageContext &context, const QuizServices &services);
void openRiskQuestions(StageContext &context, const QuizServices &services);

// "环节", "TF_XT", "TF_STN", "TF_TXZ" and "TF_FXT". False when one of them
// was registered already.
bool registerQuizScreens(ScreenLauncher &launcher, const QuizServices &services = QuizServices());

} // namespace qs
