#pragma once
// Every stage screen of the program, registered with the screen launcher
// (how the menu and other screens open it). A subsystem adds its screens
// with one call here; its tour stops go to addTourStops (tour.h).
namespace qs {

class PhoneVoteDesk;
class ScreenLauncher;

// False when an entry was registered twice (the first registration stays).
// `phones`: the desk of the phones' ballots when the web service runs.
bool registerScreens(ScreenLauncher &launcher, PhoneVoteDesk *phones = nullptr);

} // namespace qs
