/*
 * Two clocks driven by a SecondStepper. CountdownClock counts to or from an "mm:ss" target, and
 * StageTimer runs a round's time and then counts overtime. In both, the stepper's stepDue signal
 * calls step(), which moves the seconds by one, plays the warning, time-up or alarm sound and
 * emits ticked and then changed. CountdownClock also passes each new second to an optional
 * TimerDisplay. Every public control stops the current sound before it changes state.
 */
#include "stageclocks.h"

#include "core/clock/clocktext.h"
#include "core/sound.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qs {

// Returns false, and plays nothing, for an empty name or a path that is not an existing file.
bool playIfExists(Sound &sound, const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    sound.PlaySound(file);
    return true;
}

namespace {

// "mm:ss" with both parts below 60, as the time box accepts it.
std::optional<int> boxSeconds(const QString &text)
{
    // Exactly two digits on each side, so "5:00" and "100:00" are rejected; "01:30" gives 90.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d\\d):(\\d\\d)\\s*$"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int minutes = m.captured(1).toInt();
    const int seconds = m.captured(2).toInt();
    if (minutes >= 60 || seconds >= 60)
        return std::nullopt;
    return minutes * 60 + seconds;
}

} // namespace

CountdownClock::CountdownClock(MonotonicClock &clock, Sound &sound, TimerDisplay *display, const CountdownSettings &settings,
                               QObject *parent)
    : QObject(parent)
    , m_stepper(clock)
    , m_sound(sound)
    , m_display(display)
    , m_settings(settings)
{
    // A preset that does not parse gives a 30-second target.
    m_target = boxSeconds(settings.preset).value_or(30);
    m_seconds = settings.countUp ? 0 : m_target;
    connect(&m_stepper, &SecondStepper::stepDue, this, &CountdownClock::step);
}

QString CountdownClock::digits() const { return qs::clockText(m_seconds); }

// Invalid text returns false and keeps the old target; a new target takes effect only at the next
// start().
bool CountdownClock::setTarget(const QString &text)
{
    const auto s = boxSeconds(text);
    if (!s)
        return false;
    m_target = *s;
    return true;
}

bool CountdownClock::isInLastSeconds() const
{
    // Counting down with warnSeconds 10, the values 10 through 1 are the last seconds and 0 is
    // not.
    const int left = m_settings.countUp ? m_target - m_seconds : m_seconds;
    return !m_timeUp && left > 0 && left <= m_settings.warnSeconds;
}

bool CountdownClock::canMove() const
{
    if (m_timeUp)
        return false;
    return m_settings.countUp ? m_seconds < m_target : m_seconds > 0;
}

void CountdownClock::start()
{
    m_timeUp = false;
    m_seconds = m_settings.countUp ? 0 : m_target;
    m_stepper.stop();
    if (canMove())
        m_stepper.start();
    else
        finish(); // a 00:00 target is over at once
    emit changed();
}

// Toggles: a running stepper stops, and a stopped one restarts only if time is left.
void CountdownClock::pause()
{
    m_sound.stop();
    if (m_stepper.isRunning())
        m_stepper.stop();
    else if (canMove())
        m_stepper.start();
    emit changed();
}

void CountdownClock::reset()
{
    m_stepper.stop();
    m_sound.stop();
    m_timeUp = false;
    // Seconds go to 0 in both directions, not to the target; start() restores the starting value.
    m_seconds = 0;
    emit changed();
}

void CountdownClock::adjust(int deltaSeconds)
{
    if (!m_stepper.isRunning())
        return;
    // Counting down, the value is capped at 59:59. Counting up, it is capped at the target, and
    // reaching 0 or the target ends the count at once.
    const int limit = m_settings.countUp ? m_target : 59 * 60 + 59;
    m_seconds = std::clamp(m_seconds + deltaSeconds, 0, limit);
    if (!canMove()) {
        m_stepper.stop();
        finish();
    }
    emit changed();
}

void CountdownClock::finish()
{
    m_stepper.stop();
    m_sound.stop();
    // The end plays warnSound again after stopping any sound; CountdownSettings has no separate
    // time-up sound.
    playIfExists(m_sound, m_settings.warnSound);
    m_timeUp = true;
}

