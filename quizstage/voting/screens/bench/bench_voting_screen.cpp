// A storm on the voting screen: 999 keypads (as many as a frame numbers)
// over two receivers within one second. Every ballot must be counted, and no
// turn of the event loop may take longer than a frame (16 ms): each ballot's
// handling and the chart's coalesced repaint are timed.
#include "voting/screens/votingscreen.h"

#include "core/testsupport/stagehome.h"
#include "input/keypadrecords.h"
#include "input/linkfactory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstring>

using namespace qs;

namespace {

constexpr int kKeypads = 999;

QByteArray answerRecord(int keypad, const QByteArray &letters)
{
    QByteArray payload(14, '\0');
    std::memcpy(payload.data(), letters.constData(), size_t(qMin<qsizetype>(letters.size(), 10)));
    const qint32 count = qint32(letters.size());
    std::memcpy(payload.data() + 10, &count, sizeof count);
    return keypadRecord(kKeypadClassHandset, keypadcmd::Answer, keypad, payload);
}

struct Home : test::StageHome
{
    Home()
        : StageHome(Rows::Demo)
    {
        setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), QStringLiteral("KTB-70表决器"));
        setting(QStringLiteral("TP"), QStringLiteral("TPQ_Com"), QStringLiteral("COM5,COM6"));
        exec(QStringLiteral("DELETE FROM gz"));
        exec(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 999) "
                            "INSERT INTO gz (bh, name, ComID, TP) SELECT k, 'v' || k, k, '' FROM n"));
        open(QStringLiteral("bench-voting-screen"));
        makeContext(*dm, &links);
    }
    FakeLinks links;
};

void BM_StormOnTwoReceivers(benchmark::State &state)
{
    static Home *home = new Home;
    static const QByteArray cycle[] = {"A", "B", "C", "D", "AB", "AC", ""};
    for (auto _ : state) {
        TF_TP screen(*home->context);
        screen.prepare(QStringLiteral("观众投票"));
        screen.MenuClick(QStringLiteral("开始"));
        // This screen's two receivers: the last links made.
        const int first = int(home->links.keypads.size()) - 2;
        qint64 longestNs = 0;
        qint64 longestBallotNs = 0;
        int turns = 0;
        int slowTurns = 0;
        qint64 firstTurnNs = 0;
        // The screen settles (layout, first paint) before the storm.
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        // Spread over one second, the receivers taking turns; the event loop
        // runs between the slices as it would.
        while (sent < kKeypads) {
            const int due = qMin(kKeypads, int(clock.elapsed() * kKeypads / 1000) + 10);
            for (; sent < due; ++sent) {
                QElapsedTimer t;
                t.start();
                home->links.keypadAt(first + sent % 2)->inject(answerRecord(sent + 1, cycle[sent % 7]));
                longestBallotNs = qMax(longestBallotNs, t.nsecsElapsed());
            }
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 ns = turn.nsecsElapsed();
            if (turns++ == 0)
                firstTurnNs = ns;
            longestNs = qMax(longestNs, ns);
            if (ns > 16'000'000)
                ++slowTurns;
        }
        QElapsedTimer repaint;
        repaint.start();
        screen.chart()->recount();
        const qint64 repaintNs = repaint.nsecsElapsed();
        state.counters["answered"] = screen.ballots().answeredCount();
        state.counters["counted_A"] = screen.chart()->counts().value(0);
        state.counters["longest_turn_ms"] = double(longestNs) / 1e6;
        state.counters["turns"] = turns;
        state.counters["turns_over_16ms"] = slowTurns;
        state.counters["first_turn_ms"] = double(firstTurnNs) / 1e6;
        state.counters["longest_ballot_ms"] = double(longestBallotNs) / 1e6;
        state.counters["repaint_ms"] = double(repaintNs) / 1e6;
        state.counters["repaints"] = screen.chart()->repaints();
        state.counters["elapsed_ms"] = double(clock.elapsed());
        state.PauseTiming();
        home->exec(QStringLiteral("DELETE FROM TP_BSXM"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StormOnTwoReceivers)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
