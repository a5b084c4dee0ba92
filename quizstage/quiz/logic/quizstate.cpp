/*
 * Points the shared quiz state at the data module's fields.
 */
#include "quizstate.h"

#include "core/datamodule.h"

namespace qs {

QuizStateRef quizStateOf(TDM &dm) { return {&dm.CurrentRound, &dm.BuzzPhase, &dm.AllAnswer}; }

} // namespace qs
