/*
 * Registers the four voting screens with the launcher; each factory builds its screen on the stack
 * from the launch context and passes the launch arguments to inp, so the screen lives only for
 * that call.
 */
#include "votingscreens.h"

#include "audiencevotescreen.h"
#include "voteresultscreens.h"
#include "votingscreen.h"

#include "core/contestvalues.h"
#include "core/ui/launcher.h"

namespace qs {

bool registerVotingScreens(ScreenLauncher &launcher, PhoneVoteDesk *phones)
{
    // Only the voting round gets the phone desk, which may be nullptr for keypads only.
    bool ok = launcher.registerCode(ScreenCode::Voting, [phones](StageContext &context, const LaunchArgs &args) {
        TF_TP screen(context);
        // The desk is set before inp, so the opening already sees it.
        screen.setPhoneDesk(phones);
        screen.inp(args.key);
    });
    // With &=, later codes still register after a failure; the result is true only when all four
    // did.
    ok &= launcher.registerCode(ScreenCode::AudienceVoting, [](StageContext &context, const LaunchArgs &args) {
        TF_GZTP screen(context);
        screen.inp(args.data, args.mode, args.key);
    });
    ok &= launcher.registerCode(ScreenCode::VoteResults, [](StageContext &context, const LaunchArgs &args) {
        TF_TPJG screen(context);
        screen.inp(args.mode, args.key);
    });
    ok &= launcher.registerCode(ScreenCode::VoteDetails, [](StageContext &context, const LaunchArgs &args) {
        TF_TPMX screen(context);
        screen.inp(args.mode, args.key);
    });
    return ok;
}

} // namespace qs
