/*
 * Reads the clock settings for a voting round and runs the per-second count behind the voting
 * screen. SecondStepper's stepDue drives step, which moves the count, plays the warning and
 * time-up sounds, and emits changed, stepped and timeUp. setSettings always resets, so new
 * settings start from the beginning.
 */
#include "votetimer.h"

#include "core/datamodule.h"

#include <QFileInfo>

namespace qs {

VoteTimerSettings VoteTimerSettings::read(const TDM &dm, const QString &roundTime)
{
    VoteTimerSettings s;
    // An unreadable round time gives 0, and step then never counts or ends.
    s.roundSeconds = clockSeconds(roundTime).value_or(0);
    s.countUp = dm.ShengYin.JS_JM_JSFS.trimmed() == QStringLiteral("正计时");
    s.warnSeconds = clockSeconds(dm.ShengYin.JS_JM_DJSTS).value_or(10);
    // A blank stored path stays empty instead of being resolved against the folder.
    auto resolved = [&](const QString &stored) { return stored.trimmed().isEmpty() ? QString() : dm.folder().resolve(stored); };
    s.warnSound = resolved(dm.ShengYin.JS_JM_DJSTSSY);
    s.timeUpSound = resolved(dm.ShengYin.QDQ_DTSJDSY);
    s.alarmSound = dm.folder().file(QStringLiteral("Res\\SOUND\\报警提示.WAV"));
    return s;
}

VoteTimer::VoteTimer(MonotonicClock &clock, Sound &sound, QObject *parent)
    : QObject(parent)
    , m_stepper(clock)
    , m_sound(sound)
{
    connect(&m_stepper, &SecondStepper::stepDue, this, &VoteTimer::step);
}

void VoteTimer::setSettings(const VoteTimerSettings &settings)
{
    m_settings = settings;
    reset();
}

void VoteTimer::reset()
{
    m_timeUp = false;
    m_seconds = m_settings.countUp ? 0 : m_settings.roundSeconds;
    emit changed();
}

void VoteTimer::start() { m_stepper.start(); }
void VoteTimer::stop() { m_stepper.stop(); }
void VoteTimer::toggle() { m_stepper.toggle(); }

QString VoteTimer::label() const { return m_timeUp ? timeUpText() : clockText(m_seconds); }

void VoteTimer::step()
{
    if (m_timeUp)
        return;
    emit stepped();
    // Without a round time, stepped is still emitted each second, but nothing is counted.
    if (m_settings.roundSeconds <= 0)
        return;
    m_seconds += m_settings.countUp ? 1 : -1;
    // Counting down from 60 and at 8, rest is 8. Counting up to 60 and at 52, rest is also 8. With
    // the default warnSeconds of 10, both play the warning sound.
    const int rest = m_settings.countUp ? m_settings.roundSeconds - m_seconds : m_seconds;
    const bool end = m_settings.countUp ? m_seconds >= m_settings.roundSeconds : m_seconds <= 0;
    // The warning needs its file to exist; the time-up sound is played without that check.
    if (!end && rest <= m_settings.warnSeconds && QFileInfo::exists(m_settings.warnSound))
        m_sound.PlaySound(m_settings.warnSound);
    if (end) {
        m_stepper.stop();
        // Further steps return at once until reset clears this flag.
        m_timeUp = true;
        m_sound.PlaySound(m_settings.timeUpSound);
        if (m_settings.countUp)
            m_sound.PlaySound(m_settings.alarmSound);
        emit changed();
        emit timeUp();
        return;
    }
    emit changed();
}

} // namespace qs
