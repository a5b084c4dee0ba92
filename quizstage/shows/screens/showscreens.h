#pragma once
// The show screens on the launcher: contestant introduction (screen code 7),
// sub-menus (code 2), the draw ("抽签"), the awards ("颁奖") and the pages
// "图文", "Flash", "视频" and "PPT"; and their tour stops.
namespace qs {

class ScreenLauncher;
class StageTour;

bool registerShowScreens(ScreenLauncher &launcher);
void addShowTourStops(StageTour &tour);

} // namespace qs
