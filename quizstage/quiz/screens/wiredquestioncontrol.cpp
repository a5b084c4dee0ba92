/*
 * Builds the question screen's wired session. WiredQuestionParts is the first base, so its clock,
 * scheduler, score book, recorder, group list, links and hardware exist before QuestionSession
 * takes references to them. The constructor forwards the link signals into the session, makes the
 * views, binds the screen's boxes and opens the links last. close() runs only once and shuts the
 * session before the links; the destructor calls it. The free functions put this control into
 * QuizServices and register the screens together with the console command.
 */
#include "wiredquestioncontrol.h"

#include "allanswerview.h"
#include "buzzpanel.h"
#include "consoleview.h"
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/contestports.h"
#include "quiz/logic/linkbuzzhardware.h"
#include "quiz/logic/questionbulletin.h"
#include "quiz/logic/questionlinks.h"

#include "core/clock/monotonicclock.h"
#include "core/clock/scheduler.h"
#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/launcher.h"
#include "core/ui/stagecontext.h"
#include "input/keypadlink.h"
#include "input/linkfactory.h"
#include "input/serialframes.h"
#include "input/seriallink.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/roundmenumodel.h"
#include "quiz/screens/questionbar.h"
#include "quiz/screens/questioncontent.h"
#include "quiz/screens/questionscreen.h"
#include "scoring/scorebook.h"

#include <QComboBox>

