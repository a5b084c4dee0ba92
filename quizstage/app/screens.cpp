#include "screens.h"

#include "core/ui/launcher.h"
#include "quiz/screens/wiredquestioncontrol.h"
#include "scoring/screens/standingsscreens.h"

namespace qs {

bool registerScreens(ScreenLauncher &launcher)
{
    bool ok = registerWiredQuizScreens(launcher); // 环节, TF_XT, TF_STN, 抢答器
    ok &= registerStandingsScreens(launcher);     // 分数, 排名
    // Subsystems add their screens here, e.g.
    //   ok &= registerTimingScreens(launcher);   // 计时, ScreenCode::Timer
    return ok;
}

} // namespace qs
