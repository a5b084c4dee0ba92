#pragma once
// The question screen's one-second timer and its label (Timer3 with
// Lbl_PPTQDH / Label1), with the hardware timer display that mirrors the
// label.
//
// The timer counts with a SecondStepper on a monotonic clock: a late wake-up
// neither drifts nor skips a second; the steps it missed still run, with
// their warnings and time-up.
#include "core/clock/secondstepper.h"

#include <QObject>
#include <QString>
#include <optional>

namespace qs {

class BuzzHardware;
class MonotonicClock;

// What the label holds, which decides its style and where the buzzer
// console shows it (the countdown and contestant numbers go to its number
// label, times and prompts to its timer).
enum class TimerLabelKind {
    ReadyCount, // "3", "2", "1" of the ready phase
    Time,       // "mm:ss"
    Contestant, // the buzzing or fouling contestant, "05"
    Prompt,     // "时间到"
};
// Styles of settings section HJ_JM: number (HJ_JM_ST_QD_SZIE/_COLOR), time
// (HJ_JM_ST_JS_SIZE/_COLOR), prompt (HJ_JM_ST_TS_SIZE/_COLOR).
enum class TimerLabelStyle { Number, Time, Prompt };
TimerLabelStyle styleOf(TimerLabelKind kind);

struct TimerLabel
{
    QString text;
    TimerLabelKind kind = TimerLabelKind::Time;
    TimerLabelStyle style() const { return styleOf(kind); }
    bool operator==(const TimerLabel &) const = default;
};

class QuestionTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int StepMs = SecondStepper::StepMs;
    static constexpr int MaxCatchUpSteps = SecondStepper::MaxCatchUpSteps;

    QuestionTimer(MonotonicClock &clock, BuzzHardware &hardware, QObject *parent = nullptr);

    // Unit QDQ_JSPH of the timer display; with `keypadNumbers` (model
    // "KTB-35型抢答器") every value also goes out as the keypad number command.
    void setDisplay(int unit, bool keypadNumbers);

    // Timer3.Enabled.
    void start() { m_stepper.start(); }
    void stop() { m_stepper.stop(); }
    void toggle() { m_stepper.toggle(); }
    bool isRunning() const { return m_stepper.isRunning(); }
    // Delivers every step due by now (tests call it after moving a ManualClock).
    void poll() { m_stepper.poll(); }

    // A styled label: applies the kind's style, which also shows the timer
    // panel, and sends the value to the timer display.
    void showLabel(const QString &text, TimerLabelKind kind);
    // A tick's label change: the text only (same kind, panel as it is), sent
    // to the timer display.
    void setLabelText(const QString &text);
    const TimerLabel &label() const { return m_label; }
    std::optional<int> labelSeconds() const;

    bool panelVisible() const { return m_panelVisible; }
    void setPanelVisible(bool visible);

signals:
    // One whole second has passed while running. The receiver acts on it
    // synchronously; stopping the timer there ends the catch-up.
    void stepDue();
    void labelChanged(const qs::TimerLabel &label);
    void panelVisibleChanged(bool visible);
    void runningChanged(bool running);

private:
    void sendToDisplay();

    SecondStepper m_stepper;
    BuzzHardware &m_hardware;
    int m_displayUnit = 4;
    bool m_keypadNumbers = false;
    TimerLabel m_label;
    bool m_panelVisible = false;
};

} // namespace qs
