/*
 * Builds the question screen's wired control. The constructor creates the clock, scheduler, score
 * book, recorder, group directory and links. It hands them as services to a QuestionSession and
 * routes the links' input signals into that session. It then puts the buzz, score and all-answer
 * views on the stage, plus a console view in console mode, and opens the links last. The control's
 * operations pass straight to the session. close() shuts the session and then the links, once. The
 * free functions register this control and a buzzer-console command with the launcher.
 */
#include "wiredquestioncontrol.h"

#include "allanswerview.h"
#include "buzzpanel.h"
#include "consoleview.h"
#include "contestports.h"
#include "linkbuzzhardware.h"
#include "questionlinks.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/launcher.h"
#include "core/ui/stagecontext.h"
#include "input/keypadlink.h"
#include "input/linkfactory.h"
#include "input/serialframes.h"
#include "input/seriallink.h"
#include "quiz/flow/questioncommands.h"
#include "quiz/flow/roundmenumodel.h"
#include "core/clock/monotonicclock.h"
#include "quiz/logic/questionsession.h"
#include "core/clock/scheduler.h"
#include "quiz/screens/questionbar.h"
#include "quiz/screens/questionscreen.h"
#include "scoring/scorebook.h"

#include <QComboBox>

namespace qs {

namespace {
// Element "共答选手编号" of module "26": the indicators' layout; its "View"
// flag makes wrong answers cost the points.
TShuXing allAnswerElement(TDM &dm)
{
    // Visible starts false, so wrong answers cost nothing unless ReadSX sets the flag.
    TShuXing element;
    element.Visible = false;
    ReadSX(dm.db(), QStringLiteral("26"), QStringLiteral("共答选手编号"), element);
    return element;
}

QuestionConfig configOf(TDM &dm)
{
    QuestionConfig c;
    // Each call reads the current data module, so a control made later sees later settings.
    c.buzz = BuzzSettings::fromShengYin(dm.ShengYin);
    c.scoring.scoringMode = dm.ScoringMode;
    c.scoring.scoreFormat = dm.ScoreFormat;
    c.deductWrong = allAnswerElement(dm).Visible;
    c.choiceDisplay = choiceDisplayOf(dm.settings().readString(QStringLiteral("HJ_JM"), QStringLiteral("HJ_JM_ST_FS_XSFS")));
    return c;
}
} // namespace

WiredQuestionControl::WiredQuestionControl(TF_STN &screen, std::unique_ptr<SerialLink> serial,
                                           std::unique_ptr<KeypadLink> keypad)
{
    StageContext &context = screen.context();
    TDM &dm = context.dm;
    m_clock = std::make_unique<ElapsedMonotonicClock>();
    m_scheduler = std::make_unique<QtScheduler>();
    m_book = std::make_unique<ScoreBook>(context.db(), ScoreSettings::fromDataModule(dm));
    m_recorder = std::make_unique<BookScoreRecorder>(*m_book);
    m_groups = std::make_unique<SqlGroupDirectory>(context.db());
    m_links = std::make_unique<QuestionLinks>(dm.ShengYin, context.db(), context.dialogs(), std::move(serial),
                                              std::move(keypad));
    m_hardware = std::make_unique<LinkBuzzHardware>(&m_links->hub());
    // The session holds references to these members. It is declared after them, so it is destroyed
    // before any of them.
    const QuestionServices services{*m_clock,   *m_scheduler, context.sound,     *m_hardware,
                                    *m_recorder, *m_groups,    context.dialogs(), context.folder()};
    m_session = std::make_unique<QuestionSession>(services, quizStateOf(dm), configOf(dm));

    QuestionSession *session = m_session.get();
    // Connected before open() at the end of the constructor, so no press or keypad event can
    // arrive with no receiver.
    QObject::connect(m_links.get(), &QuestionLinks::serialPress, session, &QuestionSession::serialPress);
    QObject::connect(m_links.get(), &QuestionLinks::keypadBuzz, session, &QuestionSession::keypadBuzz);
    QObject::connect(m_links.get(), &QuestionLinks::keypadAnswer, session, &QuestionSession::keypadAnswer);
    QObject::connect(m_links.get(), &QuestionLinks::keypadConfirmed, session, &QuestionSession::keypadConfirmed);

    m_buzzPanel = std::make_unique<BuzzPanel>(screen.stage(), dm.settings(), context.folder(), *session, m_links.get());
    m_scorePanel = std::make_unique<ScorePanelView>(screen.stage(), *session, dm.settings());
    m_allAnswer = std::make_unique<AllAnswerView>(screen.stage(), allAnswerElement(dm), *session);
    // Needs the session to exist: it pushes the points box text into it and links both boxes to
    // it.
    bindBoxes(screen);
    // The screen's set-up starts an all-answer question like a new one.
    if (isCategory(dm.CurrentRound.Category, RoundCategory::AllAnswer))
        session->resetAllAnswer();
    if (session->consoleMode()) {
        TF_STN *target = &screen;
        m_console = std::make_unique<ConsoleView>(screen.stage(), context.db(), dm.settings(), context.folder(), *session,
                                                  *m_recorder, *m_groups,
                                                  [target](const QString &command) { target->RunCommand(command); });
        // The control bar follows the pointer like a command bar; it starts
        // hidden until the operator's pointer comes down to it.
        ConsoleView *console = m_console.get();
        // -1 keeps the control bar hidden until the first pointer move reports a real stage y.
        console->setPointerY(-1);
        QObject::connect(&screen, &StageScreen::pointerMoved, console,
                         [console](const QPoint &stagePos) { console->setPointerY(stagePos.y()); });
    }
    // Opened last, so every connection and view is in place before input can flow.
    m_links->open();
}

WiredQuestionControl::~WiredQuestionControl()
{
    // Safe after an explicit close(): the m_closed guard makes the second call do nothing.
    close();
}

void WiredQuestionControl::bindBoxes(TF_STN &screen)
{
    QuestionSession *session = m_session.get();
    if (QComboBox *box = screen.contestantBox()) {
        // Both signals are connected so that typing and picking from the list each reach the
        // session.
        QObject::connect(box, &QComboBox::editTextChanged, session, &QuestionSession::setContestant);
        QObject::connect(box, &QComboBox::currentTextChanged, session, &QuestionSession::setContestant);
        QObject::connect(session, &QuestionSession::contestantChanged, box, [box](const QString &text) {
            // Without this check, setting the same text again would fire editTextChanged and echo
            // it back into setContestant.
            if (box->currentText() != text)
                box->setEditText(text);
        });
    }
    if (PointsBox *points = screen.pointsBox()) {
        // Seeds the session with what the box already shows, because textChanged fires only on
        // later edits.
        session->setPoints(points->text());
        QObject::connect(points, &QLineEdit::textChanged, session, &QuestionSession::setPoints);
    }
}

void WiredQuestionControl::clearFouls() { m_session->clearFouls(); }
void WiredQuestionControl::prepareBuzzIn()
{
    // A handset without a contestant is told again for the next question.
    m_links->newQuestion();
    m_session->prepareBuzzIn();
}
void WiredQuestionControl::prepareAnswerTimer() { m_session->prepareAnswerTimer(); }
void WiredQuestionControl::startQuickAnswer() { m_session->startQuickAnswer(); }
void WiredQuestionControl::stopTimer() { m_session->stopTimer(); }
void WiredQuestionControl::hideTimerPanel() { m_session->hideTimerPanel(); }
void WiredQuestionControl::hideScorePanel() { m_session->hideScorePanel(); }
void WiredQuestionControl::resetAllAnswer() { m_session->resetAllAnswer(); }
void WiredQuestionControl::judgeAllAnswers() { m_session->judgeAllAnswers(); }
bool WiredQuestionControl::runCommand(const QString &command) { return m_session->runCommand(command); }
void WiredQuestionControl::activated() { m_session->activated(); }

void WiredQuestionControl::close()
{
    if (m_closed)
        return;
    // Set before closing, so a call that re-enters close() returns at once.
    m_closed = true;
    // The session closes before the links, so it stops driving the hardware while the links are
    // still open.
    m_session->close();
    m_links->close();
}

QuizServices wiredQuizServices(QuizServices base)
{
    QuizServices wired = base;
    // With no link factory both links are null. QuestionLinks then connects nothing, and open()
    // does nothing for any model.
    wired.questionControl = [](TF_STN &screen) -> std::unique_ptr<QuestionControl> {
        LinkFactory *links = screen.context().links();
        return std::make_unique<WiredQuestionControl>(screen, links ? links->makeSerialLink() : nullptr,
                                                      links ? links->makeKeypadLink() : nullptr);
    };
    return wired;
}

void openBuzzerConsole(StageContext &context, const QuizServices &services)
{
    // The mode is only Console while the screen is being set up. It is then reset to Normal, not
    // to the previous value, so later screens open in normal mode.
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Console);
    openQuestionScreen(context, services);
    context.dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
}

bool registerWiredQuizScreens(ScreenLauncher &launcher)
{
    const QuizServices wired = wiredQuizServices();
    bool ok = registerQuizScreens(launcher, wired);
    // &= keeps a failure from either registration, so the result is true only when both succeed.
    ok &= launcher.registerCommand(MenuFunction::BuzzerConsole, [wired](StageContext &context, const LaunchArgs &) {
        openBuzzerConsole(context, wired);
    });
    return ok;
}

} // namespace qs
