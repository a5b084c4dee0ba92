#pragma once
// The stage clocks' settings as the contest stores them: section JS_JM, the
// function module's sound and the current round's answer time.
#include "stageclocks.h"

namespace qs {

class TDM;

CountdownSettings readCountdownSettings(const TDM &dm);
// The timer of function `functionName` for round `roundName`: a round
// without a row or with a `dtsj` that is no "mm:ss" time takes JS_JM_JSCZ.
TimerSettings readTimerSettings(const TDM &dm, const QString &functionName, const QString &roundName);

} // namespace qs
