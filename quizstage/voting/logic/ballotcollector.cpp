/*
 * Filters hub events down to keypad answers and hands them to the shared BallotBox. Each ballot
 * the box does not ignore is counted, announced at once by ballotTaken, and folded into a single
 * queued changed signal per event-loop turn.
 */
#include "ballotcollector.h"

#include "input/handsethub.h"

namespace qs {

BallotCollector::BallotCollector(BallotBox &box, QObject *parent)
    : QObject(parent)
    , m_box(box)
{
}

void BallotCollector::attach(HandsetHub &hub) { connect(&hub, &HandsetHub::handsetEvent, this, &BallotCollector::take); }

void BallotCollector::take(const HandsetEvent &event)
{
    if (event.kind != HandsetEvent::Kind::Answer || event.source != HandsetEvent::Source::Keypad)
        return;
    const BallotBox::Receipt r = m_box.receive(event.handset, event.text);
    if (r == BallotBox::Receipt::Ignored)
        return;
    ++m_taken;
    const bool counted = r == BallotBox::Receipt::Counted;
    emit ballotTaken(event.handset, event.text, counted);
    queueChanged(counted);
}

void BallotCollector::queueChanged(bool counted)
{
    // The flag is ORed, so one Counted ballot anywhere in the turn makes the coalesced signal
    // report true. std::exchange hands the flag over and resets it for the next turn.
    m_counted = m_counted || counted;
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queued = false;
            emit changed(std::exchange(m_counted, false));
        },
        Qt::QueuedConnection);
}

} // namespace qs
