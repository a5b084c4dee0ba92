#pragma once
namespace qs {

class StageTour;

// 40-judges-description … 46-judge-intro. Stops that score work inside a
// transaction rolled back afterwards: the contest is left as it was.
void addJudgingTourStops(StageTour &tour);

} // namespace qs
