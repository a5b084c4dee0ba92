// Start of the show: the data module opens the demo contest, the main stage
// window builds its title and menu, and the title is painted.
//
//   bench_startup            (runs offscreen)
#include "core/datamodule.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/widgetdialogs.h"
#include "mainwindow.h"
#include "scoring/displays/scoredisplay.h"
#include "tour.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Set by main before any benchmark runs; the demo home lives on main's stack for the whole run.
qs::DemoHome *g_home = nullptr;

void BM_TitleScreenShown(benchmark::State &state)
{
    for (auto _ : state) {
        // Each iteration rebuilds everything, from opening the contest to grabbing the shown
        // title, so one sample covers the whole start.
        qs::WidgetDialogs dialogs;
        qs::TDM dm(g_home->folder(), dialogs, QStringLiteral("bench"));
        // When the data module cannot open the contest, the benchmark is skipped.
        if (!dm.DataModuleCreate()) {
            state.SkipWithError("cannot open the demo contest");
            return;
        }
        qs::RecordingSound sound;
        qs::RecordingPresenter presenter;
        qs::StageContext context(dm, sound, presenter);
        qs::NoScoreDisplay none;
        qs::TF_Main_1 window(context, none);
        // The window is shown and laid out without appearing on screen.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.show();
        const QImage shown = window.grabStage();
        // Using the grabbed pixels keeps the grab from being optimized away.
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_TitleScreenShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The title picture and menu alone, on an open data module.
void BM_TitleBuild(benchmark::State &state)
{
    qs::WidgetDialogs dialogs;
    qs::TDM dm(g_home->folder(), dialogs, QStringLiteral("bench2"));
    // The data module and context are made once outside the loop, so only the window's
    // construction is timed.
    if (!dm.DataModuleCreate()) {
        state.SkipWithError("cannot open the demo contest");
        return;
    }
    qs::RecordingSound sound;
    qs::RecordingPresenter presenter;
    qs::StageContext context(dm, sound, presenter);
    qs::NoScoreDisplay none;
    for (auto _ : state) {
        qs::TF_Main_1 window(context, none);
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(BM_TitleBuild)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform unless the caller chose one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qs::installStageFonts();
    qs::DemoHome home;
    QString error;
    if (!home.create(&error, QStringLiteral(QS_PROGRAM_DIR))) {
        std::fprintf(stderr, "cannot make the demo contest: %s\n", qPrintable(error));
        return 1;
    }
    g_home = &home;
    // Called after QApplication, which may already have taken its own options out of argc and
    // argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
