#include "screens.h"

#include "backoffice/ui/backofficescreens.h"
#include "core/ui/launcher.h"
#include "judging/screens/judgingscreens.h"
#include "quiz/screens/wiredquestioncontrol.h"
#include "scoring/screens/standingsscreens.h"
#include "shows/screens/showscreens.h"
#include "timing/screens/timingscreens.h"
#include "voting/screens/votingscreens.h"

namespace qs {

bool registerScreens(ScreenLauncher &launcher, PhoneVoteDesk *phones)
{
    bool ok = registerWiredQuizScreens(launcher); // 环节, TF_XT, TF_STN, 抢答器
    ok &= registerStandingsScreens(launcher);     // 分数, 排名
    ok &= registerTimingScreens(launcher);        // 计时, ScreenCode::Timer
    ok &= registerBackOfficeScreens(launcher);    // 后台
    ok &= registerShowScreens(launcher);          // 选手, 功能菜单, 抽签, 颁奖, the pages
    ok &= registerJudgingScreens(launcher);       // 评分 (code 10), 12, 13, 评委 (code 5)
    // Codes 23 to 26; phones vote on 23 through the desk.
    ok &= registerVotingScreens(launcher, phones);
    // Subsystems add their screens here.
    return ok;
}

} // namespace qs
