#include "mediatour.h"

#include "tourbuzzers.h"
#include "wiredquestioncontrol.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"
#include "input/linkfactory.h"
#include "input/seriallink.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/roundmenumodel.h"
#include "quiz/screens/questionscreen.h"

#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

// The round of the demo whose questions carry media, with question `number` picked.
bool chooseMediaQuestion(StageContext &context, int number)
{
    QSqlQuery q(context.db());
    q.prepare(QStringLiteral("SELECT tx FROM question WHERE TRIM(COALESCE(tss, '0')) = '1' ORDER BY tx LIMIT 1"));
    if (!q.exec() || !q.next())
        return false;
    const QString round = q.value(0).toString();
    const QList<RoundRow> rounds = menuRounds(context.db(), false);
    for (const RoundRow &r : rounds) {
        if (r.name != round)
            continue;
        chooseRound(rounds, r.name, defaultRiskTitle(), context.dm.CurrentRound);
        context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
        context.dm.CurrentRound.PickedNumber = QString::number(number);
        context.dm.RandomOrder = 0;
        return true;
    }
    return false;
}

// The number of the demo's picture question.
int pictureQuestion(StageContext &context)
{
    QSqlQuery q(context.db());
    q.prepare(QStringLiteral("SELECT stno FROM question WHERE TRIM(COALESCE(tss, '0')) = '1' ORDER BY tx, stno LIMIT 1"));
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

// "播放" on the picture question: the picture over the stage.
void questionPicture(StageContext &context)
{
    if (!chooseMediaQuestion(context, pictureQuestion(context)))
        return;
    TF_STN screen(context, wiredQuizServices());
    if (!screen.prepare())
        return;
    screen.RunCommand(command::play());
    screen.runModal();
}

// The same question with its picture gone: the hall sees the question only;
// the operator, with the pointer in the band, reads the notice.
void questionMissingPicture(StageContext &context)
{
    if (!chooseMediaQuestion(context, pictureQuestion(context)))
        return;
    TF_STN screen(context, wiredQuizServices());
    if (!screen.prepare())
        return;
    context.dm.CurrentRound.PptFile = QStringLiteral("Res\\media\\没有这张图.jpg");
    screen.RunCommand(command::play());
    screen.pointerAt(QPoint(512, 740));
    screen.runModal();
}

// A buzz in the buzz-in round with three presses, and the F1 sheet over it.
void questionOperatorSheet(StageContext &context)
{
    WiredTourBuzzers buzzers(context, QStringLiteral("4")); // free buzzing: open at once
    FakeLinks *fakes = buzzers.fakes();
    if (!fakes)
        return;
    TDM &dm = context.dm;
    const QList<RoundRow> rounds = menuRounds(context.db(), false);
    for (const RoundRow &r : rounds) {
        if (r.category != RoundCategory::BuzzIn)
            continue;
        chooseRound(rounds, r.name, defaultRiskTitle(), dm.CurrentRound);
        dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
        dm.CurrentRound.PickedNumber = QStringLiteral("1");
        dm.RandomOrder = 0;
        TF_STN screen(context, wiredQuizServices());
        if (screen.prepare()) {
            if (fakes->serial) // KTB-40 presses of contestants 3, 5 and 1
                for (const char *frame : {"aa32bb", "aa34bb", "aa30bb"})
                    fakes->serial->inject(QByteArray::fromHex(frame));
            screen.operatorHelp().toggle();
            screen.runModal();
        }
        break;
    }
}

} // namespace

void addMediaTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("15-question-picture"), questionPicture);
    tour.add(QStringLiteral("15-question-missing-picture"), questionMissingPicture);
    tour.add(QStringLiteral("15-question-operator-sheet"), questionOperatorSheet);
}

} // namespace qs
