#pragma once
// The standings' screens on the launcher ("分数", "排名") and on the tour.
namespace qs {

class ScreenLauncher;
class StageTour;

bool registerStandingsScreens(ScreenLauncher &launcher);
// 30-scoreboard, 31-ranking, 31-ranking-rounds.
void addStandingsTourStops(StageTour &tour);

} // namespace qs
