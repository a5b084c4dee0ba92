/*
 * Keeps the question timer's label and panel visibility, and mirrors the label's value to the
 * hardware display. A SecondStepper drives the timing, and its step and running signals are
 * re-emitted unchanged. Every label change is emitted first. If the label then reads as a number,
 * it goes to the configured unit as a display frame, and optionally also as a keypad number.
 */
#include "questiontimer.h"

#include "core/clock/clocktext.h"
#include "quizports.h"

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
    // Prompt breaks out of the switch to this shared return, which also catches values outside the
    // enum.
    return TimerLabelStyle::Prompt;
}

QuestionTimer::QuestionTimer(MonotonicClock &clock, BuzzHardware &hardware, QObject *parent)
    : QObject(parent)
    , m_stepper(clock)
    , m_hardware(hardware)
{
    connect(&m_stepper, &SecondStepper::stepDue, this, &QuestionTimer::stepDue);
    connect(&m_stepper, &SecondStepper::runningChanged, this, &QuestionTimer::runningChanged);
}

void QuestionTimer::setDisplay(int unit, bool keypadNumbers)
{
    m_displayUnit = unit;
    m_keypadNumbers = keypadNumbers;
}

void QuestionTimer::showLabel(const QString &text, TimerLabelKind kind)
{
    m_label = {text, kind};
    emit labelChanged(m_label);
    // Showing a label always makes the panel visible, whereas setLabelText leaves visibility as it
    // is.
    setPanelVisible(true);
    sendToDisplay();
}

void QuestionTimer::setLabelText(const QString &text)
{
    m_label.text = text;
    emit labelChanged(m_label);
    sendToDisplay();
}

std::optional<int> QuestionTimer::labelSeconds() const { return clockSeconds(m_label.text); }

void QuestionTimer::setPanelVisible(bool visible)
{
    // The signal is emitted only when visibility really changes.
    if (m_panelVisible == visible)
        return;
    m_panelVisible = visible;
    emit panelVisibleChanged(visible);
}

void QuestionTimer::sendToDisplay()
{
    std::optional<int> value;
    // Time labels parse as clock text into seconds. ReadyCount and Contestant labels parse as
    // plain integers, so " 7 " sends 7. Prompt labels are never sent.
    if (m_label.kind == TimerLabelKind::Time) {
        value = labelSeconds();
    } else if (m_label.kind != TimerLabelKind::Prompt) {
        bool ok = false;
        const int n = m_label.text.trimmed().toInt(&ok);
        if (ok)
            value = n;
    }
    // A label that does not parse sends nothing to either the display or the keypads.
    if (!value)
        return;
    m_hardware.sendDisplayFrame(m_displayUnit, *value);
    if (m_keypadNumbers)
        m_hardware.sendKeypadNumber(m_displayUnit, *value);
}

} // namespace qs
