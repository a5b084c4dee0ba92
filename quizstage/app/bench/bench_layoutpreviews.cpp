// Layout tab previews drawn by the stage screens, on the demo contest with
// the program folder's pictures:
//   BM_PreviewPicture/TAB     one edit to its picture, the part that holds the
//                             operator's keys: the contest copied to the
//                             scratch folder, the value saved there, the
//                             screen opened and its picture taken;
//   BM_PreviewWidget/TAB      the widget from an edit to the new picture,
//                             the quiet time of LayoutPreview::kQuietMs
//                             included.
// Each reports the median and the 95th percentile of its edits (ms).
#include "backoffice/layoutpages.h"
#include "backoffice/ui/layoutpreview.h"
#include "core/contestdb.h"
#include "core/settings.h"
#include "core/ui/screenpreviews.h"
#include "core/ui/stagefonts.h"
#include "tour.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Made once by demo(): installs the stage fonts and creates the demo contest from the program
// folder; ok stays false on failure and every benchmark then skips.
struct Demo
{
    qs::DemoHome home;
    // Member initializers run before the constructor body, so these previews are built before
    // installStageFonts is called.
    qs::ScreenPreviews previews = qs::stagePreviews();
    bool ok = false;
    Demo()
    {
        qs::installStageFonts();
        QString error;
        ok = home.create(&error, QStringLiteral(QS_PROGRAM_DIR));
    }
};

Demo &demo()
{
    // A function-local static, so the demo contest is made on the first benchmark and shared by
    // all of them.
    static Demo d;
    return d;
}

// The field an edit changes, per tab: a position, so every picture differs.
QString editedField(const qs::LayoutTab &tab)
{
    // The first shown Digits field whose name ends in "TOP" or "_TOP_"; when none matches the
    // result is empty and BM_PreviewPicture renders unchanged values.
    for (const qs::LayoutField &f : tab.fields)
        if (f.shown && f.kind == qs::ControlKind::Digits
            && (f.field.endsWith(QLatin1String("TOP")) || f.field.endsWith(QLatin1String("_TOP_"))))
            return f.address();
    return {};
}

qs::LayoutValues storedValues(const qs::LayoutTab &tab)
{
    qs::LayoutValues values;
    const QString connection = QStringLiteral("bench-stored");
    {
        // Opened in an inner scope so this QSqlDatabase handle is destroyed before close removes
        // the named connection.
        QSqlDatabase db = qs::ContestDatabase::open(demo().home.folder().databaseFile(), connection);
        qs::loadLayoutTab(qs::Settings(demo().home.folder()), db, tab, &values);
    }
    qs::ContestDatabase::close(connection);
    return values;
}

void report(benchmark::State &state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    // Index size/2 takes the upper middle for even counts; with 30 samples the median is ms[15]
    // and p95 is ms[min(29, 28)] = ms[28], since 30 × 0.95 = 28.5 truncates.
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
}

void BM_PreviewPicture(benchmark::State &state, const char *tabId)
{
    const qs::LayoutTab *tab = qs::layoutTab(QString::fromLatin1(tabId));
    if (!demo().ok || !tab) {
        state.SkipWithError("no demo contest");
        return;
    }
    const QString field = editedField(*tab);
    qs::LayoutValues values = storedValues(*tab);
    qs::ScratchHome scratch;
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        if (!field.isEmpty())
            values[field].text = QString::number(100 + (step++ % 20) * 10);
        QElapsedTimer t;
        t.start();
        QString error;
        const QImage picture = qs::layoutScreenPicture(*tab, values, demo().home.folder(), demo().previews, scratch, &error);
        // Only the layoutScreenPicture call is timed.
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (picture.isNull()) {
            // A null picture stops the benchmark with the error text layoutScreenPicture reported.
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    report(state, ms);
}

void BM_PreviewWidget(benchmark::State &state, const char *tabId)
{
    const qs::LayoutTab *tab = qs::layoutTab(QString::fromLatin1(tabId));
    if (!demo().ok || !tab) {
        state.SkipWithError("no demo contest");
        return;
    }
    const QString field = editedField(*tab);
    qs::LayoutValues values = storedValues(*tab);
    qs::LayoutPreview preview(*tab, demo().home.folder(), &demo().previews);
    preview.resize(512, 384);
    preview.show();
    preview.setValues(values);
    // The first picture is rendered before the loop, so no sample includes the initial render.
    preview.renderNow();
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        values[field].text = QString::number(100 + (step++ % 20) * 10);
        QEventLoop loop;
        QObject::connect(&preview, &qs::LayoutPreview::pictureChanged, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        preview.setValues(values);
        // exec blocks until pictureChanged quits this loop, so each sample runs from setValues to
        // the new picture.
        loop.exec();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    report(state, ms);
}

} // namespace

// Fixed iteration counts, with real time because the work includes waits in the event loop.
BENCHMARK_CAPTURE(BM_PreviewPicture, title, "title")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK_CAPTURE(BM_PreviewPicture, question, "question")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK_CAPTURE(BM_PreviewPicture, scoreboard, "scoreboard")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK_CAPTURE(BM_PreviewPicture, score_panel, "score-panel")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);
BENCHMARK_CAPTURE(BM_PreviewPicture, voting_result, "voting-result")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_PreviewWidget, score_panel, "score-panel")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
