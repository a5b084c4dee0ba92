#pragma once
// The performance timer of the scoring round on the stage's one-second step:
// counting up from "00:00" to the round time (JS_JM_JSFS "正计时") or down
// from it. While the time left is at or below the warning time the warning
// sound plays every second; at the end the timer stops, the time-up sound
// plays (counting up, the alarm right after it) and the label reads
// "时间到": no more keypad scores are taken.
#include "core/clock/secondstepper.h"

#include <QObject>
#include <QString>

namespace qs {

class MonotonicClock;
class Sound;

struct JudgingTimerSettings
{
    bool countUp = true;
    int roundSeconds = 0; // the round's dtsj
    int warnSeconds = 10; // JS_JM_DJSTS
    QString warnSound;    // JS_JM_DJSTSSY
    QString timeUpSound;  // QDQ_DTSJDSY
    QString alarmSound;   // "Res\SOUND\报警提示.WAV"
};

class JudgingTimer : public QObject
{
    Q_OBJECT
public:
    static inline const QString TimeUpText = QStringLiteral("时间到");

    JudgingTimer(MonotonicClock &clock, Sound &sound, const JudgingTimerSettings &settings, QObject *parent = nullptr);

    void setSettings(const JudgingTimerSettings &settings);
    QString label() const;
    bool isRunning() const { return m_stepper.isRunning(); }
    bool isTimeUp() const { return m_timeUp; }
    // Running within the warning time.
    bool isWarning() const;

    // "计时": starts afresh when stopped, stops when running.
    void toggle();
    void stop();
    // "复位": stopped, back to its start.
    void reset();
    void poll() { m_stepper.poll(); }

signals:
    void changed();
    void ticked(bool warned, bool timeUp);
    void timeUp();

private:
    void step();
    int startSeconds() const { return m_settings.countUp ? 0 : m_settings.roundSeconds; }

    SecondStepper m_stepper;
    Sound &m_sound;
    JudgingTimerSettings m_settings;
    int m_seconds = 0;
    bool m_timeUp = false;
};

} // namespace qs
