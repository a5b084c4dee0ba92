// Latency of a buzz press: from the press handed to the question session
// until BuzzPhase 4 with the winner shown, announced (sound file resolved in
// a real program folder) and sent to the hardware. Each iteration prepares a
// fresh question (untimed) and times one press; median and p99 are reported
// as counters in microseconds.
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/quizfakes.h"

#include "core/clock/monotonicclock.h"
#include "core/clock/scheduler.h"
#include "core/dialogs.h"
#include "core/programfolder.h"
#include "core/sound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace qs;

namespace {

// Records the last file asked for and plays nothing, so sound lookup is timed without any audio.
class NullSound : public Sound
{
public:
    void PlaySound(const QString &file) override { last = file; }
    void stop() override { }
    QString last;
};

// Takes every frame and does nothing; a display frame always reports success.
class NullHardware : public BuzzHardware
{
public:
    bool sendDisplayFrame(int, int) override { return true; }
    void sendResetFrame(BuzzerResetFrame) override { }
    void sendKeypadNumber(int, int) override { }
    void sendKeypadAccepted(int) override { }
    void sendKeypadRejected(int) override { }
};

void pressToWinner(benchmark::State &state, bool keypad)
{
    QTemporaryDir home;
    // Empty files Res/Sound/cg01.wav to cg12.wav are created so the announcement finds a sound
    // file for each of the 12 groups.
    QDir(home.path()).mkpath(QStringLiteral("Res/Sound"));
    for (int i = 1; i <= 12; ++i) {
        QFile f(home.filePath(QStringLiteral("Res/Sound/cg%1.wav").arg(i, 2, 10, QLatin1Char('0'))));
        f.open(QIODevice::WriteOnly);
    }
    const ProgramFolder folder(home.path());
    ManualClock clock;
    ManualScheduler scheduler;
    NullSound sound;
    NullHardware hardware;
    RecordingScoreRecorder recorder;
    FixedGroupDirectory groups = FixedGroupDirectory::numbered(12);
    RecordingDialogs dialogs;
    QuizStore store;
    store.round.Category = QStringLiteral("0");
    store.round.AnswerTime = QStringLiteral("00:30");
    QuestionConfig config;
    config.buzz.mode = BuzzMode::Free;
    // The model text selects the path: a keypad press or a serial press.
    config.buzz.model = keypad ? QStringLiteral("KTB-35型抢答器") : QStringLiteral("KTB-50型抢答器");
    QuestionSession session({clock, scheduler, sound, hardware, recorder, groups, dialogs, folder}, store.ref(), config);

    std::vector<double> samplesUs;
    samplesUs.reserve(size_t(state.max_iterations));
    int group = 0;
    for (auto _ : state) {
        session.clearFouls();
        session.prepareBuzzIn(); // BuzzPhase 3, buzz window running
        // Cycles through groups 1 to 12, so consecutive iterations have different groups pressing.
        group = group % 12 + 1;
        // Only the press is timed. clearFouls and prepareBuzzIn run before t0.
        const auto t0 = std::chrono::steady_clock::now();
        if (keypad)
            session.keypadBuzz(100 + group);
        else
            session.serialPress(group);
        const auto t1 = std::chrono::steady_clock::now();
        // A press that does not reach Answering ends the run with an error.
        if (store.buzzPhase != int(BuzzPhase::Answering)) {
            state.SkipWithError("press did not win");
            break;
        }
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        // Samples are kept in microseconds for the percentiles below.
        samplesUs.push_back(seconds * 1e6);
    }
    if (samplesUs.empty())
        return;
    std::sort(samplesUs.begin(), samplesUs.end());
    // Takes the sample at index q × n, clamped to the last one. With 200 samples, 0.99 picks index
    // 198.
    const auto at = [&](double q) { return samplesUs[std::min(samplesUs.size() - 1, size_t(q * samplesUs.size()))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samplesUs.back();
}

void BM_SerialPressToWinner(benchmark::State &state) { pressToWinner(state, false); }
void BM_KeypadPressToWinner(benchmark::State &state) { pressToWinner(state, true); }

} // namespace

// With UseManualTime, the reported time per iteration is the value passed to SetIterationTime.
BENCHMARK(BM_SerialPressToWinner)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeypadPressToWinner)->UseManualTime()->Unit(benchmark::kMicrosecond);
