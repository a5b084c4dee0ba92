#pragma once
// The stage clocks' stops on the tour: 20-countdown (the preset, ready),
// 20-countdown-timeup ("时间到" after a run on a manual clock) and 21-timer
// (the shipped timer function, a few seconds in).
namespace qs {

class StageTour;

void addTimingTourStops(StageTour &tour);

} // namespace qs
