/*
 * Turns score totals into handset sends. Each public send method chooses the serial-frame path,
 * the keypad path or both from the current settings. It then queues steps and pauses on one
 * HandsetSendQueue, so sends run in the order requested. keypadConfirmed, fed from keypad records,
 * fills the confirmation fields that a later check step reads after its pause. Until setSettings
 * is called, the default BuzzSettings decide the paths.
 */
#include "handsetsender.h"

#include "core/clock/scheduler.h"

#include "core/dialogs.h"
#include "core/numbers.h"

#include <cmath>

namespace qs {

HandsetSender::HandsetSender(Scheduler &scheduler, BuzzHardware &hardware, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_hardware(hardware)
    , m_dialogs(dialogs)
    , m_queue(scheduler)
{
    // Forwards the queue's idle changes unchanged.
    connect(&m_queue, &HandsetSendQueue::idleChanged, this, &HandsetSender::idleChanged);
}

HandsetSender::~HandsetSender() = default;

void HandsetSender::sendPanelScore(const GroupEntry &group, double total, Confirmation confirmation)
{
    const int value = handsetValue(total);
    // The two checks are independent, so one call can queue both a serial and a keypad send.
    if (m_settings.ktb50Family())
        serialSend(group, value);
    if (m_settings.isKtb35())
        keypadSend(group, value, confirmation);
}

void HandsetSender::sendChangedScore(const GroupEntry &group, double total)
{
    const int value = handsetValue(total);
    if (m_settings.ktb50Family())
        serialSend(group, value);
    if (m_settings.isKtb35())
        keypadSend(group, value, Confirmation::Check);
}

void HandsetSender::sendConsoleScore(const GroupEntry &group, double total)
{
    const int value = handsetValue(total);
    if (m_settings.ktb50Family())
        serialSend(group, value);
    if (m_settings.isKtb35())
        keypadSend(group, value, Confirmation::Check);
}

void HandsetSender::serialSend(const GroupEntry &group, int value)
{
    // The display's pause comes before its frame.
    m_queue.pause(SendPauseMs);
    m_queue.step([this, group, value] {
        // The handset ID is checked when the step runs; a missing ID and a failed write both show
        // the no-device message.
        if (!group.handsetId || !m_hardware.sendDisplayFrame(*group.handsetId, value))
            m_dialogs.notify(noDeviceMessage());
    });
}

void HandsetSender::keypadSend(const GroupEntry &group, int value, Confirmation confirmation)
{
    if (!group.handsetId) {
        // The notice goes through the queue so it appears in order with earlier sends.
        m_queue.step([this] { m_dialogs.notify(noDeviceMessage()); });
        return;
    }
    const int id = *group.handsetId;
    m_queue.step([this, id, value] {
        // Clearing just before the number goes out means the later check only sees a confirmation
        // that arrived during this send's pause.
        m_confirmedUnit.clear();
        m_confirmedValue.clear();
        m_hardware.sendKeypadNumber(id, value);
    });
    m_queue.pause(SendPauseMs);
    m_queue.step([this, id, confirmation] {
        // Silent skips only the warning; the pause is still queued.
        if (confirmation == Confirmation::Check && (m_confirmedUnit.isEmpty() || m_confirmedValue.isEmpty()))
            m_dialogs.notify(keypadFailedMessage(id));
    });
}

void HandsetSender::keypadConfirmed(int unit, double value)
{
    m_confirmedUnit = QString::number(unit);
    // Kept with one decimal, so a value of 15 is stored as "15.0".
    m_confirmedValue = QString::number(value, 'f', 1);
}

} // namespace qs
