/*
 * Builds the back office's score-display pass. It owns the sender and a ScoreDisplayUpdate bound
 * to it, set to EveryScore. Each request reads the model and the port afresh and starts the pass
 * on the stored database.
 */
#include "contestantscoredisplays.h"

namespace qs {

// m_update is built from *m_sender. This works only because m_sender is declared, and so
// initialised, before m_update.
PassContestantScoreDisplays::PassContestantScoreDisplays(std::unique_ptr<ScoreDisplaySender> sender, Dialogs &dialogs,
                                                         QSqlDatabase db, std::function<ScoreDisplayPort()> port, int gapMs)
    : m_sender(std::move(sender))
    , m_update(std::make_unique<ScoreDisplayUpdate>(*m_sender, dialogs, gapMs))
    , m_db(std::move(db))
    , m_port(std::move(port))
{
    m_update->setMode(ScoreDisplayUpdate::Mode::EveryScore);
}

// The pass goes first: it lets go of the sender's take-over handler.
PassContestantScoreDisplays::~PassContestantScoreDisplays() { m_update.reset(); }

void PassContestantScoreDisplays::sendEveryScore()
{
    // Without a port callable, the pass starts with a default-constructed ScoreDisplayPort.
    const ScoreDisplayPort p = m_port ? m_port() : ScoreDisplayPort();
    m_update->start(p.buzzerModel, p.port, m_db);
}

} // namespace qs
