#pragma once
// One all-or-nothing change of the score sheet: the stage's write transaction
// (core/writetransaction.h: BEGIN IMMEDIATE, a savepoint inside a caller's
// transaction, rolled back unless committed) with the score's own wait and
// the score's words for a failure.
//
// A write lock held by another program is waited for at most
// kScoreBusyTimeoutMs: the change then fails as "busy" and the stage goes on
// instead of hanging for the connection's longer timeout.
#include "scorefailure.h"

#include "core/writetransaction.h"

namespace qs {

constexpr int kScoreBusyTimeoutMs = 300;

class ScoreTransaction : public WriteTransaction
{
public:
    explicit ScoreTransaction(QSqlDatabase db)
        : WriteTransaction(db, kScoreBusyTimeoutMs)
    {
    }
    // The cause of the last failure (busy, read-only ...).
    ScoreFailureCause cause() const { return scoreFailureCauseOf(failure()); }
};

} // namespace qs
