#pragma once
// The voting screens on the launcher: TF_TP (code 23), TF_GZTP (24),
// TF_TPJG (25) and TF_TPMX (26); and their tour stops.
namespace qs {

class PhoneVoteDesk;
class ScreenLauncher;
class StageTour;

// `phones`: the desk phones vote through (the web service on), or nullptr.
bool registerVotingScreens(ScreenLauncher &launcher, PhoneVoteDesk *phones = nullptr);
void addVotingTourStops(StageTour &tour);

} // namespace qs
