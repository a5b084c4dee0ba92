#pragma once
// The score sheet and the group list of the contest database, as the
// question screen's logic asks for them.
#include "input/contestantlookup.h"
#include "quiz/logic/quizports.h"

#include <QSqlDatabase>

namespace qs {

class ScoreBook;

// ScoreRecorder on the score routines (AddRoundScore, GetGroupScore).
class BookScoreRecorder : public ScoreRecorder
{
public:
    explicit BookScoreRecorder(ScoreBook &book)
        : m_book(book)
    {
    }

    bool addRoundScore(int group, const QString &roundName, int category, bool subtract, double amount) override;
    double groupScore(int group) const override;
    QString failureCause() const override;

private:
    ScoreBook &m_book;
};

// SqlGroupDirectory (the group list on table groupname) is in
// input/contestantlookup.h.

} // namespace qs
