/*
 * Sends the configured buzzer model's reset frame on activation and, for KTB-40 only, again every
 * RepeatTicks ticks of a one-second QTimer. setSettings must come before activated or
 * startTicking, since both read the model from the settings.
 */
#include "buzzerreset.h"

#include "quizports.h"

namespace qs {

BuzzerReset::BuzzerReset(BuzzHardware &hardware, QObject *parent)
    : QObject(parent)
    , m_hardware(hardware)
{
    m_ticker.setInterval(1000);
    connect(&m_ticker, &QTimer::timeout, this, &BuzzerReset::secondTick);
}

void BuzzerReset::sendReset()
{
    if (m_settings.isKtb40())
        m_hardware.sendResetFrame(BuzzerResetFrame::Ktb40);
    else if (m_settings.isKtb50())
        m_hardware.sendResetFrame(BuzzerResetFrame::Ktb50);
}

void BuzzerReset::activated() { sendReset(); }

void BuzzerReset::secondTick()
{
    if (!m_settings.isKtb40())
        return;
    // The counter is pre-incremented, so with 11 the frame goes out on the eleventh tick and
    // counting restarts from zero.
    if (++m_ticks < RepeatTicks)
        return;
    m_ticks = 0;
    sendReset();
}

void BuzzerReset::startTicking()
{
    m_ticks = 0;
    if (m_settings.isKtb40())
        m_ticker.start();
}

void BuzzerReset::stopTicking() { m_ticker.stop(); }

} // namespace qs
