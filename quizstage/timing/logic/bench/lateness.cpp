// qs_clock_lateness: how late the countdown's seconds come, and whether one
// is skipped or doubled, when the event loop stalls.
//
//   qs_clock_lateness [SECONDS] [--real]
//
// A countdown of SECONDS (default 120) runs while every wake-up of the event
// loop is held up by a random stall of 200-800 ms. Each second sent to the
// timer display is stamped; the tool prints the worst and mean lateness
// (stamp minus the second's due time), and the seconds skipped or doubled
// (the display must see SECONDS-1 ... 0 once each, in order). By default the
// event loop is simulated on a manual clock (instant, repeatable, seed 1);
// with --real the countdown runs on the monotonic clock and a Qt event loop
// whose thread really sleeps 200-800 ms at random moments (takes SECONDS).
#include "core/clock/monotonicclock.h"
#include "core/sound.h"
#include "timing/logic/stageclocks.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <cstdio>

using namespace qs;

namespace {

struct StampedDisplay : TimerDisplay
{
    explicit StampedDisplay(MonotonicClock &c)
        : clock(c)
    {
    }
    void showSeconds(int seconds) override { shown.append({seconds, clock.nowMs()}); }
    MonotonicClock &clock;
    QList<QPair<int, qint64>> shown;
};

class QuietSound : public Sound
{
public:
    void PlaySound(const QString &) override { }
    void stop() override { }
};

int report(const StampedDisplay &d, int total, qint64 startMs)
{
    qint64 worst = 0, sum = 0;
    int skipped = 0, doubled = 0, expected = total - 1;
    for (const auto &[seconds, at] : d.shown) {
        if (seconds > expected)
            ++doubled;
        else if (seconds < expected)
            skipped += expected - seconds;
        expected = seconds - 1;
        const qint64 due = startMs + qint64(total - seconds) * 1000;
        worst = std::max(worst, at - due);
        sum += at - due;
    }
    skipped += std::max(0, expected + 1);
    std::printf("seconds %d  shown %lld  worst lateness %lld ms  mean %.0f ms  skipped %d  doubled %d\n", total,
                static_cast<long long>(d.shown.size()), static_cast<long long>(worst),
                d.shown.isEmpty() ? 0.0 : double(sum) / d.shown.size(), skipped, doubled);
    return skipped == 0 && doubled == 0 ? 0 : 1;
}

int simulated(int total)
{
    ManualClock clock;
    QuietSound sound;
    StampedDisplay display(clock);
    CountdownClock c(clock, sound, &display, {false, QString(), 0, QString()});
    c.setTarget(QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0')));
    QRandomGenerator random(1);
    c.start();
    const qint64 start = clock.nowMs();
    qint64 nextDue = start + 1000;
    while (c.isRunning()) {
        // The wake-up for the next due second comes a stall late.
        clock.setNowMs(std::max(clock.nowMs(), nextDue) + 200 + random.bounded(601));
        c.poll();
        nextDue = start + (clock.nowMs() - start) / 1000 * 1000 + 1000;
    }
    return report(display, total, start);
}

int real(int total, QCoreApplication &app)
{
    ElapsedMonotonicClock clock;
    QuietSound sound;
    StampedDisplay display(clock);
    CountdownClock c(clock, sound, &display, {false, QString(), 0, QString()});
    c.setTarget(QStringLiteral("%1:%2").arg(total / 60, 2, 10, QLatin1Char('0')).arg(total % 60, 2, 10, QLatin1Char('0')));
    QTimer staller;
    QObject::connect(&staller, &QTimer::timeout, [&] {
        QThread::msleep(200 + QRandomGenerator::global()->bounded(601));
        staller.start(int(QRandomGenerator::global()->bounded(1500)));
    });
    QObject::connect(&c, &CountdownClock::changed, &app, [&] {
        if (c.isTimeUp())
            app.quit();
    });
    c.start();
    const qint64 start = clock.nowMs();
    staller.start(300);
    app.exec();
    return report(display, total, start);
}

} // namespace

int main(int argc, char **argv)
{
    int total = 120;
    bool useReal = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--real")
            useReal = true;
        else if (a.toInt() > 0 && a.toInt() < 3600)
            total = a.toInt();
    }
    QCoreApplication app(argc, argv); // the stepper's wake-up timer needs one
    return useReal ? real(total, app) : simulated(total);
}
