#pragma once
// The data module's shared state that the question screen's parts read and
// write together: CurrentRound, BuzzPhase and AllAnswer. The content flow
// writes them too, so the logic holds references, never copies. QuizStore
// owns a set for tests and for use without a data module.
#include "core/records.h"

namespace qs {

class TDM;

struct QuizStateRef
{
    stred *round = nullptr;   // CurrentRound
    int *buzzPhase = nullptr; // BuzzPhase
    int *allAnswer = nullptr; // AllAnswer
};

// The data module's fields (the data module outlives every screen).
QuizStateRef quizStateOf(TDM &dm);

struct QuizStore
{
    stred round;
    int buzzPhase = 0;
    int allAnswer = 0;
    QuizStateRef ref() { return {&round, &buzzPhase, &allAnswer}; }
};

} // namespace qs
