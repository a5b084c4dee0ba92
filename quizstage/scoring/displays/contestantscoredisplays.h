#pragma once
// What the back office's contestant page asks of the score displays: every
// contestant's score, after a contestant is added or modified and after
// "成绩复位". The page holds only the small interface (tests record the
// requests); the program's is a pass of its own on the configured port,
// claimed for the back office.
#include "scoredisplay.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace qs {

class ContestantScoreDisplays
{
public:
    virtual ~ContestantScoreDisplays() = default;
    // Starts sending every contestant's score; returns at once.
    virtual void sendEveryScore() = 0;
};

// The buzzer model and the port, as the hardware page sets them.
struct ScoreDisplayPort
{
    QString buzzerModel; // QDQ_XH
    QString port;        // QDQ_COM
};

// Every score through an EveryScore pass on `sender`; the model and the port
// are read at each request (a change on the hardware page counts at once).
class PassContestantScoreDisplays : public ContestantScoreDisplays
{
public:
    PassContestantScoreDisplays(std::unique_ptr<ScoreDisplaySender> sender, Dialogs &dialogs, QSqlDatabase db,
                                std::function<ScoreDisplayPort()> port, int gapMs = ScoreDisplayUpdate::kGapMs);
    ~PassContestantScoreDisplays() override;

    void sendEveryScore() override;
    ScoreDisplayUpdate &update() { return *m_update; }

private:
    std::unique_ptr<ScoreDisplaySender> m_sender;
    std::unique_ptr<ScoreDisplayUpdate> m_update;
    QSqlDatabase m_db;
    std::function<ScoreDisplayPort()> m_port;
};

} // namespace qs
