/*
 * Adds the timing screens' stops to the tour. Each stop builds a countdown or timer screen, drives
 * it into one state and runs it modally. All stops except the plain countdown use a ManualClock
 * that is advanced by hand and then polled, so each state is shown at a fixed point in time.
 */
#include "timingtour.h"

#include "countdownscreen.h"
#include "timerscreen.h"

#include "core/clock/monotonicclock.h"
#include "core/ui/stagetour.h"

#include <QLineEdit>

namespace qs {

void addTimingTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("20-countdown"), [](StageContext &context) {
        TF_djs screen(context);
        screen.inp(1);
    });
    tour.add(QStringLiteral("20-countdown-timeup"), [](StageContext &context) {
        ManualClock clock;
        TF_djs screen(context, &clock);
        screen.prepare();
        // The preset goes into the time box, MEKeyPress takes it in and the 开始 command starts the
        // run. 3000 ms later, the three-second count has reached its end.
        screen.timeBox()->setText(QStringLiteral("00:03"));
        screen.MEKeyPress();
        screen.runCommand(QStringLiteral("开始"));
        clock.advanceMs(3000);
        // poll is called so the countdown picks up the advanced manual clock before the screen is
        // shown.
        screen.countdown().poll();
        screen.runModal();
    });
    // Running, then in its last seconds: each state has its own look.
    tour.add(QStringLiteral("20-countdown-running"), [](StageContext &context) {
        ManualClock clock;
        TF_djs screen(context, &clock);
        screen.prepare();
        screen.timeBox()->setText(QStringLiteral("01:30"));
        screen.MEKeyPress();
        screen.runCommand(QStringLiteral("开始"));
        // 4000 ms into a 1:30 count leaves 1:26 running.
        clock.advanceMs(4000);
        screen.countdown().poll();
        screen.runModal();
    });
    tour.add(QStringLiteral("20-countdown-warning"), [](StageContext &context) {
        ManualClock clock;
        TF_djs screen(context, &clock);
        screen.prepare();
        screen.timeBox()->setText(QStringLiteral("00:15"));
        screen.MEKeyPress();
        screen.runCommand(QStringLiteral("开始"));
        // 8000 ms into a 15-second count leaves seven seconds on the clock.
        clock.advanceMs(8000);
        screen.countdown().poll();
        screen.runModal();
    });
    tour.add(QStringLiteral("21-timer"), [](StageContext &context) {
        ManualClock clock;
        TF_JSQ screen(context, &clock);
        // The timer of the function 计时器, polled seven seconds after prepare set it going.
        screen.prepare(QStringLiteral("计时器"));
        clock.advanceMs(7000);
        screen.timer().poll();
        screen.runModal();
    });
}

} // namespace qs
