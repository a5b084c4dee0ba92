// How long the audience waits: opening the scoreboard and the team ranking
// (list and round table) of a contest with 200 groups and ten rounds.
#include "core/testsupport/stagehome.h"
#include "scoring/screens/rankingscreen.h"
#include "scoring/screens/scoreboardscreen.h"

#include <benchmark/benchmark.h>

using namespace qs;

namespace {

constexpr int kGroups = 200;
constexpr int kRounds = 10;

test::StageHome &home(bool table)
{
    auto make = [](bool table) {
        auto *h = new test::StageHome;
        // One transaction around the 2,400-odd inserts, so SQLite does not commit after each
        // statement.
        h->exec(QStringLiteral("BEGIN"));
        for (int r = 1; r <= kRounds; ++r)
            h->exec(QStringLiteral("INSERT INTO sttx (txno, sttx) VALUES (?, ?)"), {r, QStringLiteral("第%1轮").arg(r)});
        for (int g = 1; g <= kGroups; ++g) {
            h->exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (?, ?, ?, ?)"),
                    {g, g, QStringLiteral("第%1代表队").arg(g), (g * 37 % 101) + 0.25});
            for (int r = 1; r <= kRounds; ++r)
                h->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bh2, bsxm, FS) VALUES (?, ?, ?, ?)"),
                        {g, r, QStringLiteral("第%1轮").arg(r), g % 13});
            // The final-score row sits at bh2 = kRounds + 1 = 11, one past the last round. Its FS
            // equals the group's FenShu, as the score book keeps them.
            h->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bh2, bsxm, FS) VALUES (?, ?, '最后得分', ?)"),
                    {g, kRounds + 1, (g * 37 % 101) + 0.25});
        }
        h->exec(QStringLiteral("COMMIT"));
        // The table home stores "0" under JF_PM_HJF and the list home "1". This setting is what
        // splits the two ranking variants.
        h->setting(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"), table ? QStringLiteral("0") : QStringLiteral("1"));
        h->open(table ? QStringLiteral("bench-table") : QStringLiteral("bench-list"));
        return h;
    };
    // Both static homes are built on the first call, whichever mode is asked for. Their setup
    // stays outside every timed loop, and both modes see the same data.
    static test::StageHome *list = make(false);
    static test::StageHome *rounds = make(true);
    return table ? *rounds : *list;
}

void BM_OpenScoreboard(benchmark::State &state)
{
    test::StageHome &h = home(false);
    for (auto _ : state) {
        ScoreboardScreen screen(*h.context);
        screen.build();
        // Using the result keeps the build from being optimised away; each iteration constructs
        // and builds a fresh screen.
        benchmark::DoNotOptimize(screen.shownNumbers());
    }
}
BENCHMARK(BM_OpenScoreboard)->Unit(benchmark::kMillisecond);

void BM_OpenRanking(benchmark::State &state)
{
    test::StageHome &h = home(state.range(0) != 0);
    for (auto _ : state) {
        RankingScreen screen(*h.context);
        screen.build();
        benchmark::DoNotOptimize(screen.rowCount());
    }
}
// Arg 0 times the list ranking and Arg 1 the round table, through home(state.range(0) != 0).
BENCHMARK(BM_OpenRanking)->Arg(0)->Arg(1)->ArgName("table")->Unit(benchmark::kMillisecond);

} // namespace
