#pragma once
// The two stage clocks on a SecondStepper: the free countdown (TF_djs) and
// the configurable timer (TF_JSQ). Neither ever passes its end: a countdown
// stops at "00:00" or at its target and resumes only while it can still
// move; the timer restarts and resets with its overtime and warning cleared.
#include "core/clock/secondstepper.h"

#include <QObject>
#include <QString>

namespace qs {

class MonotonicClock;
class Sound;

// The hardware timer display (unit QDQ_JSPH); a failure is silent.
class TimerDisplay
{
public:
    virtual ~TimerDisplay() = default;
    virtual void showSeconds(int seconds) = 0;
};

// Plays a sound file only when it exists (a missing file is silence and
// does not cut off the stream playing).
bool playIfExists(Sound &sound, const QString &file);

struct CountdownSettings
{
    bool countUp = false;                     // JS_JM_JSFS "正计时"
    QString preset = QStringLiteral("00:30"); // JS_JM_JSCZ
    int warnSeconds = 10;                     // JS_JM_DJSTS
    QString warnSound;                        // JS_JM_DJSTSSY, also the end sound
};

class CountdownClock : public QObject
{
    Q_OBJECT
public:
    static inline const QString TimeUpText = QStringLiteral("时间到");
    static inline const QString InvalidTimeText = QStringLiteral("时间输入无效！");

    CountdownClock(MonotonicClock &clock, Sound &sound, TimerDisplay *display, const CountdownSettings &settings,
                   QObject *parent = nullptr);

    QString label() const { return m_timeUp ? TimeUpText : digits(); }
    bool isTimeUp() const { return m_timeUp; }
    bool isRunning() const { return m_stepper.isRunning(); }
    int seconds() const { return m_seconds; }
    int targetSeconds() const { return m_target; }
    // The last seconds before the end (JS_JM_DJSTS): the warning zone.
    bool isInLastSeconds() const;

    // Enter in the time box: "mm:ss" with minutes and seconds below 60 sets
    // the target; anything else leaves it and returns false.
    bool setTarget(const QString &text);
    void start(); // "开始"
    void pause(); // "暂停": off if running, on only if the clock can move
    void reset(); // "复位"
    // "=" / "-": moves a running clock by `deltaSeconds`, never past 00:00
    // nor, counting up, past the target.
    void adjust(int deltaSeconds);
    void poll() { m_stepper.poll(); }

signals:
    void changed(); // label, time-up or running state
    // The sound events of one tick (played when their files exist).
    void ticked(bool warned, bool ended);

private:
    void step();
    bool canMove() const;
    void finish();
    QString digits() const;

    SecondStepper m_stepper;
    Sound &m_sound;
    TimerDisplay *m_display;
    CountdownSettings m_settings;
    int m_target = 30;
    int m_seconds = 30;
    bool m_timeUp = false;
};

struct TimerSettings
{
    bool countUp = false;
    int roundSeconds = 30; // the round's dtsj, else JS_JM_JSCZ
    int warnSeconds = 10;  // JS_JM_DJSTS
    QString warnSound;     // the module's BJY
    QString timeUpSound;   // "Res\SOUND\时间到提示.WAV"
    QString alarmSound;    // "Res\SOUND\报警提示.WAV"
};

// The round's answer time as seconds: `dtsj`, else the preset, else 30.
int timerRoundSeconds(const QString &dtsj, const QString &preset);

class StageTimer : public QObject
{
    Q_OBJECT
public:
    StageTimer(MonotonicClock &clock, Sound &sound, const TimerSettings &settings, QObject *parent = nullptr);

    QString label() const;
    bool isRunning() const { return m_stepper.isRunning(); }
    bool isOvertime() const { return m_overtime; }
    // Where the clock stands: before the warning, in the last seconds
    // (JS_JM_DJSTS), or at or past its time (overtime, or counting up at
    // the round's time).
    enum class Phase { Running, LastSeconds, TimeUp };
    Phase phase() const;

    void restart(); // Label1
    void toggle();  // Label2 and the clock labels
    void reset();   // Label3
    void poll() { m_stepper.poll(); }

signals:
    void changed();
    // The sound events of one tick (played when their files exist).
    void ticked(bool warned, bool timeUp, bool alarm);

private:
    void step();
    void startValue();

    SecondStepper m_stepper;
    Sound &m_sound;
    TimerSettings m_settings;
    int m_seconds = 0; // counting up or down; the overtime when over
    bool m_overtime = false;
    bool m_warned = false;
};

} // namespace qs
