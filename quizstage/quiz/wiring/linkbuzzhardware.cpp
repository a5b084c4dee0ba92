/*
 * Sends buzzer output through the serial and keypad links it holds. Each send first checks that
 * its link exists and is open.
 */
#include "linkbuzzhardware.h"

#include "input/keypadlink.h"
#include "input/keypadrecords.h"
#include "input/serialframes.h"
#include "input/seriallink.h"

namespace qs {

LinkBuzzHardware::LinkBuzzHardware(SerialLink *serial, KeypadLink *keypad)
    : m_serial(serial)
    , m_keypad(keypad)
{
}

bool LinkBuzzHardware::serialOpen() const
{
    // QPointer becomes null when the link object is destroyed, so a deleted link reads as closed.
    return m_serial && m_serial->isOpen();
}

bool LinkBuzzHardware::keypadOpen() const
{
    return m_keypad && m_keypad->isOpen();
}

bool LinkBuzzHardware::sendDisplayFrame(int unit, int value)
{
    // Returns false when the port is closed or the write reports failure.
    return serialOpen() && m_serial->write(scoreDisplayFrame(unit, value));
}

void LinkBuzzHardware::sendResetFrame(BuzzerResetFrame frame)
{
    if (serialOpen())
        m_serial->write(frame == BuzzerResetFrame::Ktb40 ? ktb40ResetFrame() : ktb50ResetFrame());
}

void LinkBuzzHardware::sendKeypadNumber(int unit, int value)
{
    if (keypadOpen())
        m_keypad->send(keypadNumberRecord(unit, value));
}

void LinkBuzzHardware::sendKeypadAccepted(int unit)
{
    if (keypadOpen())
        m_keypad->send(keypadAcceptRecord(unit));
}

void LinkBuzzHardware::sendKeypadRejected(int unit)
{
    if (keypadOpen())
        m_keypad->send(keypadRejectRecord(unit));
}

} // namespace qs
