#pragma once
// The score sheet and the group list of the contest database, as the
// question screen's logic asks for them.
#include "quiz/logic/quizports.h"

#include <QSqlDatabase>

namespace qs {

class ScoreBook;

// ScoreRecorder on the score routines (AddRoundScore, GetGroupScore).
class BookScoreRecorder : public ScoreRecorder
{
public:
    explicit BookScoreRecorder(ScoreBook &book) : m_book(book) {}

    bool addRoundScore(int group, const QString &roundName, int category, bool averaged, bool subtract,
                       double amount) override;
    double groupScore(int group) const override;
    QString failureCause() const override;

private:
    ScoreBook &m_book;
};

// GroupDirectory on table groupname (groupno, ID). Read on every call: the
// back office may renumber groups between two questions.
class SqlGroupDirectory : public GroupDirectory
{
public:
    explicit SqlGroupDirectory(QSqlDatabase db) : m_db(std::move(db)) {}

    QList<GroupEntry> groups() const override;
    std::optional<GroupEntry> groupOfHandset(int handsetId) const override;
    std::optional<GroupEntry> group(int group) const override;

private:
    QSqlDatabase m_db;
};

} // namespace qs
