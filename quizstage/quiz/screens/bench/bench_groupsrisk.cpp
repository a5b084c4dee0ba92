// How long the stage takes to come back when the operator returns from a
// question: the risk screen rebuilds its bands (5 risk rounds of 16
// questions) and the group selection refills its tiles (1,000 questions in
// 8 groups) on each activation.
#include "quiz/logic/tests/contestfixture.h"

#include "core/contestvalues.h"
#include "core/shippedrows.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"
#include "quiz/screens/groupselectionscreen.h"
#include "quiz/screens/riskscreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <benchmark/benchmark.h>
#include <memory>

using namespace qs;

namespace {

const QString kGroupRound = QStringLiteral("千题选组");
constexpr int kGroupQuestions = 1000;
constexpr int kGroups = 8;
constexpr int kRiskRounds = 5;
constexpr int kRiskQuestions = 16;

struct Contest
{
    Contest()
    {
        installShippedRows(f.db());
        f.dm->ReadMenuButtonStyle();
        f.dm->ReadFunctionSettings();
        f.setting(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TH_TOP1"), QStringLiteral("10"));
        f.addRound(1, kGroupRound, 2);
        f.exec(QStringLiteral("BEGIN"));
        for (int n = 1; n <= kGroupQuestions; ++n)
            f.exec(QStringLiteral("INSERT INTO question (tx, stno, xz, question, haveselect) VALUES (?, ?, ?, '问', ?)"),
                   {kGroupRound, n, 1 + n % kGroups, n % 5 == 0 ? 1 : 0});
        for (int r = 0; r < kRiskRounds; ++r) {
            const QString name = QStringLiteral("%1分题").arg((r + 1) * 10);
            f.addRound(10 + r, name, 3, QString(), (r + 1) * 10, QStringLiteral("00:30"), 1.5);
            for (int n = 1; n <= kRiskQuestions; ++n)
                f.exec(QStringLiteral("INSERT INTO question (tx, stno, xz, question, haveselect) VALUES (?, ?, 0, '问', ?)"),
                       {name, n, n % 4 == 0 ? 1 : 0});
        }
        f.exec(QStringLiteral("COMMIT"));
        context = std::make_unique<StageContext>(*f.dm, sound, presenter);
        TDM &dm = *f.dm;
        dm.CurrentRound.RoundName = kGroupRound;
        dm.CurrentRound.Category = roundCategoryText(RoundCategory::PickGroup);
        dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    }
    test::ContestFixture f {QStringLiteral("bench-groups-risk")};
    RecordingSound sound;
    RecordingPresenter presenter;
    std::unique_ptr<StageContext> context;
    QuizServices services;
};

Contest &contest()
{
    static Contest c;
    return c;
}

// One activation of the risk screen: settings, bands, tiles (and the
// previous activation's widgets released).
void BM_RiskScreenActivation(benchmark::State &state)
{
    Contest &c = contest();
    TF_FXT screen(*c.context, c.services);
    screen.rebuild();
    for (auto _ : state) {
        screen.rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(screen.tile(4, 15));
    }
}
BENCHMARK(BM_RiskScreenActivation)->Unit(benchmark::kMillisecond);

// Opening the risk screen: every band, caption and tile made and filled.
void BM_OpenRiskScreen(benchmark::State &state)
{
    Contest &c = contest();
    for (auto _ : state) {
        TF_FXT screen(*c.context, c.services);
        screen.rebuild();
        benchmark::DoNotOptimize(screen.tile(4, 15));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_OpenRiskScreen)->Unit(benchmark::kMillisecond);

// One activation of the group selection: the round's disappear mode and its
// 8 groups among 1,000 questions into the tiles.
void BM_GroupSelectionActivation(benchmark::State &state)
{
    Contest &c = contest();
    TF_TXZ screen(*c.context, c.services);
    screen.prepare();
    for (auto _ : state) {
        screen.refresh();
        benchmark::DoNotOptimize(screen.tile(7));
    }
}
BENCHMARK(BM_GroupSelectionActivation)->Unit(benchmark::kMillisecond);

// Opening the group selection: lay-out, 15 tiles and the first filling.
void BM_OpenGroupSelection(benchmark::State &state)
{
    Contest &c = contest();
    for (auto _ : state) {
        TF_TXZ screen(*c.context, c.services);
        screen.prepare();
        benchmark::DoNotOptimize(screen.tile(0));
    }
}
BENCHMARK(BM_OpenGroupSelection)->Unit(benchmark::kMillisecond);

} // namespace
