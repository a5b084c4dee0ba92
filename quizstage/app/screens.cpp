#include "screens.h"

#include "core/ui/launcher.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"
#include "mainwindow.h"
#include "quiz/screens/quizscreens.h"
#include "quiz/wiring/wiredquestioncontrol.h"
#include "scoredisplay.h"

namespace qs {

namespace {
void registerTitle(StageTour &tour)
{
    tour.add(QStringLiteral("01-title"), [](StageContext &context) {
        NoScoreDisplay noDisplay;
        TF_Main_1 window(context, noDisplay);
        window.quitApplication = nullptr;
        context.presenter.showMain(window);
    });
}
} // namespace

void registerScreens(ScreenLauncher &launcher, StageTour &tour)
{
    registerTitle(tour);
    registerWiredQuizScreens(launcher, tour); // 环节, TF_XT, TF_STN, 抢答器
    // Subsystems add their screens here, e.g.
    //   registerQuizScreens(launcher, tour);     // 环节, 抢答器
    //   registerTimingScreens(launcher, tour);   // 计时, code 11
}

} // namespace qs
