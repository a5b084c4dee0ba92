#pragma once
// Buzz-in on the question screen as a state machine over BuzzPhase: the
// preparation of a question, the ready phase ("预备"), the buzz window, the
// presses of wired buzzers and keypads, early presses (judged at once or
// queued in the foul list for "违例"), the accepted buzz, and the steps of
// the answer timer that share the same timer and label ("计时", "计时暂停",
// warning and time-up).
//
// Presses are judged one at a time in the order they are fed: the first
// accepted press moves BuzzPhase to 4 and every later press is ignored
// until the question is prepared again. Everything runs on the thread that
// owns the machine; keypad records are marshalled there by the caller.
#include "buzzsettings.h"
#include "core/contestvalues.h"
#include "pressorder.h"
#include "quizstate.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

namespace qs {

class BuzzHardware;
class ProgramFolder;
class QuestionTimer;
class Sound;

// Why the machine names a contestant (the contestant box takes the number).
enum class ContestantEvent {
    BuzzWon,    // accepted buzz
    FoulJudged, // early press judged at once ("先判")
    FoulCalled, // "违例" took a queued early press ("后判")
};

class BuzzInMachine : public QObject
{
    Q_OBJECT
public:
    static constexpr int FoulSlotCount = 6;

    BuzzInMachine(const BuzzSettings &settings, QuizStateRef state, QuestionTimer &timer, Sound &sound, BuzzHardware &hardware,
                  const ProgramFolder &folder, QObject *parent = nullptr);

    void setSettings(const BuzzSettings &settings);
    const BuzzSettings &settings() const { return m_settings; }

    BuzzPhase phase() const;
    void setPhase(BuzzPhase phase);

    // A question of a buzz-in round (categories "0", "8") was shown or
    // reset: BuzzPhase 1, or in free buzzing ("4") BuzzPhase 3 with the buzz
    // window running.
    void prepareBuzzIn();
    // Any other question: BuzzPhase 4, the label shows the answer time
    // (count-down) or "00:00" (count-up), the timer panel is hidden, the
    // timer does not run yet.
    void prepareAnswerTimer();
    // A quick-answer question (category "4"): BuzzPhase 4 and the timer runs.
    // A running timer runs on (the round's clock spans its questions); a
    // label that holds no time starts from the answer time.
    void startQuickAnswer();

    // "预备": the ready phase of procedures "1" and "2".
    void ready();
    // "违例": announces the first queued early press and empties its slot.
    void callFoul();
    // "计时": restarts the buzz window in BuzzPhase 3; starts the answer timer
    // in BuzzPhase 1 and 4 and in category "8".
    void startTiming();
    // "计时暂停".
    void togglePause();

    // A press decoded from the wired buzzers: a contestant number, or the
    // host's unit QDQ_ZKIDH. Returns what became of a contestant's press
    // (nothing for the host's unit).
    std::optional<PressVerdict> serialPress(int group);
    // A keypad buzz (record command '7') already mapped from handset
    // `handsetId` to contestant `group`. Taken in categories "0" and "8"
    // (nothing is returned for a press not taken).
    std::optional<PressVerdict> keypadPress(int group, int handsetId);

    // Six slots of early presses in press order; "" for an empty slot.
    QStringList foulSlots() const;
    bool foulCommandEnabled() const;
    // Empties the foul list and disables "违例".
    void clearFouls();

    // The contestant whose buzz was accepted for the current question.
    std::optional<int> winner() const { return m_winner; }

signals:
    void phaseChanged(qs::BuzzPhase phase);
    void foulsChanged();
    void foulCommandEnabledChanged(bool enabled);
    void contestantPicked(int group, qs::ContestantEvent event);
    // The buzz window or the answer time ran out (BuzzPhase 6).
    void timeUp();
    // The warning sound is about to play: the question's media player stops.
    void mediaStopRequested();

private:
    enum class PressSource { Serial, Keypad };

    std::optional<PressVerdict> press(int group, PressSource source, std::optional<int> handsetId);
    void earlyPress(int group, std::optional<int> handsetId);
    void accept(int group, std::optional<int> handsetId);
    void openBuzzing();
    void onStep();
    void readyStep();
    void stepDown();
    void stepUp();
    void warnIfDue(int remainingSeconds);
    void finishTimeUp();
    void announce(const QString &prefix, int group);
    void setFoulSlot(int index, std::optional<int> group);
    QString answerStartText() const;
    bool isFouled(int group) const;
    QString category() const;

    BuzzSettings m_settings;
    QuizStateRef m_state;
    QuestionTimer &m_timer;
    Sound &m_sound;
    BuzzHardware &m_hardware;
    const ProgramFolder &m_folder;
    std::array<std::optional<int>, FoulSlotCount> m_fouls;
    std::optional<int> m_winner;
};

} // namespace qs
