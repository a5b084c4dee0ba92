#include "quizscreens.h"

#include "questionboardscreen.h"
#include "questionscreen.h"
#include "roundmenuscreen.h"

#include "core/ui/launcher.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"
#include "input/keypadreceiver.h"
#include "input/seriallink.h"
#include "quiz/flow/questioncommands.h"

namespace qs {

QuizServices defaultQuizServices()
{
    QuizServices s;
    s.serialLink = [](StageContext &context) -> std::unique_ptr<SerialLink> {
        return std::make_unique<QtSerialLink>(context.folder());
    };
    s.keypadLink = [](StageContext &context) -> std::unique_ptr<KeypadLink> {
        return std::make_unique<KeypadReceiver>(context.dialogs());
    };
    return s;
}

void openRoundMenu(StageContext &context, const QuizServices &services)
{
    TF_JSZJM menu(context, services);
    menu.inp();
}

void openQuestionBoard(StageContext &context, const QuizServices &services)
{
    TF_XT board(context, services);
    board.inp();
}

void openQuestionScreen(StageContext &context, const QuizServices &services)
{
    TF_STN screen(context, services);
    screen.inp();
}

namespace {

// The tour plays a round of the demo contest: the round menu, the board of
// the buzz-in round, a question with its answer, the presentation round.
void addTourStops(StageTour &tour, const QuizServices &services)
{
    tour.add(QStringLiteral("10-round-menu"), [services](StageContext &context) {
        context.dm.CurrentRound.ScreenMode = screenmode::normal();
        openRoundMenu(context, services);
    });
    // The score panel after "记分", on stand-in links: the tour never opens
    // a real port.
    tour.add(QStringLiteral("10-round-menu-scores"), [services](StageContext &context) {
        QuizServices offline = services;
        offline.serialLink = [](StageContext &) -> std::unique_ptr<SerialLink> { return std::make_unique<FakeSerialLink>(); };
        offline.keypadLink = [](StageContext &) -> std::unique_ptr<KeypadLink> { return std::make_unique<FakeKeypadLink>(); };
        context.dm.CurrentRound.ScreenMode = screenmode::normal();
        TF_JSZJM menu(context, offline);
        menu.prepare();
        menu.runCommand(QStringLiteral("记分"));
        menu.runModal();
    });
    tour.add(QStringLiteral("11-question-board"), [services](StageContext &context) {
        TF_JSZJM menu(context, services);
        menu.prepare();
        const QList<RoundRow> rounds = menuRounds(context.db(), false);
        for (const RoundRow &r : rounds) {
            if (r.category == category::kBuzzIn) {
                chooseRound(rounds, r.name, menu.riskTitle(), context.dm.CurrentRound);
                openQuestionBoard(context, services);
                return;
            }
        }
    });
    tour.add(QStringLiteral("12-question-answer"), [services](StageContext &context) {
        const QList<RoundRow> rounds = menuRounds(context.db(), false);
        for (const RoundRow &r : rounds) {
            if (r.category != category::kBuzzIn)
                continue;
            chooseRound(rounds, r.name, defaultRiskTitle(), context.dm.CurrentRound);
            context.dm.CurrentRound.PickedNumber = QStringLiteral("1");
            context.dm.RandomOrder = 0;
            TF_STN screen(context, services);
            if (!screen.prepare())
                return;
            screen.RunCommand(command::answer());
            screen.runModal();
            return;
        }
    });
    tour.add(QStringLiteral("13-question-presentation"), [services](StageContext &context) {
        const QList<RoundRow> rounds = menuRounds(context.db(), false);
        for (const RoundRow &r : rounds) {
            if (r.category != category::kPresentation)
                continue;
            context.dm.CurrentRound.ScreenMode = screenmode::normal();
            chooseRound(rounds, r.name, defaultRiskTitle(), context.dm.CurrentRound);
            openQuestionScreen(context, services);
            context.dm.CurrentRound.ScreenMode = screenmode::normal();
            return;
        }
    });
}

} // namespace

void registerQuizScreens(ScreenLauncher &launcher, StageTour &tour, const QuizServices &services)
{
    launcher.registerCommand(quizcommand::roundMenu(), [services](StageContext &context, const LaunchArgs &) {
        context.dm.CurrentRound.ScreenMode = screenmode::normal();
        openRoundMenu(context, services);
    });
    launcher.registerCommand(quizcommand::board(), [services](StageContext &context, const LaunchArgs &) {
        openQuestionBoard(context, services);
    });
    launcher.registerCommand(quizcommand::question(), [services](StageContext &context, const LaunchArgs &) {
        openQuestionScreen(context, services);
    });
    addTourStops(tour, services);
}

} // namespace qs
