/*
 * Registers three tour stops that each open a question screen in a set state and show it modally.
 * Each stop first sets the round's screen mode in the data module and sometimes chooses a round
 * and question; withQuestionScreen then builds a TF_STN, hands its WiredQuestionControl to the
 * stop's lambda and runs the screen. The port setting is saved before and restored after, and the
 * screen mode always ends as Normal. The winner stop keeps a WiredTourBuzzers alive across the
 * whole screen so that presses can be injected into its serial link.
 */
#include "menutour.h"

#include "consoleview.h"
#include "tourbuzzers.h"
#include "wiredquestioncontrol.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"
#include "input/buzzermodels.h"
#include "input/linkfactory.h"
#include "input/seriallink.h"
#include "quiz/logic/allanswerround.h"
#include "quiz/logic/buzzerconsole.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/roundmenumodel.h"
#include "quiz/screens/questionscreen.h"

#include <QComboBox>

namespace qs {

namespace {

// Runs `act` on a prepared question screen of the current round and mode,
// then takes its picture. Settings changed for the stop are put back.
void withQuestionScreen(StageContext &context, const std::function<void(TF_STN &, WiredQuestionControl &)> &act)
{
    TDM &dm = context.dm;
    // The whole sound and port block is copied so that any change made for the stop, such as the
    // filled-in port below, is undone at the end.
    const TShengYin saved = dm.ShengYin;
    // Only a blank port setting gets a name; a port that is already set is kept as it is.
    if (dm.ShengYin.QDQ_COM.trimmed().isEmpty())
        dm.ShengYin.QDQ_COM = QStringLiteral("COM1");
    {
        // The screen lives in its own scope, so it is destroyed before the saved settings are put
        // back.
        TF_STN screen(context, wiredQuizServices());
        if (screen.prepare()) {
            // The lambda runs only when the control is a WiredQuestionControl; with any other
            // control the screen is still shown, unchanged.
            if (auto *control = dynamic_cast<WiredQuestionControl *>(&screen.control()))
                act(screen, *control);
            screen.runModal();
        }
    }
    dm.ShengYin = saved;
    // Reset whatever mode the stop set (Console for both console stops), because the mode is not
    // part of the saved block.
    dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
}

// The console with the first round of `category` chosen in its selector.
void chooseConsoleRound(ConsoleView &view, RoundCategory category)
{
    // Rounds are matched by their category text against the enum's decimal number; when no round
    // matches, the selector is left untouched.
    const QList<ConsoleRound> &rounds = view.console().rounds();
    for (int i = 0; i < rounds.size(); ++i)
        if (rounds[i].category == QString::number(int(category))) {
            view.roundBox()->setCurrentIndex(i);
            if (view.console().currentRound() != i) // the shown round is not applied by a set index
                view.console().selectRound(i);
            return;
        }
}

void consoleRunning(StageContext &context)
{
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Console);
    // The first pick round is chosen, then the console's timing is started, so it is shown
    // running.
    withQuestionScreen(context, [](TF_STN &, WiredQuestionControl &control) {
        if (ConsoleView *view = control.consoleView()) {
            chooseConsoleRound(*view, RoundCategory::Pick);
            view->console().timingClicked();
        }
    });
}

void consoleWinner(StageContext &context)
{
    // Held until the function returns, so its links outlive the screen. With no fake links the
    // stop does nothing.
    WiredTourBuzzers buzzers(context, QStringLiteral("4")); // free buzzing: open at once
    FakeLinks *fakes = buzzers.fakes();
    if (!fakes)
        return;
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Console);
    withQuestionScreen(context, [fakes](TF_STN &screen, WiredQuestionControl &control) {
        if (ConsoleView *view = control.consoleView())
            chooseConsoleRound(*view, RoundCategory::BuzzIn);
        // The screen is readied before the press is injected, so the press reaches a question that
        // takes buzzes.
        screen.RunCommand(command::ready());
        if (fakes->serial) // KTB-40 press, key byte 0x32: contestant 3
            fakes->serial->inject(QByteArray::fromHex("aa32bb"));
    });
}

// An all-answer question after "答案": some groups right, one wrong, one
// silent.
void allAnswerJudged(StageContext &context)
{
    TDM &dm = context.dm;
    dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    const QList<RoundRow> rounds = menuRounds(context.db(), false);
    // Only the first all-answer round is used; with none the stop is skipped.
    bool found = false;
    for (const RoundRow &r : rounds)
        if (r.category == RoundCategory::AllAnswer) {
            chooseRound(rounds, r.name, defaultRiskTitle(), dm.CurrentRound);
            found = true;
            break;
        }
    if (!found)
        return;
    dm.CurrentRound.PickedNumber = QStringLiteral("1");
    // Question 1 is set as called out, not machine picked.
    dm.RandomOrder = 0;
    withQuestionScreen(context, [](TF_STN &screen, WiredQuestionControl &control) {
        // Timing starts before any keypad answer is given.
        screen.RunCommand(command::timing());
        QuestionSession &session = control.session();
        const QString answer = session.state().round->AnswerText.trimmed();
        const QList<AllAnswerRound::Column> columns = session.allAnswer().columns();
        // Traced for eight columns that all have handsets: 0, 1, 4 and 5 send the round's answer
        // text, 2 and 6 send "D", and 3 and 7 send nothing. Columns without a handset ID are
        // skipped.
        for (int i = 0; i < columns.size(); ++i) {
            if (!columns[i].handsetId || i % 4 == 3)
                continue; // every fourth group stays silent
            session.keypadAnswer(*columns[i].handsetId, i % 4 == 2 ? QStringLiteral("D") : answer);
        }
        // The answer command comes last, after every answer, so it judges all of them.
        screen.RunCommand(command::answer());
    });
}

} // namespace

void addConsoleTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("14-buzzer-console-running"), consoleRunning);
    tour.add(QStringLiteral("14-buzzer-console-winner"), consoleWinner);
    tour.add(QStringLiteral("15-all-answer"), allAnswerJudged);
    // The preview named "all-answer" points to the 15-all-answer stop.
    tour.addPreview(QStringLiteral("all-answer"), QStringLiteral("15-all-answer"));
}

} // namespace qs
