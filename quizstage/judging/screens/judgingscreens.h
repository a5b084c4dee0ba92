#pragma once
// Registration and tour stops of the judges' scoring screens.
namespace qs {

class ScreenLauncher;
class StageTour;

// TF_BS (code 10), TF_PF (12), TF_DF (13), TF_PWJS (5).
bool registerJudgingScreens(ScreenLauncher &launcher);

} // namespace qs
