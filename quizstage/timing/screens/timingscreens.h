#pragma once
// Registration of the stage clocks: "计时" opens the countdown, screen code
// 11 the timer of the function.
namespace qs {

class ScreenLauncher;

bool registerTimingScreens(ScreenLauncher &launcher);

} // namespace qs
