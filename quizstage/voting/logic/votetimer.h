#pragma once
// The voting round's clock: one step a second from the round's time, down
// (or up with "正计时"), the warning sound while the rest is within the
// warning time, and at the end the time-up sound (counting up: followed at
// once by the alarm), "时间到" and the end of taking ballots.
#include "core/clock/clocktext.h"
#include "core/clock/monotonicclock.h"
#include "core/clock/secondstepper.h"
#include "core/sound.h"

#include <QObject>
#include <QString>

namespace qs {

class TDM;

struct VoteTimerSettings
{
    int roundSeconds = 0; // 0: no round time (the clock only marks voters)
    bool countUp = false; // JS_JM_JSFS "正计时"
    int warnSeconds = 10; // JS_JM_DJSTS
    QString warnSound;    // JS_JM_DJSTSSY
    QString timeUpSound;  // QDQ_DTSJDSY
    QString alarmSound;   // Res/SOUND/报警提示.WAV of the program folder

    static VoteTimerSettings read(const TDM &dm, const QString &roundTime);
};

class VoteTimer : public QObject
{
    Q_OBJECT
public:
    static QString timeUpText() { return QStringLiteral("时间到"); }

    VoteTimer(MonotonicClock &clock, Sound &sound, QObject *parent = nullptr);

    void setSettings(const VoteTimerSettings &settings);
    const VoteTimerSettings &settings() const { return m_settings; }
    // The display from the start: the round time counting down, "00:00" up.
    void reset();
    void start();
    void stop();
    void toggle();
    bool isRunning() const { return m_stepper.isRunning(); }
    bool isTimeUp() const { return m_timeUp; }
    QString label() const;
    void poll() { m_stepper.poll(); }

signals:
    // Each second while running (before counting): the screen marks voters.
    void stepped();
    void changed();
    // The time ran out: ballots are no longer taken.
    void timeUp();

private:
    void step();

    SecondStepper m_stepper;
    Sound &m_sound;
    VoteTimerSettings m_settings;
    int m_seconds = 0;
    bool m_timeUp = false;
};

} // namespace qs
