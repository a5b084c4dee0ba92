// The voting round's load: storing 999 ballots (SaveVotes), and 1,500
// audience datagrams within a second over real UDP on loopback, all
// recorded.
#include "voting/logic/audiencevote.h"
#include "voting/logic/votestore.h"

#include "core/testsupport/testhome.h"
#include "input/udpdatagrams.h"
#include "input/udphandsetlink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <benchmark/benchmark.h>

using namespace qs;

namespace {

// The number of ballots given to SaveVotes.
constexpr int kKeypads = 999;
// The number of datagrams sent, and also the number of gz rows created below.
constexpr int kDatagrams = 1500;

test::TestHome &home()
{
    // Built once and never deleted, so all benchmarks and their iterations share one database.
    static test::TestHome *h = [] {
        auto *t = new test::TestHome(test::TestHome::Rows::Demo);
        t->exec(QStringLiteral("DELETE FROM gz"));
        // A recursive CTE counts k from 1 to kDatagrams, giving one gz row per k with bh and ComID
        // both set to k. These numbers match the 1 … kDatagrams sent as the first argument of
        // audienceDatagram.
        t->exec(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < ?) "
                               "INSERT INTO gz (bh, name, ComID, TP) SELECT k, 'v' || k, k, '' FROM n"),
                {kDatagrams});
        t->open(QStringLiteral("bench-voting"));
        return t;
    }();
    return *h;
}

QStringList stormBallots()
{
    // Seven entries repeat over the 999 keypads (999 = 7 × 142 + 5). "A", "B", "C", "D" and "AB"
    // each appear 143 times, while "AC" and the empty ballot appear 142 times.
    static const char *const cycle[] = {"A", "B", "C", "D", "AB", "AC", ""};
    QStringList ballots;
    for (int k = 0; k < kKeypads; ++k)
        ballots << QString::fromLatin1(cycle[k % 7]);
    return ballots;
}

// SaveVotes of 999 ballots: the first store of an item (rows appended).
void BM_SaveVotes999New(benchmark::State &state)
{
    test::TestHome &h = home();
    // Dereferences the loaded item, so the demo rows must hold item 1 of this round.
    const VoteItem item = *loadVoteItem(h.db(), QStringLiteral("观众表决"), 1);
    const QStringList ballots = stormBallots();
    for (auto _ : state) {
        // Wiping TP_BSXM is left untimed, so every timed SaveVotes call starts from no stored rows
        // and appends them.
        state.PauseTiming();
        h.exec(QStringLiteral("DELETE FROM TP_BSXM"));
        state.ResumeTiming();
        const SaveVotesResult r = SaveVotes(h.db(), item, QStringLiteral("观众表决"), ballots);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.error));
        state.counters["stored"] = r.stored;
    }
}
BENCHMARK(BM_SaveVotes999New)->Unit(benchmark::kMillisecond);

// The same item stored again (rows updated): every stop stores.
void BM_SaveVotes999Again(benchmark::State &state)
{
    test::TestHome &h = home();
    const VoteItem item = *loadVoteItem(h.db(), QStringLiteral("观众表决"), 1);
    const QStringList ballots = stormBallots();
    // This untimed first store means every timed call finds existing rows and updates them.
    SaveVotes(h.db(), item, QStringLiteral("观众表决"), ballots);
    for (auto _ : state) {
        const SaveVotesResult r = SaveVotes(h.db(), item, QStringLiteral("观众表决"), ballots);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.error));
        state.counters["stored"] = r.stored;
    }
}
BENCHMARK(BM_SaveVotes999Again)->Unit(benchmark::kMillisecond);

// 1,500 audience keypads within one second on loopback UDP: how many are
// recorded, and the longest turn of the event loop spent on them.
void BM_AudienceDatagrams1500(benchmark::State &state)
{
    test::TestHome &h = home();
    for (auto _ : state) {
        QtUdpHandsetLink link;
        // Port 0 lets the system choose a free port, which the sender later reads back through
        // localPort.
        if (!link.open(0)) {
            state.SkipWithError("cannot bind UDP");
            return;
        }
        AudienceVoteRecorder recorder(h.db());
        int received = 0;
        qint64 longestNs = 0;
        // Times each receive call separately, so longestNs holds the larger of the longest single
        // call and the longest event-loop turn.
        QObject::connect(&link, &UdpHandsetLink::datagramReceived, &recorder, [&](const QByteArray &bytes) {
            QElapsedTimer t;
            t.start();
            if (recorder.receive(bytes).recorded)
                ++received;
            longestNs = qMax(longestNs, t.nsecsElapsed());
        });
        QObject::connect(&recorder, &AudienceVoteRecorder::flushed, [&](int, bool) {});
        QUdpSocket sender;
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        // Spread over one second: a slice every 10 ms.
        while (sent < kDatagrams || (received < kDatagrams && clock.elapsed() < 3000)) {
            // The target paces sending at 1.5 datagrams per ms plus a head start of 15. That gives
            // 15 at 0 ms, 765 at 500 ms, and reaches the cap of 1500 at 990 ms.
            const int due = qMin(kDatagrams, int(clock.elapsed() * kDatagrams / 1000) + 15);
            for (; sent < due; ++sent)
                sender.writeDatagram(audienceDatagram(sent + 1, quint8(1u << (sent % 4))), QHostAddress::LocalHost,
                                     link.localPort());
            QElapsedTimer turn;
            turn.start();
            // Each turn handles pending events for at most 5 ms, so the sender gets back control
            // often enough to keep its pace.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            longestNs = qMax(longestNs, turn.nsecsElapsed());
        }
        // Writes whatever the recorder still holds, so recordedCount includes the last batch.
        recorder.flush();
        state.counters["received"] = received;
        state.counters["recorded"] = recorder.recordedCount();
        state.counters["longest_turn_ms"] = double(longestNs) / 1e6;
        state.counters["elapsed_ms"] = double(clock.elapsed());
    }
}
BENCHMARK(BM_AudienceDatagrams1500)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
