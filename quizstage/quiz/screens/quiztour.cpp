#include "quiztour.h"

#include "menutour.h"
#include "tourbuzzers.h"

#include "wiredquestioncontrol.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"
#include "input/linkfactory.h"
#include "input/seriallink.h"
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/questiontimer.h"
#include "quiz/logic/roundmenumodel.h"
#include "quiz/screens/groupselectionscreen.h"
#include "quiz/screens/questionboardscreen.h"
#include "quiz/screens/questionscreen.h"
#include "quiz/screens/riskscreen.h"
#include "quiz/screens/roundmenuscreen.h"

#include <functional>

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

// A question of the buzz-in round on a stand-in serial link (KTB-40 wired
// buzzers), with the buzz-in procedure `mode` and early-press rule `early`
// and buzz window `window`; `act` then plays the moment to be pictured.
void buzzQuestion(StageContext &context, const QString &mode, const QString &early, const QString &window,
                  const std::function<void(TF_STN &, FakeSerialLink *)> &act)
{
    WiredTourBuzzers buzzers(context, mode);
    FakeLinks *fakes = buzzers.fakes();
    if (!fakes)
        return;
    buzzers.settings().QDQ_QDWLPD = early;
    buzzers.settings().QDQ_XS = window;
    TDM &dm = context.dm;
    dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    if (chooseFirstRound(context, RoundCategory::BuzzIn)) {
        dm.CurrentRound.PickedNumber = QStringLiteral("1");
        dm.RandomOrder = 0;
        TF_STN screen(context, wiredQuizServices());
        if (screen.prepare()) {
            act(screen, fakes->serial);
            screen.runModal();
        }
    }
}

// A KTB-40 press frame: key byte 47 + contestant.
QByteArray pressFrame(int contestant) { return QByteArray("\xaa", 1) + char(47 + contestant) + QByteArray("\xbb", 1); }

// "预备" in procedure "1" with early presses kept for "违例": the ready
// count "3", two early presses waiting in the foul list.
void questionCountdown(StageContext &context)
{
    buzzQuestion(context, QStringLiteral("1"), QStringLiteral("后判"), QStringLiteral("00:15"),
                 [](TF_STN &screen, FakeSerialLink *link) {
                     screen.RunCommand(command::ready());
                     if (link) {
                         link->inject(pressFrame(2));
                         link->inject(pressFrame(5));
                     }
                 });
}

// Free buzzing: the buzz window open, its time running.
void questionOpen(StageContext &context)
{
    buzzQuestion(context, QStringLiteral("4"), QStringLiteral("先判"), QStringLiteral("00:15"),
                 [](TF_STN &, FakeSerialLink *) {});
}

// The buzz window in its last ten seconds.
void questionLastTen(StageContext &context)
{
    buzzQuestion(context, QStringLiteral("4"), QStringLiteral("先判"), QStringLiteral("00:08"),
                 [](TF_STN &, FakeSerialLink *) {});
}

// Contestant 3's press accepted: the number and the group's name.
void questionWinner(StageContext &context)
{
    buzzQuestion(context, QStringLiteral("4"), QStringLiteral("先判"), QStringLiteral("00:15"),
                 [](TF_STN &, FakeSerialLink *link) {
                     if (link)
                         link->inject(pressFrame(3));
                 });
}

// Contestant 4 pressed during "3, 2, 1", judged at once.
void questionFoul(StageContext &context)
{
    buzzQuestion(context, QStringLiteral("1"), QStringLiteral("先判"), QStringLiteral("00:15"),
                 [](TF_STN &screen, FakeSerialLink *link) {
                     screen.RunCommand(command::ready());
                     if (link)
                         link->inject(pressFrame(4));
                 });
}

// The buzz window ran out. The tour does not wait for the clock: the
// session's timer is brought to the end state the last second leaves.
void questionTimeUp(StageContext &context)
{
    buzzQuestion(context, QStringLiteral("4"), QStringLiteral("先判"), QStringLiteral("00:15"),
                 [](TF_STN &screen, FakeSerialLink *) {
                     auto *control = dynamic_cast<WiredQuestionControl *>(&screen.control());
                     if (!control)
                         return;
                     QuestionSession &session = control->session();
                     session.buzz().setPhase(BuzzPhase::Finished);
                     session.timer().stop();
                     session.timer().showLabel(QStringLiteral("时间到"), TimerLabelKind::Prompt);
                 });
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
    tour.add(QStringLiteral("12-question-countdown"), questionCountdown);
    tour.add(QStringLiteral("12-question-open"), questionOpen);
    tour.add(QStringLiteral("12-question-last-ten"), questionLastTen);
    tour.add(QStringLiteral("12-question-winner"), questionWinner);
    tour.add(QStringLiteral("12-question-foul"), questionFoul);
    tour.add(QStringLiteral("12-question-timeup"), questionTimeUp);
    tour.add(QStringLiteral("13-question-presentation"), questionPresentation);
    tour.add(QStringLiteral("14-buzzer-console"), buzzerConsole);
    tour.add(QStringLiteral("15-group-selection"), groupSelection);
    tour.add(QStringLiteral("15-group-board"), [](StageContext &c) { groupPicked(c, RoundCategory::PickGroup); });
    tour.add(QStringLiteral("16-quick-answer"), [](StageContext &c) { groupPicked(c, RoundCategory::Quick); });
    tour.add(QStringLiteral("17-risk"), riskQuestions);
    tour.add(QStringLiteral("17-risk-question"), riskQuestion);
    addConsoleTourStops(tour);
    tour.addPreview(QStringLiteral("round-menu"), QStringLiteral("10-round-menu"));
    tour.addPreview(QStringLiteral("score-panel"), QStringLiteral("10-round-menu-scores"));
    tour.addPreview(QStringLiteral("board"), QStringLiteral("11-question-board"));
    tour.addPreview(QStringLiteral("question"), QStringLiteral("12-question-answer"));
    tour.addPreview(QStringLiteral("group-select"), QStringLiteral("15-group-selection"));
    tour.addPreview(QStringLiteral("risk"), QStringLiteral("17-risk"));
}

} // namespace qs
