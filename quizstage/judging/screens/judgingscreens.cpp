/*
 * Registers the four judging screens with the launcher under their screen codes. Each handler
 * builds its screen on the stack for the given context and runs inp with the launch arguments. The
 * result is true only when every registration succeeded.
 */
#include "judgingscreens.h"

#include "judgedisplayscreen.h"
#include "judgeintroscreen.h"
#include "judgingscreen.h"
#include "scoresheetscreen.h"

#include "core/contestvalues.h"
#include "core/ui/launcher.h"

namespace qs {

bool registerJudgingScreens(ScreenLauncher &launcher)
{
    bool ok = launcher.registerCode(ScreenCode::JudgesScoring, [](StageContext &context, const LaunchArgs &args) {
        TF_BS screen(context);
        // The modal result from inp is discarded.
        screen.inp(args.key);
    });
    // Registration continues after a failure, and `&=` only records that one failed.
    ok &= launcher.registerCode(ScreenCode::JudgeScoreDisplay, [](StageContext &context, const LaunchArgs &args) {
        TF_PF screen(context);
        screen.inp(args.data, args.mode, args.key);
    });
    ok &= launcher.registerCode(ScreenCode::ScoreDisplay, [](StageContext &context, const LaunchArgs &args) {
        TF_DF screen(context);
        screen.inp(args.data, args.key);
    });
    ok &= launcher.registerCode(ScreenCode::JudgeIntroduction, [](StageContext &context, const LaunchArgs &args) {
        TF_PWJS screen(context);
        screen.inp(args.key);
    });
    return ok;
}

} // namespace qs
