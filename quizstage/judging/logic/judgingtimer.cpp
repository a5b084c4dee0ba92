/*
 * Runs the judging timer on a SecondStepper. toggle starts afresh from startSeconds or stops a
 * running count. Each step moves the count by one second and plays the warning sound inside the
 * warning window. The last step stops the stepper, marks time up and plays the end sounds.
 * setSettings goes through reset, so a new direction or round time applies at once.
 */
#include "judgingtimer.h"

#include "core/clock/clocktext.h"
#include "core/sound.h"

#include <QFileInfo>

namespace qs {

namespace {
// The result tells step whether a warning really sounded; an empty or missing file plays nothing.
bool playIfExists(Sound &sound, const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    sound.PlaySound(file);
    return true;
}
} // namespace

JudgingTimer::JudgingTimer(MonotonicClock &clock, Sound &sound, const JudgingTimerSettings &settings, QObject *parent)
    : QObject(parent)
    , m_stepper(clock)
    , m_sound(sound)
    , m_settings(settings)
{
    m_seconds = startSeconds();
    connect(&m_stepper, &SecondStepper::stepDue, this, &JudgingTimer::step);
}

void JudgingTimer::setSettings(const JudgingTimerSettings &settings)
{
    m_settings = settings;
    reset();
}

QString JudgingTimer::label() const { return m_timeUp ? TimeUpText : clockText(m_seconds); }

bool JudgingTimer::isWarning() const
{
    // Time left in either direction, e.g. counting up over 5 s at second 3 leaves 2.
    const int left = m_settings.countUp ? m_settings.roundSeconds - m_seconds : m_seconds;
    return m_stepper.isRunning() && left <= m_settings.warnSeconds;
}

void JudgingTimer::toggle()
{
    if (m_stepper.isRunning()) {
        stop();
        return;
    }
    // Starting always restarts from the beginning; a stopped count is not resumed.
    m_seconds = startSeconds();
    m_timeUp = false;
    // Counting down from nothing is over at once.
    if (!m_settings.countUp && m_seconds <= 0) {
        m_timeUp = true;
        emit changed();
        return;
    }
    m_stepper.start();
    emit changed();
}

void JudgingTimer::stop()
{
    if (!m_stepper.isRunning())
        return;
    m_stepper.stop();
    emit changed();
}

void JudgingTimer::reset()
{
    m_stepper.stop();
    m_seconds = startSeconds();
    m_timeUp = false;
    emit changed();
}

void JudgingTimer::step()
{
    m_seconds += m_settings.countUp ? 1 : -1;
    const int left = m_settings.countUp ? m_settings.roundSeconds - m_seconds : m_seconds;
    const bool over = left <= 0;
    bool warned = false;
    // No warning on the final step. With a 5 s round and warning 2, the steps with 2 and 1 left
    // warn, and the step at 0 plays time-up, then the alarm.
    if (!over && left <= m_settings.warnSeconds)
        warned = playIfExists(m_sound, m_settings.warnSound);
    if (over) {
        m_stepper.stop();
        m_timeUp = true;
        playIfExists(m_sound, m_settings.timeUpSound);
        // The player holds one sound: the alarm replaces the time-up sound.
        if (m_settings.countUp)
            playIfExists(m_sound, m_settings.alarmSound);
    }
    // timeUp comes last, once the label already reads TimeUpText.
    emit ticked(warned, over);
    emit changed();
    if (over)
        emit timeUp();
}

} // namespace qs
