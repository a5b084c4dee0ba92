/*
 * Registers the countdown menu command and the timer screen code with the launcher. Each runs its
 * screen modally on the stack, and the function reports whether both registrations succeeded.
 */
#include "timingscreens.h"

#include "countdownscreen.h"
#include "timerscreen.h"

#include "core/contestvalues.h"
#include "core/ui/launcher.h"

namespace qs {

bool registerTimingScreens(ScreenLauncher &launcher)
{
    bool ok = launcher.registerCommand(MenuFunction::Countdown, [](StageContext &context, const LaunchArgs &) {
        TF_djs screen(context);
        screen.inp(1);
    });
    // The second registration is still attempted when the first has failed.
    ok &= launcher.registerCode(ScreenCode::Timer, [](StageContext &context, const LaunchArgs &args) {
        TF_JSQ screen(context);
        screen.INP(args.data, args.mode, args.key);
    });
    return ok;
}

} // namespace qs
