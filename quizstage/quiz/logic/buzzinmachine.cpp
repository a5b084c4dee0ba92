/*
 * Runs buzz-in as a state machine over BuzzPhase, keeping the phase in the shared quiz state so
 * other readers see the same value. It shares one QuestionTimer with the answer clock: the timer's
 * stepDue lands in onStep, which chooses the ready count, the buzz-window countdown or the answer
 * clock according to the phase. press() judges each press against the mode and the phase. Early
 * presses either end the question at once or fill the six-slot foul list that callFoul drains.
 * Sounds are resolved against the program folder.
 */
#include "buzzinmachine.h"

#include "core/clock/clocktext.h"
#include "questiontimer.h"
#include "quizports.h"

#include "core/programfolder.h"
#include "core/sound.h"

#include <algorithm>

namespace qs {

namespace {
QString timeUpText() { return QStringLiteral("时间到"); }
} // namespace

BuzzInMachine::BuzzInMachine(const BuzzSettings &settings, QuizStateRef state, QuestionTimer &timer, Sound &sound,
                             BuzzHardware &hardware, const ProgramFolder &folder, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_timer(timer)
    , m_sound(sound)
    , m_hardware(hardware)
    , m_folder(folder)
{
    // Going through setSettings also hands the display unit and the KTB-35 flag to the timer.
    setSettings(settings);
    connect(&m_timer, &QuestionTimer::stepDue, this, &BuzzInMachine::onStep);
}

void BuzzInMachine::setSettings(const BuzzSettings &settings)
{
    m_settings = settings;
    m_timer.setDisplay(settings.timerDisplayUnit, settings.isKtb35());
}

BuzzPhase BuzzInMachine::phase() const { return BuzzPhase(*m_state.buzzPhase); }

void BuzzInMachine::setPhase(BuzzPhase phase)
{
    // Setting the same phase again emits nothing, so listeners react only to real transitions.
    if (*m_state.buzzPhase == int(phase))
        return;
    *m_state.buzzPhase = int(phase);
    emit phaseChanged(phase);
}

QString BuzzInMachine::category() const { return m_state.round->Category.trimmed(); }

QString BuzzInMachine::answerStartText() const
{
    // A count-down starts from the round's answer time, and a count-up starts from "00:00" and
    // climbs towards BuzzTime.
    return m_settings.direction == TimingDirection::Down ? m_state.round->AnswerTime : QStringLiteral("00:00");
}

// --- preparing a question -------------------------------------------------

void BuzzInMachine::prepareBuzzIn()
{
    // Free mode opens buzzing straight away; the other modes wait in Shown for the host unit or
    // "预备".
    m_winner.reset();
    if (m_settings.mode == BuzzMode::Free)
        openBuzzing();
    else
        setPhase(BuzzPhase::Shown);
}

void BuzzInMachine::prepareAnswerTimer()
{
    setPhase(BuzzPhase::Answering);
    m_timer.showLabel(answerStartText(), TimerLabelKind::Time);
    m_timer.setPanelVisible(false);
    // stepUp counts towards BuzzTime, so it must hold the answer time before the clock runs.
    m_state.round->BuzzTime = m_state.round->AnswerTime;
}

void BuzzInMachine::startQuickAnswer()
{
    setPhase(BuzzPhase::Answering);
    // A label that already holds a time is kept, so a running round clock carries on across
    // questions. The panel's earlier visibility is restored after the label is set.
    if (!m_timer.labelSeconds()) {
        const bool panel = m_timer.panelVisible();
        m_timer.showLabel(answerStartText(), TimerLabelKind::Time);
        m_timer.setPanelVisible(panel);
        m_state.round->BuzzTime = m_state.round->AnswerTime;
    }
    if (!m_timer.isRunning())
        m_timer.start();
}

void BuzzInMachine::openBuzzing()
{
    setPhase(BuzzPhase::Open);
    // The buzz window restarts from its full length, and BuzzTime records it.
    m_timer.start();
    m_timer.showLabel(m_settings.buzzWindow, TimerLabelKind::Time);
    m_state.round->BuzzTime = m_settings.buzzWindow;
}

// --- commands -------------------------------------------------------------

void BuzzInMachine::ready()
{
    if (m_settings.mode != BuzzMode::ReadyCountdown && m_settings.mode != BuzzMode::ReadyBeep)
        return;
    const bool beep = m_settings.mode == BuzzMode::ReadyBeep;
    m_winner.reset();
    setPhase(BuzzPhase::ReadyCountdown);
    m_timer.start();
    m_sound.PlaySound(m_folder.resolve(m_settings.readySound));
    // The number shown sets how many steps pass before buzzing opens. Beep mode shows "1", so the
    // first step opens. Countdown shows "3", which goes 3→2, 2→1, and then opens on the third
    // step.
    m_timer.showLabel(beep ? QStringLiteral("1") : QStringLiteral("3"), TimerLabelKind::ReadyCount);
    if (beep)
        m_timer.setPanelVisible(false);
}

void BuzzInMachine::callFoul()
{
    // The first occupied slot is taken, which is the earliest queued press.
    const auto slot = std::find_if(m_fouls.begin(), m_fouls.end(), [](const auto &g) { return g.has_value(); });
    if (slot == m_fouls.end())
        return;
    const int group = **slot;
    announce(QStringLiteral("fg"), group);
    emit contestantPicked(group, ContestantEvent::FoulCalled);
    // The slot is emptied after the announcement; setFoulSlot emits foulsChanged and disables "违例"
    // if the list is now empty.
    setFoulSlot(int(slot - m_fouls.begin()), std::nullopt);
}

void BuzzInMachine::startTiming()
{
    // In Open the buzz window restarts from its full length.
    if (phase() == BuzzPhase::Open) {
        m_timer.start();
        m_timer.showLabel(m_settings.buzzWindow, TimerLabelKind::Time);
        m_state.round->BuzzTime = m_settings.buzzWindow;
    }
    const BuzzPhase p = phase();
    // The phase is read again. In category Presentation this block runs in any phase, even right
    // after the Open block, and then the answer-time label replaces the buzz window.
    if (p == BuzzPhase::Shown || p == BuzzPhase::Answering || isCategory(category(), RoundCategory::Presentation)) {
        m_timer.start();
        m_timer.showLabel(answerStartText(), TimerLabelKind::Time);
        m_state.round->BuzzTime = m_state.round->AnswerTime;
    }
}

void BuzzInMachine::togglePause() { m_timer.toggle(); }

// --- presses --------------------------------------------------------------

std::optional<PressVerdict> BuzzInMachine::serialPress(int group) { return press(group, PressSource::Serial, std::nullopt); }

std::optional<PressVerdict> BuzzInMachine::keypadPress(int group, int handsetId)
{
    const QString c = category();
    // Keypad presses outside buzz-in and presentation rounds are dropped without a verdict.
    if (!isCategory(c, {RoundCategory::BuzzIn, RoundCategory::Presentation}))
        return std::nullopt;
    return press(group, PressSource::Keypad, handsetId);
}

std::optional<PressVerdict> BuzzInMachine::press(int group, PressSource source, std::optional<int> handsetId)
{
    const BuzzPhase p = phase();
    // A unit counts as the host only when hostUnit is configured. Host presses never produce a
    // verdict.
    const bool host = m_settings.hostUnit && group == *m_settings.hostUnit;
    const auto contestant = [host](PressVerdict v) { return host ? std::nullopt : std::optional<PressVerdict>(v); };
    switch (m_settings.mode) {
    case BuzzMode::ReadyCountdown:
    case BuzzMode::ReadyBeep:
        // The wired master unit starts the ready phase; keypads have none.
        if (p == BuzzPhase::Shown && host && source == PressSource::Serial) {
            ready();
            return std::nullopt;
        }
        // During the ready count every press is early, the host's included.
        if (p == BuzzPhase::ReadyCountdown) {
            earlyPress(group, handsetId);
            return contestant(PressVerdict::Foul);
        }
        if (p == BuzzPhase::Open && !isFouled(group)) {
            accept(group, handsetId);
            return contestant(PressVerdict::Won);
        }
        return contestant(PressVerdict::Ignored);
    case BuzzMode::HostOpens:
        // In HostOpens the host opens buzzing from Shown, and any other press in Shown is an early
        // press.
        if (p == BuzzPhase::Shown) {
            if (host) {
                openBuzzing();
                return std::nullopt;
            }
            earlyPress(group, handsetId);
            return PressVerdict::Foul;
        }
        if (p == BuzzPhase::Open && !isFouled(group)) {
            accept(group, handsetId);
            return contestant(PressVerdict::Won);
        }
        return contestant(PressVerdict::Ignored);
    case BuzzMode::Free:
        if (p == BuzzPhase::Open && !isFouled(group)) {
            accept(group, handsetId);
            return contestant(PressVerdict::Won);
        }
        return contestant(PressVerdict::Ignored);
    }
    return std::nullopt;
}

void BuzzInMachine::earlyPress(int group, std::optional<int> handsetId)
{
    // In Queue mode a group already queued is not added twice; a press is stored in the first free
    // slot.
    if (m_settings.earlyPresses == EarlyPressRule::Queue) {
        if (isFouled(group))
            return;
        const auto slot = std::find_if(m_fouls.begin(), m_fouls.end(), [](const auto &g) { return !g.has_value(); });
        if (slot != m_fouls.end()) // a seventh contestant is not kept
            setFoulSlot(int(slot - m_fouls.begin()), group);
        return;
    }
    // Otherwise the early press is judged at once: the question ends and the label shows the
    // offender's number.
    setPhase(BuzzPhase::Finished);
    m_timer.stop();
    m_timer.showLabel(twoDigitNumber(group), TimerLabelKind::Contestant);
    announce(QStringLiteral("fg"), group);
    emit contestantPicked(group, ContestantEvent::FoulJudged);
    // The indication goes to the keypad that pressed.
    if (m_settings.isKtb35() && m_settings.keypadFailure)
        m_hardware.sendKeypadRejected(handsetId.value_or(group));
}

void BuzzInMachine::accept(int group, std::optional<int> handsetId)
{
    // The phase moves to Answering before contestantPicked is emitted. The console relies on this:
    // Answering does not clear the pick, and the pick set afterwards stays. BuzzTime becomes the
    // answer time so a later count-up "计时" targets it.
    setPhase(BuzzPhase::Answering);
    m_state.round->BuzzTime = m_state.round->AnswerTime;
    m_timer.stop();
    m_winner = group;
    m_timer.showLabel(twoDigitNumber(group), TimerLabelKind::Contestant);
    announce(QStringLiteral("cg"), group);
    emit contestantPicked(group, ContestantEvent::BuzzWon);
    if (m_settings.isKtb35() && m_settings.keypadSuccess)
        m_hardware.sendKeypadAccepted(handsetId.value_or(group));
}

void BuzzInMachine::announce(const QString &prefix, int group)
{
    // The sound file is the prefix followed by twoDigitNumber(group) under Res\Sound, resolved
    // against the program folder.
    m_sound.PlaySound(m_folder.resolve(QStringLiteral("Res\\Sound\\") + prefix + twoDigitNumber(group) + QStringLiteral(".wav")));
}

// --- foul list ------------------------------------------------------------

bool BuzzInMachine::isFouled(int group) const
{
    // Empty slots never compare equal to a filled optional, so only queued groups match.
    return std::find(m_fouls.begin(), m_fouls.end(), std::optional<int>(group)) != m_fouls.end();
}

QStringList BuzzInMachine::foulSlots() const
{
    QStringList out;
    for (const auto &g : m_fouls)
        out << (g ? QString::number(*g) : QString());
    return out;
}

bool BuzzInMachine::foulCommandEnabled() const
{
    return std::any_of(m_fouls.begin(), m_fouls.end(), [](const auto &g) { return g.has_value(); });
}

void BuzzInMachine::setFoulSlot(int index, std::optional<int> group)
{
    // foulCommandEnabledChanged fires only when the state actually flips, and carries the new
    // state.
    const bool wasEnabled = foulCommandEnabled();
    m_fouls[size_t(index)] = group;
    emit foulsChanged();
    if (foulCommandEnabled() != wasEnabled)
        emit foulCommandEnabledChanged(!wasEnabled);
}

void BuzzInMachine::clearFouls()
{
    const bool wasEnabled = foulCommandEnabled();
    m_fouls.fill(std::nullopt);
    // An already empty list emits nothing.
    if (wasEnabled) {
        emit foulsChanged();
        emit foulCommandEnabledChanged(false);
    }
}

// --- the one-second steps -------------------------------------------------

void BuzzInMachine::onStep()
{
    // Time labels in other phases and categories get no step.
    const BuzzPhase p = phase();
    if (p == BuzzPhase::ReadyCountdown)
        readyStep();
    else if (p == BuzzPhase::Open)
        stepDown();
    else if (p == BuzzPhase::Shown || p == BuzzPhase::Answering || isCategory(category(), RoundCategory::Presentation))
        m_settings.direction == TimingDirection::Down ? stepDown() : stepUp();
}

void BuzzInMachine::readyStep()
{
    bool ok = false;
    // A ready label that is not a number above 1 opens buzzing at once.
    const int shown = m_timer.label().text.trimmed().toInt(&ok);
    if (ok && shown > 1) {
        m_timer.setLabelText(QString::number(shown - 1));
        return;
    }
    openBuzzing();
}

void BuzzInMachine::stepDown()
{
    const auto seconds = m_timer.labelSeconds();
    if (!seconds) { // a contestant number or a prompt: nothing to count
        m_timer.stop();
        return;
    }
    // The count stops at zero. For example, "00:01" steps to 0, which may play the warning and
    // then ends the time.
    const int next = std::max(0, *seconds - 1);
    m_timer.setLabelText(clockText(next));
    warnIfDue(next);
    if (next == 0)
        finishTimeUp();
}

void BuzzInMachine::stepUp()
{
    const auto seconds = m_timer.labelSeconds();
    if (!seconds) {
        m_timer.stop();
        return;
    }
    // A BuzzTime that does not parse counts as 0, so the first step ends the time. For example,
    // with a target of 30 and the label at 29, the next step reaches 30, leaves 0 remaining and
    // ends the time.
    const int target = clockSeconds(m_state.round->BuzzTime).value_or(0);
    const int next = *seconds + 1;
    m_timer.setLabelText(clockText(next));
    warnIfDue(target - next);
    if (next >= target)
        finishTimeUp();
}

void BuzzInMachine::warnIfDue(int remainingSeconds)
{
    // The warning repeats on every step while the remaining time is at or below the threshold.
    // With a threshold of "00:05" it plays at 5, 4, 3, 2, 1 and 0. It never plays when the
    // threshold does not parse or the sound file is missing.
    const auto threshold = clockSeconds(m_settings.warningThreshold);
    if (!threshold || remainingSeconds > *threshold || !m_folder.fileExists(m_settings.warningSound))
        return;
    emit mediaStopRequested();
    m_sound.PlaySound(m_folder.resolve(m_settings.warningSound));
}

void BuzzInMachine::finishTimeUp()
{
    // Time-up ends the question, stops the timer and replaces the label with the prompt.
    setPhase(BuzzPhase::Finished);
    m_timer.stop();
    m_sound.PlaySound(m_folder.resolve(m_settings.timeUpSound));
    m_timer.showLabel(timeUpText(), TimerLabelKind::Prompt);
    // The end of the time also ends the collection of keypad answers (the
    // buzzer console collects none).
    if (!isScreenMode(m_state.round->ScreenMode, ScreenMode::Console))
        *m_state.allAnswer = 0;
    emit timeUp();
}

} // namespace qs
