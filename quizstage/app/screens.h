#pragma once
// Every stage screen of the program, registered with the screen launcher
// (how the menu and other screens open it) and with the tour (how it is
// pictured). A subsystem adds its screens with one call here.
namespace qs {

class ScreenLauncher;
class StageTour;

void registerScreens(ScreenLauncher &launcher, StageTour &tour);

} // namespace qs
