/*
 * Passes each ScoreRecorder call straight to the referenced ScoreBook's score routines, adding no
 * logic of its own.
 */
#include "contestports.h"

#include "scoring/scorebook.h"

namespace qs {

bool BookScoreRecorder::addRoundScore(int group, const QString &roundName, int category, bool subtract, double amount)
{
    return m_book.AddRoundScore(group, roundName, category, subtract, amount);
}

double BookScoreRecorder::groupScore(int group) const { return m_book.GetGroupScore(group); }

QString BookScoreRecorder::failureCause() const { return m_book.lastCauseText(); }

} // namespace qs
