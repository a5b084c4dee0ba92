#include "handsetsender.h"

#include "core/clock/scheduler.h"

#include "core/dialogs.h"

#include <cmath>

namespace qs {

int handsetValue(double score)
{
    if (!std::isfinite(score))
        return 0;
    return int(std::lround(score));
}

HandsetSender::HandsetSender(Scheduler &scheduler, BuzzHardware &hardware, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_hardware(hardware)
    , m_dialogs(dialogs)
{
}

HandsetSender::~HandsetSender()
{
    ++*m_generation;
}

void HandsetSender::sendPanelScore(const GroupEntry &group, double total, Confirmation confirmation)
{
    const int value = handsetValue(total);
    if (m_settings.ktb50Family())
        post(SendPauseMs, [this, group, value] { serialSend(group, value); });
    if (m_settings.isKtb35())
        keypadSend(group, value, confirmation);
}

void HandsetSender::sendChangedScore(const GroupEntry &group, double total)
{
    const int value = handsetValue(total);
    if (m_settings.isKtb50())
        post(SendPauseMs, [this, group, value] { serialSend(group, value); });
    if (m_settings.isKtb35())
        keypadSend(group, value, Confirmation::Check);
}

void HandsetSender::sendConsoleScore(const GroupEntry &group, double total)
{
    const int value = handsetValue(total);
    if (m_settings.ktb50Family())
        post(SendPauseMs, [this, group, value] { serialSend(group, value); });
    if (m_settings.isKtb35())
        keypadSend(group, value, Confirmation::Check);
}

void HandsetSender::serialSend(const GroupEntry &group, int value)
{
    if (!group.handsetId || !m_hardware.sendDisplayFrame(*group.handsetId, value))
        m_dialogs.information(noDeviceMessage());
}

void HandsetSender::keypadSend(const GroupEntry &group, int value, Confirmation confirmation)
{
    if (!group.handsetId) {
        post(0, [this] { m_dialogs.information(noDeviceMessage()); });
        return;
    }
    const int id = *group.handsetId;
    post(0, [this, id, value] {
        m_confirmedUnit.clear();
        m_confirmedValue.clear();
        m_hardware.sendKeypadNumber(id, value);
    });
    post(SendPauseMs, [this, id, confirmation] {
        if (confirmation == Confirmation::Check && (m_confirmedUnit.isEmpty() || m_confirmedValue.isEmpty()))
            m_dialogs.warning(keypadFailedMessage(id));
    });
}

void HandsetSender::keypadConfirmed(int unit, double value)
{
    m_confirmedUnit = QString::number(unit);
    m_confirmedValue = QString::number(value, 'f', 1);
}

void HandsetSender::post(int delayMs, std::function<void()> action)
{
    const bool wasIdle = idle();
    m_steps.push_back({delayMs, std::move(action)});
    if (wasIdle)
        emit idleChanged(false);
    pump();
}

void HandsetSender::pump()
{
    // Steps run one at a time: a step posted while another runs or waits
    // joins the queue behind it.
    while (!m_running && !m_waiting && !m_steps.empty()) {
        if (m_steps.front().delayMs > 0) {
            m_waiting = true;
            const std::weak_ptr<int> alive = m_generation;
            const int generation = *m_generation;
            m_scheduler.callAfter(m_steps.front().delayMs, [this, alive, generation] {
                const auto g = alive.lock();
                if (!g || *g != generation)
                    return;
                m_waiting = false;
                m_steps.front().delayMs = 0;
                pump();
            });
            return;
        }
        runFront();
    }
    if (idle())
        emit idleChanged(true);
}

void HandsetSender::runFront()
{
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    m_running = true;
    // The action may show a modal message; the queue holds still meanwhile.
    step.action();
    m_running = false;
}

void HandsetSender::cancel()
{
    ++*m_generation;
    const bool wasIdle = idle();
    m_steps.clear();
    m_waiting = false;
    if (!wasIdle && !m_running)
        emit idleChanged(true);
}

} // namespace qs
