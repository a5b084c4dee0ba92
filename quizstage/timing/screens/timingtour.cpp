#include "timingtour.h"

#include "countdownscreen.h"
#include "timerscreen.h"

#include "core/clock/monotonicclock.h"
#include "core/ui/stagetour.h"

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
        screen.countdown().setTarget(QStringLiteral("00:03"));
        screen.runCommand(QStringLiteral("开始"));
        clock.advanceMs(3000);
        screen.countdown().poll();
        screen.runModal();
    });
    tour.add(QStringLiteral("21-timer"), [](StageContext &context) {
        ManualClock clock;
        TF_JSQ screen(context, &clock);
        screen.prepare(QStringLiteral("计时器"));
        clock.advanceMs(7000);
        screen.timer().poll();
        screen.runModal();
    });
}

} // namespace qs
