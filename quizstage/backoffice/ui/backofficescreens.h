#pragma once
// The back office's entry: the main menu's "后台" opens TF_HouTaiNew through
// the presenter (modal when live, at once in tests and on the tour).
namespace qs {

class ScreenLauncher;
class StageTour;

bool registerBackOfficeScreens(ScreenLauncher &launcher);
void addBackOfficeTourStops(StageTour &tour);

} // namespace qs
