#pragma once
// BuzzHardware on the question screen's links: score-display and reset
// frames on the serial port, number, accepted and rejected records through
// the keypad receiver. Either link may be missing or closed; a send on it
// then does nothing (a display frame reports false).
#include "quiz/logic/quizports.h"

#include <QPointer>

namespace qs {

class KeypadLink;
class SerialLink;

class LinkBuzzHardware : public BuzzHardware
{
public:
    LinkBuzzHardware(SerialLink *serial, KeypadLink *keypad);

    bool sendDisplayFrame(int unit, int value) override;
    void sendResetFrame(BuzzerResetFrame frame) override;
    void sendKeypadNumber(int unit, int value) override;
    void sendKeypadAccepted(int unit) override;
    void sendKeypadRejected(int unit) override;

private:
    bool serialOpen() const;
    bool keypadOpen() const;

    QPointer<SerialLink> m_serial;
    QPointer<KeypadLink> m_keypad;
};

} // namespace qs
