#pragma once
// Feeds a ballot box from a screen's handset hub: every keypad answer
// ('#' '5', the keys pressed as text) becomes a ballot under the box's
// rules. Changes are announced once per event-loop turn, however many
// ballots arrived in it, so a storm of keypads costs one repaint.
#include "ballotbox.h"

#include "input/handsetevent.h"

#include <QObject>

namespace qs {

class HandsetHub;

class BallotCollector : public QObject
{
    Q_OBJECT
public:
    explicit BallotCollector(BallotBox &box, QObject *parent = nullptr);

    // Listens to the hub's events (until the hub or the collector goes).
    void attach(HandsetHub &hub);
    // One event from the handsets; anything but a keypad answer is ignored.
    void take(const qs::HandsetEvent &event);

    // Ballots taken since the box was last cleared by this collector's owner
    // (receipts other than Ignored).
    int taken() const { return m_taken; }
    void resetTaken() { m_taken = 0; }

signals:
    // A ballot was taken (not ignored), right away.
    void ballotTaken(int keypad, const QString &ballot, bool counted);
    // Once per event-loop turn after ballots were taken; `counted` when the
    // tally may have changed.
    void changed(bool counted);

private:
    void queueChanged(bool counted);

    BallotBox &m_box;
    int m_taken = 0;
    bool m_queued = false;
    bool m_counted = false;
};

} // namespace qs
