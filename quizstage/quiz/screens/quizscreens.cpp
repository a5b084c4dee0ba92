/*
 * Opens each quiz screen as a local object that lives only for its modal run, and registers
 * launcher commands that open them. registerQuizScreens combines the five registration results
 * with &=, so every registration is still attempted after one fails, and the result is false if
 * any failed.
 */
#include "quizscreens.h"

#include "groupselectionscreen.h"
#include "questionboardscreen.h"
#include "questionscreen.h"
#include "riskscreen.h"
#include "roundmenuscreen.h"

#include "core/contestvalues.h"
#include "core/ui/launcher.h"
#include "core/ui/stagecontext.h"

namespace qs {

void openRoundMenu(StageContext &context, const QuizServices &services)
{
    TF_JSZJM menu(context, services);
    menu.inp();
}

void openQuestionBoard(StageContext &context, const QuizServices &services)
{
    TF_XT board(context, services);
    board.inp();
}

void openQuestionScreen(StageContext &context, const QuizServices &services)
{
    // inp() runs the screen modally, so the screen is destroyed here only after the operator has
    // closed it.
    TF_STN screen(context, services);
    screen.inp();
}

void openGroupSelection(StageContext &context, const QuizServices &services)
{
    TF_TXZ screen(context, services);
    screen.inp();
}

void openRiskQuestions(StageContext &context, const QuizServices &services)
{
    TF_FXT screen(context, services);
    screen.inp();
}

bool registerQuizScreens(ScreenLauncher &launcher, const QuizServices &services)
{
    // Each lambda captures the services by value, so the commands keep their own copy after
    // registerQuizScreens returns.
    bool ok = launcher.registerCommand(MenuFunction::Rounds, [services](StageContext &context, const LaunchArgs &) {
        // Only the round-menu entry resets the current round's screen mode to normal; the other
        // four entries leave the mode as it is.
        context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
        openRoundMenu(context, services);
    });
    ok &= launcher.registerCommand(screenkey::questionBoard(), [services](StageContext &context, const LaunchArgs &) {
        openQuestionBoard(context, services);
    });
    ok &= launcher.registerCommand(screenkey::questionScreen(), [services](StageContext &context, const LaunchArgs &) {
        openQuestionScreen(context, services);
    });
    ok &= launcher.registerCommand(screenkey::groupSelection(), [services](StageContext &context, const LaunchArgs &) {
        openGroupSelection(context, services);
    });
    ok &= launcher.registerCommand(screenkey::riskQuestions(), [services](StageContext &context, const LaunchArgs &) {
        openRiskQuestions(context, services);
    });
    return ok;
}

} // namespace qs
