#pragma once
// Reset frames to the wired buzzers: the model's frame each time the
// question screen is activated, and with "KTB-40型抢答器" again every 11
// seconds (a one-second timer that counts to 11).
#include "buzzsettings.h"

#include <QObject>
#include <QTimer>

namespace qs {

class BuzzHardware;

class BuzzerReset : public QObject
{
    Q_OBJECT
public:
    static constexpr int RepeatTicks = 11;

    explicit BuzzerReset(BuzzHardware &hardware, QObject *parent = nullptr);
    void setSettings(const BuzzSettings &settings) { m_settings = settings; }

    // FormActivate: the reset frame of "KTB-40型抢答器" or "KTB-50型抢答器"
    // (nothing for other models).
    void activated();
    // One tick of the one-second timer.
    void secondTick();
    // Runs the one-second timer (only "KTB-40型抢答器" needs it).
    void startTicking();
    void stopTicking();

private:
    void sendReset();

    BuzzHardware &m_hardware;
    BuzzSettings m_settings;
    QTimer m_ticker;
    int m_ticks = 0;
};

} // namespace qs
