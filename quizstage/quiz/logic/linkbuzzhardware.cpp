/*
 * Adapts BuzzHardware calls to a HandsetHub, building each frame or record and writing it through
 * the hub. Because the hub is held by a QPointer, sends after the hub is destroyed do nothing.
 */
#include "linkbuzzhardware.h"

#include "input/handsethub.h"
#include "input/keypadrecords.h"
#include "input/serialframes.h"

namespace qs {

LinkBuzzHardware::LinkBuzzHardware(HandsetHub *hub)
    : m_hub(hub)
{
}

bool LinkBuzzHardware::sendDisplayFrame(int unit, int value)
{
    // Returns false both when there is no hub and when the hub's write reports failure.
    return m_hub && m_hub->writeFrame(scoreDisplayFrame(unit, value));
}

void LinkBuzzHardware::sendResetFrame(BuzzerResetFrame frame)
{
    // The reset frame is chosen by type: Ktb40 gets its own frame, and any other value gets the
    // KTB-50 frame.
    if (m_hub)
        m_hub->writeFrame(frame == BuzzerResetFrame::Ktb40 ? ktb40ResetFrame() : ktb50ResetFrame());
}

void LinkBuzzHardware::sendKeypadNumber(int unit, int value)
{
    if (m_hub)
        m_hub->sendRecord(keypadNumberRecord(unit, value));
}

void LinkBuzzHardware::sendKeypadAccepted(int unit)
{
    if (m_hub)
        m_hub->sendRecord(keypadAcceptRecord(unit));
}

void LinkBuzzHardware::sendKeypadRejected(int unit)
{
    if (m_hub)
        m_hub->sendRecord(keypadRejectRecord(unit));
}

} // namespace qs
