/*
 * Wires the show screens into the launcher and the stage tour. Each registered handler builds its
 * screen on the stack and runs it modally through inp or INP, so the screen lives only for that
 * call and its result is discarded. The tour stops either open a screen through the launcher, as
 * the menus would, or build one directly, prepare it and put it into a given state before running
 * it.
 */
#include "showscreens.h"

#include "awardscreens.h"
#include "drawscreen.h"
#include "introscreen.h"
#include "pagescreens.h"
#include "slidescreen.h"
#include "submenuscreen.h"

#include "core/contestvalues.h"
#include "core/ui/launcher.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"

#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

// The first page of a kind in the contest, as the main menu would open it.
LaunchArgs firstPage(StageContext &context, PageKind kind)
{
    // Takes the kind's row with the lowest rowid in gz_read; a failed query or a missing row gives
    // empty LaunchArgs. The stored file is trimmed and resolved against the program folder, or
    // left empty when blank, and the row's title goes into the third field.
    QSqlQuery q(context.db());
    q.prepare(QStringLiteral("SELECT show_title, show_file FROM gz_read WHERE lx = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(pageKindName(kind));
    if (!q.exec() || !q.next())
        return {};
    const QString stored = q.value(1).toString().trimmed();
    return LaunchArgs {stored.isEmpty() ? QString() : context.folder().resolve(stored), QString(), q.value(0).toString()};
}

} // namespace

bool registerShowScreens(ScreenLauncher &launcher)
{
    // ok ends true only if every registration succeeds; &= still runs each later registration
    // after a failure.
    bool ok = launcher.registerCode(ScreenCode::ContestantIntroduction, [](StageContext &context, const LaunchArgs &args) {
        TF_XSJE screen(context);
        screen.inp(args.key);
    });
    ok &= launcher.registerCode(ScreenCode::SubMenu, [](StageContext &context, const LaunchArgs &args) {
        TF_kcb screen(context);
        screen.inp(args.key);
    });
    ok &= launcher.registerCommand(MenuFunction::Draw, [](StageContext &context, const LaunchArgs &) {
        TF_XSCQ screen(context);
        screen.inp();
    });
    ok &= launcher.registerCommand(MenuFunction::Awards, [](StageContext &context, const LaunchArgs &) {
        TF_BJ screen(context);
        screen.inp();
    });
    // The rules page gets the title (args.key), while the Flash, video and presentation pages get
    // the file (args.data).
    ok &= launcher.registerPage(PageKind::Rules, [](StageContext &context, const LaunchArgs &args) {
        TF_BSGZ screen(context);
        screen.inp(args.key);
    });
    ok &= launcher.registerPage(PageKind::Flash, [](StageContext &context, const LaunchArgs &args) {
        TF_ZTXX screen(context, TF_ZTXX::Kind::Flash);
        screen.INP(args.data);
    });
    ok &= launcher.registerPage(PageKind::Video, [](StageContext &context, const LaunchArgs &args) {
        TF_ZTXX screen(context, TF_ZTXX::Kind::Video);
        screen.INP(args.data);
    });
    ok &= launcher.registerPage(PageKind::Presentation, [](StageContext &context, const LaunchArgs &args) {
        TF_PPT screen(context);
        screen.inp(args.data);
    });
    return ok;
}

void addShowTourStops(StageTour &tour)
{
    const QString contestants = menuFunctionName(MenuFunction::Contestants);
    tour.add(QStringLiteral("60-contestant-intro"),
             [contestants](StageContext &context) { context.launcher.OpenFunction(QString(), QString(), contestants); });
    // Shows number 3 before running, so the stop opens on that person rather than the first;
    // showNumber's false result, when nobody has 3, is ignored.
    tour.add(QStringLiteral("60-contestant-intro-3"), [contestants](StageContext &context) {
        TF_XSJE screen(context);
        screen.prepare(contestants);
        screen.showNumber(3);
        screen.runModal();
    });
    tour.add(QStringLiteral("61-draw"), [](StageContext &context) { context.launcher.openCommand(MenuFunction::Draw); });
    // The draw is started, advanced 30 ticks and stopped again before the modal run, so the screen
    // opens on a settled result.
    tour.add(QStringLiteral("61-draw-frozen"), [](StageContext &context) {
        TF_XSCQ screen(context, DrawShuffler(2026));
        screen.prepare();
        screen.toggle();
        for (int i = 0; i < 30; ++i)
            screen.tick();
        screen.toggle();
        screen.runModal();
    });
    tour.addPreview(QStringLiteral("draw"), QStringLiteral("61-draw-frozen"));
    tour.add(QStringLiteral("62-awards"), [](StageContext &context) { context.launcher.openCommand(MenuFunction::Awards); });
    tour.add(QStringLiteral("62-award-winners"), [](StageContext &context) {
        TF_BJ awards(context);
        awards.prepare();
        // chooseAward(2) is called only when prizes() holds at least two entries.
        if (awards.prizes().size() >= 2)
            awards.chooseAward(2);
    });
    // Each page stop opens the first stored page of its kind through openPage, under the kind's
    // name.
    tour.add(QStringLiteral("63-rules"), [](StageContext &context) {
        context.launcher.openPage(pageKindName(PageKind::Rules), firstPage(context, PageKind::Rules));
    });
    tour.add(QStringLiteral("63-intermission-flash"), [](StageContext &context) {
        context.launcher.openPage(pageKindName(PageKind::Flash), firstPage(context, PageKind::Flash));
    });
    tour.add(QStringLiteral("63-intermission-video"), [](StageContext &context) {
        context.launcher.openPage(pageKindName(PageKind::Video), firstPage(context, PageKind::Video));
    });
    tour.add(QStringLiteral("64-presentation"), [](StageContext &context) {
        context.launcher.openPage(pageKindName(PageKind::Presentation), firstPage(context, PageKind::Presentation));
    });
    tour.add(QStringLiteral("65-submenu"),
             [](StageContext &context) { context.launcher.OpenFunction(QString(), QString(), QStringLiteral("功能菜单")); });
}

} // namespace qs
