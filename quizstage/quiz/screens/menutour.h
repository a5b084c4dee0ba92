#pragma once
// Tour stops of the buzzer console in its states and of an all-answer
// question judged, on the tour's stand-in links.
namespace qs {

class StageTour;

// 14-buzzer-console-running, 14-buzzer-console-winner, 15-all-answer.
void addConsoleTourStops(StageTour &tour);

} // namespace qs
