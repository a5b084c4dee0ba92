// What the hall waits for: opening the contestant introduction of 200
// contestants, each with a 5 MB photo, and one frame of the draw (shuffle
// and table) with 100 contestants. Median and 99th percentile over single
// runs.
#include "core/testsupport/stagehome.h"
#include "shows/screens/drawscreen.h"
#include "shows/screens/introscreen.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace qs;

namespace {

double percentile(const std::vector<double> &values, double p)
{
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5));
    return v[i];
}

// A photo of about 5 MB: a camera-sized JPEG of fine detail.
QByteArray largePhoto()
{
    // Noise added around a gradient leaves detail that JPEG at quality 85 cannot shrink much. The
    // fixed seed 7 makes every run build the same bytes.
    QImage image(3400, 2550, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + random.bounded(64)) & 255, (y + random.bounded(64)) & 255, random.bounded(256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

test::StageHome &introHome()
{
    // Built once per process and never freed, so every iteration opens the same home with its 200
    // rows.
    static test::StageHome *h = [] {
        auto *home = new test::StageHome(test::TestHome::Rows::Shipped);
        const QByteArray photo = largePhoto();
        qInfo("photo: %.2f MB", photo.size() / 1e6);
        // One transaction around all the inserts keeps the setup to a single commit.
        home->exec(QStringLiteral("BEGIN"));
        for (int g = 1; g <= 200; ++g)
            home->exec(
                QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, JIESHAO, Pic, Pic_LX) VALUES (?, ?, ?, ?, ?, 1)"),
                {g, g, QStringLiteral("第%1代表队").arg(g), QStringLiteral("第%1代表队的介绍。").repeated(8).arg(g), photo});
        home->exec(QStringLiteral("COMMIT"));
        home->open(QStringLiteral("bench-intro"));
        return home;
    }();
    return *h;
}

test::StageHome &drawHome()
{
    // Names only, with no photos, so the draw timing leaves out image work.
    static test::StageHome *h = [] {
        auto *home = new test::StageHome(test::TestHome::Rows::Shipped);
        home->exec(QStringLiteral("BEGIN"));
        for (int g = 1; g <= 100; ++g)
            home->exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname) VALUES (?, ?, ?)"),
                       {g, g, QStringLiteral("第%1代表队").arg(g)});
        home->exec(QStringLiteral("COMMIT"));
        home->open(QStringLiteral("bench-draw"));
        return home;
    }();
    return *h;
}

void reportPercentiles(benchmark::State &state, const std::vector<double> &ms)
{
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
}

void BM_OpenContestantIntroduction(benchmark::State &state)
{
    test::StageHome &h = introHome();
    std::vector<double> ms;
    // The screen is destroyed at the end of the loop body, after its time is pushed, so teardown
    // is not timed.
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TF_XSJE screen(*h.context);
        screen.prepare(QStringLiteral("选手"));
        // photoShown reads the shown pixmap, which keeps the photo decode from being optimised
        // away.
        benchmark::DoNotOptimize(screen.photoShown());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    reportPercentiles(state, ms);
}
BENCHMARK(BM_OpenContestantIntroduction)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_DrawFrame(benchmark::State &state)
{
    test::StageHome &h = drawHome();
    // Seed 1 repeats the same shuffles on every run. The first toggle starts drawing so that tick
    // does a frame; the toggle after the loop stops it and stores the order.
    TF_XSCQ screen(*h.context, DrawShuffler(1));
    screen.prepare();
    screen.toggle();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Only tick is timed: one frame of the session plus any table refresh.
        screen.tick();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    screen.toggle();
    reportPercentiles(state, ms);
}
BENCHMARK(BM_DrawFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
