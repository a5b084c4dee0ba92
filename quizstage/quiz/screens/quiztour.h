#pragma once
// The quiz screens' stops on the tour: a round of the demo contest played
// on the tour's stage context, whose link factory gives stand-in links (the
// tour never opens a real port).
namespace qs {

class StageTour;

// 10-round-menu, 10-round-menu-scores, 11-question-board,
// 12-question-answer, 12-question-countdown, -open, -last-ten, -winner,
// -foul, -timeup, 13-question-presentation, 14-buzzer-console,
// 15-group-selection, 15-group-board, 16-quick-answer, 17-risk,
// 17-risk-question.
void addQuizTourStops(StageTour &tour);

} // namespace qs