void CountdownClock::step()
{
    m_seconds += m_settings.countUp ? 1 : -1;
    // The display gets the new value before the end check, so the final 0 (or the target) reaches
    // it too.
    if (m_display)
        m_display->showSeconds(m_seconds);
    const int left = m_settings.countUp ? m_target - m_seconds : m_seconds;
    bool warned = false;
    // Counting down from 30 with warnSeconds 10, the steps to 10 through 1 each play the warning
    // and the step to 0 finishes.
    const bool ended = left <= 0;
    if (ended)
        finish();
    else if (left <= m_settings.warnSeconds) {
        warned = true;
        playIfExists(m_sound, m_settings.warnSound);
    }
    emit ticked(warned, ended);
    emit changed();
}

int timerRoundSeconds(const QString &dtsj, const QString &preset)
{
    // A valid `dtsj` wins; otherwise the preset is used, and otherwise 30 seconds.
    if (const auto s = boxSeconds(dtsj))
        return *s;
    return boxSeconds(preset).value_or(30);
}

StageTimer::StageTimer(MonotonicClock &clock, Sound &sound, const TimerSettings &settings, QObject *parent)
    : QObject(parent)
    , m_stepper(clock)
    , m_sound(sound)
    , m_settings(settings)
{
    connect(&m_stepper, &SecondStepper::stepDue, this, &StageTimer::step);
    startValue();
    // The timer runs as soon as it is constructed.
    m_stepper.start();
}

QString StageTimer::label() const
{
    // Overtime shows a leading "-", but not at exactly 0, the moment time runs out.
    return m_overtime && m_seconds > 0 ? QStringLiteral("-") + qs::clockText(m_seconds) : qs::clockText(m_seconds);
}

StageTimer::Phase StageTimer::phase() const
{
    // Counting down in overtime leaves 0 seconds, so the phase stays TimeUp until restart() or
    // reset().
    const int left = m_settings.countUp ? m_settings.roundSeconds - m_seconds : (m_overtime ? 0 : m_seconds);
    if (left <= 0)
        return Phase::TimeUp;
    return left <= m_settings.warnSeconds ? Phase::LastSeconds : Phase::Running;
}

void StageTimer::startValue()
{
    m_overtime = false;
    m_warned = false;
    m_seconds = m_settings.countUp ? 0 : m_settings.roundSeconds;
}

void StageTimer::restart()
{
    m_sound.stop();
    m_stepper.stop();
    startValue();
    m_stepper.start();
    emit changed();
}

void StageTimer::toggle()
{
    m_sound.stop();
    m_stepper.toggle();
    emit changed();
}

void StageTimer::reset()
{
    m_sound.stop();
    m_stepper.stop();
    startValue();
    emit changed();
}

void StageTimer::step()
{
    bool warned = false;
    bool timeUp = false;
    bool alarm = false;
    if (!m_settings.countUp) {
        if (m_overtime) {
            ++m_seconds;
            alarm = true;
            // Each overtime step plays the alarm again.
            playIfExists(m_sound, m_settings.alarmSound);
        } else {
            --m_seconds;
            if (m_seconds <= 0) {
                m_seconds = 0;
                m_overtime = true;
                // Setting m_warned here keeps the warning from playing once the overtime has
                // begun.
                m_warned = true;
                timeUp = true;
                playIfExists(m_sound, m_settings.timeUpSound);
            } else if (m_seconds <= m_settings.warnSeconds && !m_warned) {
                m_warned = true;
                warned = true;
                playIfExists(m_sound, m_settings.warnSound);
            }
        }
    } else {
        ++m_seconds;
        // Counting up, time-up fires only on the step that equals roundSeconds exactly.
        if (m_seconds == m_settings.roundSeconds) {
            // The time-up sound alone: an alarm after it would cut it off.
            m_sound.stop();
            timeUp = true;
            playIfExists(m_sound, m_settings.timeUpSound);
        } else if (m_settings.roundSeconds - m_seconds <= m_settings.warnSeconds) {
            // Unlike the countdown, counting up replays the warning on every step inside the
            // window.
            m_sound.stop();
            warned = true;
            playIfExists(m_sound, m_settings.warnSound);
        }
    }
    emit ticked(warned, timeUp, alarm);
    emit changed();
}

} // namespace qs