namespace qs {

namespace {
// Element "共答选手编号" of module "26": the indicators' layout; its "View"
// flag makes wrong answers cost the points.
TShuXing allAnswerElement(TDM &dm)
{
    TShuXing element;
    element.Visible = false;
    ReadSX(dm.db(), QStringLiteral("26"), QStringLiteral("共答选手编号"), element);
    return element;
}

QuestionConfig configOf(TDM &dm)
{
    // The session's config gathers the buzzer settings, the scoring mode and format, the
    // all-answer deduct flag and how choices are shown.
    QuestionConfig c;
    c.buzz = BuzzSettings::fromShengYin(dm.ShengYin);
    c.scoring.scoringMode = dm.ScoringMode;
    c.scoring.scoreFormat = dm.ScoreFormat;
    c.deductWrong = allAnswerElement(dm).Visible;
    c.choiceDisplay = choiceDisplayOf(dm.settings().readString(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_FS_XSFS")));
    return c;
}
} // namespace

// Members are built in declaration order, so book exists before recorder wraps it and links before
// hardware is made on its hub.
WiredQuestionParts::WiredQuestionParts(StageContext &context, std::unique_ptr<SerialLink> serial,
                                       std::unique_ptr<KeypadLink> keypad)
    : clock(std::make_unique<ElapsedMonotonicClock>())
    , scheduler(std::make_unique<QtScheduler>())
    , book(std::make_unique<ScoreBook>(context.db(), ScoreSettings::fromDataModule(context.dm)))
    , recorder(std::make_unique<BookScoreRecorder>(*book))
    , groups(std::make_unique<SqlGroupDirectory>(context.db()))
    , links(std::make_unique<QuestionLinks>(context.dm.ShengYin, context.db(), context.dialogs(), std::move(serial),
                                            std::move(keypad)))
    , hardware(std::make_unique<LinkBuzzHardware>(&links->hub()))
{
}

// Defined here, where the member types are complete, so the unique_ptrs can delete them; they are
// destroyed in reverse order, hardware before links and recorder before book.
WiredQuestionParts::~WiredQuestionParts() = default;

WiredQuestionControl::WiredQuestionControl(TF_STN &screen, std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad)
    : WiredQuestionParts(screen.context(), std::move(serial), std::move(keypad))
    , QuestionSession(QuestionServices {*clock, *scheduler, screen.context().sound, *hardware, *recorder, *groups,
                                        screen.context().dialogs(), screen.context().folder()},
                      quizStateOf(screen.context().dm), configOf(screen.context().dm))
{
    StageContext &context = screen.context();
    TDM &dm = context.dm;
    QuestionLinks *linkSet = WiredQuestionParts::links.get();
    // Presses and keypad records from the links go straight to the session's slots.
    QObject::connect(linkSet, &QuestionLinks::serialPress, this, &QuestionSession::serialPress);
    QObject::connect(linkSet, &QuestionLinks::keypadBuzz, this, &QuestionSession::keypadBuzz);
    QObject::connect(linkSet, &QuestionLinks::keypadAnswer, this, &QuestionSession::keypadAnswer);
    QObject::connect(linkSet, &QuestionLinks::keypadConfirmed, this, &QuestionSession::keypadConfirmed);

    // The buzzer console shows the clock, the winner and the scores itself:
    // the question screen's timer disc and score panel stay off its stage.
    QWidget *questionLayer = screen.stage();
    if (consoleMode()) {
        // The panels are still made on this hidden layer, so buzzPanel() and scorePanel() return
        // real objects in console mode too.
        questionLayer = new QWidget(screen.stage());
        questionLayer->setObjectName(QStringLiteral("questionPanelsOff"));
        questionLayer->hide();
    }
    ScoreBook *names = book.get();
    m_buzzPanel = std::make_unique<BuzzPanel>(questionLayer, dm.settings(), context.folder(), *this, linkSet,
                                              [names](int group) { return names->GetGroupName(group); });
    m_scorePanel = std::make_unique<ScorePanelView>(questionLayer, *this, dm.settings());
    m_allAnswer = std::make_unique<AllAnswerView>(screen.stage(), allAnswerElement(dm), *this);
    // Without question content, the all-answer view gets no question text.
    if (screen.content())
        m_allAnswer->setQuestionText(screen.content()->question());
    bindBoxes(screen);
    // The screen's set-up starts an all-answer question like a new one.
    if (isCategory(dm.CurrentRound.Category, RoundCategory::AllAnswer))
        resetAllAnswer();
    if (consoleMode()) {
        TF_STN *target = &screen;
        m_console = std::make_unique<ConsoleView>(screen.stage(), context.db(), dm.settings(), context.folder(), *this, *recorder,
                                                  *groups, [target](const QString &command) { target->RunCommand(command); });
        // The control bar follows the pointer like a command bar; it starts
        // hidden until the operator's pointer comes down to it.
        ConsoleView *console = m_console.get();
        console->setPointerY(-1);
        // Every pointer move on the screen passes its stage y to the console's bar.
        QObject::connect(&screen, &StageScreen::pointerMoved, console,
                         [console](const QPoint &stagePos) { console->setPointerY(stagePos.y()); });
    }
    setPressLog(pressLogFile(context.folder().exePath()));
    // The clock, the floor and the press order for the venue's pages.
    new SessionBulletin(*this, dm.bulletin(), this);
    // The links open last, after every slot and view is connected, so no press arrives before it
    // can be handled.
    linkSet->open();
}

WiredQuestionControl::~WiredQuestionControl() { close(); }

void WiredQuestionControl::bindBoxes(TF_STN &screen)
{
    // "违例" on the bar can be clicked exactly when W acts: while an early
    // press waits in the foul list.
    if (QuestionBar *bar = screen.bar()) {
        // Sets the current state first, then follows each change.
        bar->setEnabled(command::foul(), buzz().foulCommandEnabled());
        QObject::connect(&buzz(), &BuzzInMachine::foulCommandEnabledChanged, bar,
                         [bar](bool enabled) { bar->setEnabled(command::foul(), enabled); });
    }
    if (QComboBox *box = screen.contestantBox()) {
        // Typed text and a picked entry both reach the session.
        QObject::connect(box, &QComboBox::editTextChanged, this, &QuestionSession::setContestant);
        QObject::connect(box, &QComboBox::currentTextChanged, this, &QuestionSession::setContestant);
        QObject::connect(this, &QuestionSession::contestantChanged, box, [box](const QString &text) {
            // Only a different text is written back, so setEditText's own signal does not loop
            // back through setContestant.
            if (box->currentText() != text)
                box->setEditText(text);
        });
    }
    if (PointsBox *points = screen.pointsBox()) {
        // Seeds the session with the box's current points before following edits.
        setPoints(points->text());
        QObject::connect(points, &QLineEdit::textChanged, this, &QuestionSession::setPoints);
    }
}

void WiredQuestionControl::prepareBuzzIn()
{
    // A handset without a contestant is told again for the next question.
    WiredQuestionParts::links->newQuestion();
    QuestionSession::prepareBuzzIn();
}

void WiredQuestionControl::close()
{
    // The destructor calls close() again after an explicit close; the flag makes that second call
    // do nothing.
    if (m_closed)
        return;
    m_closed = true;
    QuestionSession::close();
    WiredQuestionParts::links->close();
}

QuizServices wiredQuizServices(QuizServices base)
{
    QuizServices wired = base;
    wired.questionControl = [](TF_STN &screen) -> std::unique_ptr<QuestionControl> {
        LinkFactory *links = screen.context().links();
        // With no LinkFactory in the context, both links are null and the control runs without
        // hardware.
        return std::make_unique<WiredQuestionControl>(screen, links ? links->makeSerialLink() : nullptr,
                                                      links ? links->makeKeypadLink() : nullptr);
    };
    return wired;
}

void openBuzzerConsole(StageContext &context, const QuizServices &services)
{
    // The console mode is set only while openQuestionScreen runs, then put back to Normal.
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Console);
    openQuestionScreen(context, services);
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
}

bool registerWiredQuizScreens(ScreenLauncher &launcher)
{
    const QuizServices wired = wiredQuizServices();
    // Both registrations are always attempted; &= makes the result false if either one fails.
    bool ok = registerQuizScreens(launcher, wired);
    ok &= launcher.registerCommand(MenuFunction::BuzzerConsole,
                                   [wired](StageContext &context, const LaunchArgs &) { openBuzzerConsole(context, wired); });
    return ok;
}

} // namespace qs
