/*
 * Builds a QuestionSession over recording fakes so tests can drive it by hand and read back
 * sounds, hardware frames, score calls and dialogs. Construction makes a temporary program folder
 * holding an empty warning sound and fills the store's round. Only then is the session created
 * from the rig's own members. Tests move time with advanceMs or advanceSeconds, which also poll
 * the timer, and read results through phase(), takeSounds() and the fakes' logs.
 */
#pragma once
// A question session on fakes: manual clock and scheduler, recording sound,
// hardware, score sheet and dialogs, twelve groups with handsets 101-112,
// and a temporary program folder that holds the warning sound.
#include "core/clock/clocktext.h"
#include "core/clock/monotonicclock.h"
#include "core/clock/scheduler.h"
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/questiontimer.h"
#include "quiz/logic/quizfakes.h"

#include "core/dialogs.h"
#include "core/programfolder.h"
#include "core/sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

namespace qs {

// The sound paths point at a fixed install folder, not at the rig's home, and the tests compare
// only their file names. hostUnit 10 is the number the buzz-in tests treat as the host's press.
inline BuzzSettings rigSettings()
{
    const QString install = QStringLiteral("C:\\Program Files\\Velmora知识竞赛系统\\sound\\");
    BuzzSettings s;
    s.model = QStringLiteral("KTB-50型抢答器");
    s.votingModel = QStringLiteral("KTB-50型抢答器");
    s.mode = BuzzMode::ReadyCountdown;
    s.earlyPresses = EarlyPressRule::JudgeAtOnce;
    s.hostUnit = 10;
    s.buzzWindow = QStringLiteral("00:15");
    s.timerDisplayUnit = 4;
    s.direction = TimingDirection::Down;
    s.warningThreshold = QStringLiteral("00:10");
    s.readySound = install + QStringLiteral("321开始抢答.WAV");
    s.warningSound = install + QStringLiteral("等待提示音.wav");
    s.timeUpSound = install + QStringLiteral("时间到.wav");
    s.addSound = install + QStringLiteral("加分.wav");
    s.deductSound = install + QStringLiteral("减分.wav");
    return s;
}

struct QuizRig
{
    explicit QuizRig(const BuzzSettings &settings = rigSettings(), const QString &category = QStringLiteral("0"))
    {
        QDir(home.path()).mkpath(QStringLiteral("sound"));
        QDir(home.path()).mkpath(QStringLiteral("Res/Sound"));
        // Opening the file for writing creates the empty warning sound under the temporary home.
        // The QFile closes it when the constructor returns.
        QFile warning(home.filePath(QStringLiteral("sound/等待提示音.wav")));
        warning.open(QIODevice::WriteOnly);
        // This is built after the folders exist, so it resolves paths inside the temporary
        // directory.
        folder = ProgramFolder(home.path());
        store.round.RoundName = QStringLiteral("抢答题");
        store.round.Category = category;
        store.round.AnswerTime = QStringLiteral("00:30");
        store.round.Points = QStringLiteral("10");
        store.round.ScoreRatio = 1.0;
        QuestionConfig config;
        config.buzz = settings;
        // The session is created last, after the round is filled. It is declared after every
        // member it is built from, so it is also destroyed before them.
        session = std::make_unique<QuestionSession>(
            QuestionServices {clock, scheduler, sound, hardware, recorder, groups, dialogs, folder}, store.ref(), config);
    }

    BuzzInMachine &buzz() { return session->buzz(); }
    QuestionTimer &timer() { return session->timer(); }
    BuzzPhase phase() const { return BuzzPhase(store.buzzPhase); }

    void setSettings(const BuzzSettings &settings)
    {
        // The current config is copied and only its buzz part is replaced, so every other field
        // stays as the session had it.
        QuestionConfig c = session->config();
        c.buzz = settings;
        session->setConfig(c);
    }
    // Moves the clock on and lets the timer catch up, as its wake-up would.
    void advanceMs(qint64 ms)
    {
        // The clock moves first so poll sees the new time. Tests that call clock.advanceMs
        // directly move time without letting the timer act.
        clock.advanceMs(ms);
        session->timer().poll();
    }
    void advanceSeconds(int seconds) { advanceMs(qint64(seconds) * 1000); }
    // File names of the sounds played since the last call.
    QStringList takeSounds()
    {
        QStringList out;
        // Only file names are kept, so folder-resolved paths compare as, for example, "fg04.wav".
        for (const QString &f : std::as_const(sound.played))
            out << QFileInfo(f).fileName();
        sound.played.clear();
        return out;
    }

    QTemporaryDir home;
    ProgramFolder folder;
    ManualClock clock;
    ManualScheduler scheduler;
    RecordingSound sound;
    RecordingBuzzHardware hardware;
    RecordingScoreRecorder recorder;
    FixedGroupDirectory groups = FixedGroupDirectory::numbered(12);
    RecordingDialogs dialogs;
    QuizStore store;
    std::unique_ptr<QuestionSession> session;
};

} // namespace qs
