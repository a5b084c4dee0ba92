#pragma once
// The voting screens on the launcher: TF_TP (code 23), TF_GZTP (24),
// TF_TPJG (25) and TF_TPMX (26); and their tour stops.
namespace qs {

class ScreenLauncher;
class StageTour;

bool registerVotingScreens(ScreenLauncher &launcher);
void addVotingTourStops(StageTour &tour);

} // namespace qs
