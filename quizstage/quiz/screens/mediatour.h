#pragma once
// Tour stops of the question screen's media and of what only the operator
// sees: the demo's picture question on the stage, a question whose picture
// is missing (nothing for the hall, the notice in the command band), and the
// F1 sheet with the press order of a buzz.
namespace qs {

class StageTour;

// 15-question-picture, 15-question-missing-picture, 15-question-operator-sheet.
void addMediaTourStops(StageTour &tour);

} // namespace qs
