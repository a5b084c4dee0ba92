#include "screens.h"

#include "backoffice/ui/backofficescreens.h"
#include "core/ui/launcher.h"
#include "quiz/screens/wiredquestioncontrol.h"
#include "scoring/screens/standingsscreens.h"
#include "timing/screens/timingscreens.h"

namespace qs {

bool registerScreens(ScreenLauncher &launcher)
{
    bool ok = registerWiredQuizScreens(launcher); // 环节, TF_XT, TF_STN, 抢答器
    ok &= registerStandingsScreens(launcher);     // 分数, 排名
    ok &= registerTimingScreens(launcher);        // 计时, ScreenCode::Timer
    ok &= registerBackOfficeScreens(launcher);    // 后台
    // Subsystems add their screens here.
    return ok;
}

} // namespace qs
