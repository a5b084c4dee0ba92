#include "questiontimer.h"

#include "clocktext.h"
#include "monotonicclock.h"
#include "quizports.h"

#include <algorithm>

namespace qs {

TimerLabelStyle styleOf(TimerLabelKind kind)
{
    switch (kind) {
    case TimerLabelKind::ReadyCount:
    case TimerLabelKind::Contestant:
        return TimerLabelStyle::Number;
    case TimerLabelKind::Time:
        return TimerLabelStyle::Time;
    case TimerLabelKind::Prompt:
        break;
    }
    return TimerLabelStyle::Prompt;
}

QuestionTimer::QuestionTimer(MonotonicClock &clock, BuzzHardware &hardware, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_hardware(hardware)
{
    m_wakeUp.setSingleShot(true);
    m_wakeUp.setTimerType(Qt::PreciseTimer);
    connect(&m_wakeUp, &QTimer::timeout, this, &QuestionTimer::poll);
}

void QuestionTimer::setDisplay(int unit, bool keypadNumbers)
{
    m_displayUnit = unit;
    m_keypadNumbers = keypadNumbers;
}

void QuestionTimer::start()
{
    m_startMs = m_clock.nowMs();
    m_stepsDone = 0;
    ++m_run;
    const bool changed = !m_running;
    m_running = true;
    armWakeUp();
    if (changed)
        emit runningChanged(true);
}

void QuestionTimer::stop()
{
    m_wakeUp.stop();
    if (!m_running)
        return;
    ++m_run;
    m_running = false;
    emit runningChanged(false);
}

void QuestionTimer::toggle()
{
    if (m_running)
        stop();
    else
        start();
}

void QuestionTimer::poll()
{
    if (!m_running || m_polling)
        return;
    m_polling = true;
    const qint64 due = (m_clock.nowMs() - m_startMs) / StepMs;
    if (due - m_stepsDone > MaxCatchUpSteps)
        m_stepsDone = due - MaxCatchUpSteps;
    // A step may stop the timer, or stop and start it again (which resets the
    // grid): either way the steps of the old run end here.
    const quint64 run = m_run;
    while (m_run == run && m_stepsDone < due) {
        ++m_stepsDone;
        emit stepDue();
    }
    m_polling = false;
    if (m_running)
        armWakeUp();
}

void QuestionTimer::armWakeUp()
{
    const qint64 nextDue = m_startMs + (m_stepsDone + 1) * StepMs;
    m_wakeUp.start(int(std::clamp<qint64>(nextDue - m_clock.nowMs(), 0, StepMs)));
}

void QuestionTimer::showLabel(const QString &text, TimerLabelKind kind)
{
    m_label = {text, kind};
    emit labelChanged(m_label);
    setPanelVisible(true);
    sendToDisplay();
}

void QuestionTimer::setLabelText(const QString &text)
{
    m_label.text = text;
    emit labelChanged(m_label);
    sendToDisplay();
}

std::optional<int> QuestionTimer::labelSeconds() const
{
    return clockSeconds(m_label.text);
}

void QuestionTimer::setPanelVisible(bool visible)
{
    if (m_panelVisible == visible)
        return;
    m_panelVisible = visible;
    emit panelVisibleChanged(visible);
}

void QuestionTimer::sendToDisplay()
{
    std::optional<int> value;
    if (m_label.kind == TimerLabelKind::Time) {
        value = labelSeconds();
    } else if (m_label.kind != TimerLabelKind::Prompt) {
        bool ok = false;
        const int n = m_label.text.trimmed().toInt(&ok);
        if (ok)
            value = n;
    }
    if (!value)
        return;
    m_hardware.sendDisplayFrame(m_displayUnit, *value);
    if (m_keypadNumbers)
        m_hardware.sendKeypadNumber(m_displayUnit, *value);
}

} // namespace qs
