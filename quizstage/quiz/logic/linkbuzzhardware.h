#pragma once
// BuzzHardware on the question screen's handset hub: score-display and
// reset frames on the serial port, number, accepted and rejected records
// through the keypad receiver. Either link may be missing, closed or taken
// over; a send on it then does nothing (a display frame reports false).
#include "quiz/logic/quizports.h"

#include <QPointer>

namespace qs {

class HandsetHub;

class LinkBuzzHardware : public BuzzHardware
{
public:
    explicit LinkBuzzHardware(HandsetHub *hub);

    bool sendDisplayFrame(int unit, int value) override;
    void sendResetFrame(BuzzerResetFrame frame) override;
    void sendKeypadNumber(int unit, int value) override;
    void sendKeypadAccepted(int unit) override;
    void sendKeypadRejected(int unit) override;

private:
    QPointer<HandsetHub> m_hub;
};

} // namespace qs
