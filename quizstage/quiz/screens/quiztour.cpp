#include "quiztour.h"

#include "menutour.h"

#include "wiredquestioncontrol.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"
#include "input/linkfactory.h"
#include "input/seriallink.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/roundmenumodel.h"
#include "quiz/screens/groupselectionscreen.h"
#include "quiz/screens/questionboardscreen.h"
#include "quiz/screens/questionscreen.h"
#include "quiz/screens/riskscreen.h"
#include "quiz/screens/roundmenuscreen.h"

namespace qs {

namespace {

// The first round of a category on the round menu, chosen as the menu does.
bool chooseFirstRound(StageContext &context, RoundCategory category, const QString &riskTitle = defaultRiskTitle())
{
    const QList<RoundRow> rounds = menuRounds(context.db(), false);
    for (const RoundRow &r : rounds) {
        if (r.category != category)
            continue;
        chooseRound(rounds, r.name, riskTitle, context.dm.CurrentRound);
        return true;
    }
    return false;
}

void roundMenu(StageContext &context)
{
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    openRoundMenu(context, wiredQuizServices());
}

// The score panel after "记分".
void roundMenuScores(StageContext &context)
{
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    TF_JSZJM menu(context, wiredQuizServices());
    menu.prepare();
    menu.runCommand(QStringLiteral("记分"));
    menu.runModal();
}

void questionBoard(StageContext &context)
{
    const QuizServices services = wiredQuizServices();
    TF_JSZJM menu(context, services);
    menu.prepare();
    if (chooseFirstRound(context, RoundCategory::BuzzIn, menu.riskTitle()))
        openQuestionBoard(context, services);
}

// The first question of the buzz-in round with its answer shown.
void questionAnswer(StageContext &context)
{
    if (!chooseFirstRound(context, RoundCategory::BuzzIn))
        return;
    context.dm.CurrentRound.PickedNumber = QStringLiteral("1");
    context.dm.RandomOrder = 0;
    TF_STN screen(context, wiredQuizServices());
    if (!screen.prepare())
        return;
    screen.RunCommand(command::answer());
    screen.runModal();
}

// A question of the buzz-in round with contestant 3's press accepted, on a
// stand-in serial link.
void questionWinner(StageContext &context)
{
    auto *fakes = dynamic_cast<FakeLinks *>(context.links());
    if (!fakes)
        return;
    TDM &dm = context.dm;
    const TShengYin saved = dm.ShengYin;
    dm.ShengYin.QDQ_XH = QStringLiteral("KTB-40型抢答器");
    dm.ShengYin.TPQ_XH = QStringLiteral("KTB-40型抢答器");
    dm.ShengYin.QDQ_QDFS = QStringLiteral("4"); // free buzzing: open at once
    if (dm.ShengYin.QDQ_COM.trimmed().isEmpty())
        dm.ShengYin.QDQ_COM = QStringLiteral("COM1");
    dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    if (chooseFirstRound(context, RoundCategory::BuzzIn)) {
        dm.CurrentRound.PickedNumber = QStringLiteral("1");
        dm.RandomOrder = 0;
        fakes->serial = nullptr;
        TF_STN screen(context, wiredQuizServices());
        if (screen.prepare()) {
            if (fakes->serial) // KTB-40 press, key byte 0x32: contestant 3
                fakes->serial->inject(QByteArray::fromHex("aa32bb"));
            screen.runModal();
        }
    }
    dm.ShengYin = saved;
}

void questionPresentation(StageContext &context)
{
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    if (chooseFirstRound(context, RoundCategory::Presentation))
        openQuestionScreen(context, wiredQuizServices());
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
}

void buzzerConsole(StageContext &context)
{
    const TShengYin saved = context.dm.ShengYin;
    if (context.dm.ShengYin.QDQ_COM.trimmed().isEmpty())
        context.dm.ShengYin.QDQ_COM = QStringLiteral("COM1");
    openBuzzerConsole(context, wiredQuizServices());
    context.dm.ShengYin = saved;
}

void groupSelection(StageContext &context)
{
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    if (chooseFirstRound(context, RoundCategory::PickGroup))
        openGroupSelection(context, wiredQuizServices());
}

// The second group tile of the first round of `category` picked: the board
// (category 2) or the group's first question (category 4).
void groupPicked(StageContext &context, RoundCategory category)
{
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    context.dm.RandomOrder = 0;
    if (!chooseFirstRound(context, category))
        return;
    TF_TXZ screen(context, wiredQuizServices());
    screen.prepare();
    if (screen.tileCount() > 1 && screen.tile(1)->isVisibleTo(screen.stage()))
        screen.ShowMYZ(1);
}

void riskQuestions(StageContext &context)
{
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    chooseRound({}, defaultRiskTitle(), defaultRiskTitle(), context.dm.CurrentRound);
    openRiskQuestions(context, wiredQuizServices());
}

// The first question still shown in the second band, picked.
void riskQuestion(StageContext &context)
{
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    context.dm.RandomOrder = 0;
    chooseRound({}, defaultRiskTitle(), defaultRiskTitle(), context.dm.CurrentRound);
    TF_FXT screen(context, wiredQuizServices());
    screen.rebuild();
    for (int k = 0; screen.bandCount() > 1 && k < screen.layout().capacity(); ++k) {
        if (screen.tile(1, k)->isVisibleTo(screen.stage())) {
            screen.pickTile(1, k);
            return;
        }
    }
}

} // namespace

void addQuizTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("10-round-menu"), roundMenu);
    tour.add(QStringLiteral("10-round-menu-scores"), roundMenuScores);
    tour.add(QStringLiteral("11-question-board"), questionBoard);
    tour.add(QStringLiteral("12-question-answer"), questionAnswer);
    tour.add(QStringLiteral("12-question-winner"), questionWinner);
    tour.add(QStringLiteral("13-question-presentation"), questionPresentation);
    tour.add(QStringLiteral("14-buzzer-console"), buzzerConsole);
    tour.add(QStringLiteral("15-group-selection"), groupSelection);
    tour.add(QStringLiteral("15-group-board"), [](StageContext &c) { groupPicked(c, RoundCategory::PickGroup); });
    tour.add(QStringLiteral("16-quick-answer"), [](StageContext &c) { groupPicked(c, RoundCategory::Quick); });
    tour.add(QStringLiteral("17-risk"), riskQuestions);
    tour.add(QStringLiteral("17-risk-question"), riskQuestion);
    addConsoleTourStops(tour);
}

} // namespace qs
