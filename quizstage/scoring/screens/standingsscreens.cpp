/*
 * Registers the scoreboard and ranking commands on the launcher, each building its screen on the
 * stack and running it modally, and adds tour stops that open them through the launcher.
 */
#include "standingsscreens.h"

#include "core/contestvalues.h"
#include "core/settings.h"
#include "core/ui/launcher.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"
#include "rankingscreen.h"
#include "scoreboardscreen.h"

namespace qs {

bool registerStandingsScreens(ScreenLauncher &launcher)
{
    // ok ends false when either registration fails.
    bool ok = launcher.registerCommand(MenuFunction::Scoreboard, [](StageContext &context, const LaunchArgs &) {
        ScoreboardScreen screen(context);
        screen.inp();
    });
    ok &= launcher.registerCommand(MenuFunction::Ranking, [](StageContext &context, const LaunchArgs &) {
        RankingScreen screen(context);
        // The ranking opens in mode 1.
        screen.inp(1);
    });
    return ok;
}

void addStandingsTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("30-scoreboard"),
             [](StageContext &context) { context.launcher.openCommand(MenuFunction::Scoreboard); });
    tour.add(QStringLiteral("31-ranking"), [](StageContext &context) { context.launcher.openCommand(MenuFunction::Ranking); });
    tour.add(QStringLiteral("31-ranking-rounds"), [](StageContext &context) {
        const Settings settings(context.folder());
        // This stop forces JF_PM_HJF to "0" to open the ranking's round table. It writes the
        // earlier value back once openCommand returns, writing "1" when that earlier value was
        // empty.
        const QString before = settings.readRaw(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"));
        settings.write(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"), QStringLiteral("0"));
        context.launcher.openCommand(MenuFunction::Ranking);
        settings.write(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"), before.isEmpty() ? QStringLiteral("1") : before);
    });
    tour.addPreview(QStringLiteral("scoreboard"), QStringLiteral("30-scoreboard"));
    tour.addPreview(QStringLiteral("ranking"), QStringLiteral("31-ranking"));
}

} // namespace qs
