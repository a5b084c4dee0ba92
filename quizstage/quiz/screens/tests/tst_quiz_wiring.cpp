// The buzz-in road end to end: the question screen on its real links,
// against virtual handsets (handsim) on pseudo-terminals linked as
// ports/COMn of the contest folder; keypads through the real keypad library.
#include "core/ui/stagelabel.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetour.h"
#include "quiz/logic/questionlinks.h"
#include "quiz/screens/allanswerview.h"
#include "quiz/screens/buzzpanel.h"
#include "quiz/screens/consoleview.h"
#include "quiz/screens/portlamp.h"
#include "quiz/screens/questioncontent.h"
#include "quiz/screens/quiztour.h"
#include "quiz/screens/timerdisc.h"
#include "quiz/screens/wiredquestioncontrol.h"
#include <QTextDocument>
#include <QTextEdit>

#include "core/testsupport/lockholder.h"
#include "core/ui/stagestyle.h"
#include "quiz/screens/tests/quizscreenfixture.h"

#include "core/clock/scheduler.h"
#include "input/buzzermodels.h"
#include "input/handsethub.h"
#include "input/padlibrary.h"
#include "input/serialframes.h"
#include "quiz/logic/allanswerround.h"
#include "quiz/logic/buzzerconsole.h"
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/questiontimer.h"
#include "quiz/logic/roundmenumodel.h"
#include "quiz/screens/questionscreen.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

using namespace qs;

namespace {
// Every test writes this port into the buzzer settings and also passes it to handsim as --port, so
// the screen and the simulator meet on the same COMn link in the fixture's folder.
const QString kPort = QStringLiteral("COM7");

// handsim on the fixture's folder; its output collected line by line.
class Handsim
{
public:
    // Starts handsim from QS_PROGRAM_DIR on the given home folder and kPort, with the caller's
    // extra arguments appended. The start is not waited for, so callers poll output for "ready "
    // before they open the screen.
    Handsim(const QString &home, const QStringList &args)
    {
        m_process.setProgram(qEnvironmentVariable("QS_PROGRAM_DIR") + QStringLiteral("/handsim"));
        m_process.setArguments(QStringList {QStringLiteral("--home"), home, QStringLiteral("--port"), kPort} + args);
        // The context object is m_process itself, so the connection goes away with the process.
        // Each read appends whatever arrived, which means one handsim line can be split across two
        // reads.
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { output += QString::fromUtf8(m_process.readAllStandardOutput()); });
        m_process.start();
    }
    // Asks handsim to quit over its stdin. If it has not exited after 5 s it is killed, and the
    // second wait keeps the QProcess from being destroyed while the child still runs.
    ~Handsim()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // The newline ends the command for handsim. QProcess queues the write and sends it from the
    // event loop, so callers see its effects only through the QTRY waits.
    void command(const QString &line) { m_process.write((line + QLatin1Char('\n')).toUtf8()); }
    // Everything handsim has printed so far, never cleared. Checks use contains(), so a line once
    // seen stays matched for the rest of the test.
    QString output;

private:
    QProcess m_process;
};
} // namespace

class TstQuizWiring : public QObject
{
    Q_OBJECT

private slots:
    void wiredBuzzers_data();
    void wiredBuzzers();
    void strayHandsetGoesToTheNoticeLine();
    void questionTakesThePortFromAScorePass();
    void keypadIndications_data();
    void keypadIndications();
    void allAnswerKeypads();
    void emptyPortKeepsScreenShut();
    void consoleRound_data();
    void consoleRound();
    void consoleScoresAllGroups();
    void consoleOpensFromTheLauncher();
    void scoreNotStored_data();
    void scoreNotStored();

private:
    // Members are destroyed in reverse order, so the screen goes before the fixture whose context
    // it was built on.
    struct Stage
    {
        std::unique_ptr<test::QuizScreenFixture> fixture;
        std::unique_ptr<TF_STN> screen;
        // Points into the screen's own control and is not owned. It is null when prepare() failed
        // or the control is not a WiredQuestionControl, and emptyPortKeepsScreenShut relies on
        // that null.
        WiredQuestionControl *control = nullptr;
    };
    // The demo contest with handset IDs = group numbers, the buzzer model
    // and rule set, a question of a round of `category` on screen.
    // The buzzer console on stand-in links.
    static Stage openConsole();
    static Stage openScreen(const QString &buzzerModel, const QString &earlyRule, RoundCategory category,
                            const std::function<void(test::QuizScreenFixture &)> &before = {});
};

// The before hook runs after the buzzer settings are written but before the rounds are read and
// the screen is prepared. A hook can therefore add a round that then gets picked, start handsim so
// it links the port first, or clear the port so that prepare() fails.
TstQuizWiring::Stage TstQuizWiring::openScreen(const QString &buzzerModel, const QString &earlyRule, RoundCategory category,
                                               const std::function<void(test::QuizScreenFixture &)> &before)
{
    Stage s;
    s.fixture = std::make_unique<test::QuizScreenFixture>();
    test::QuizScreenFixture &f = *s.fixture;
    // Makes handset n belong to group n, so "press 5" from handsim buzzes for group 5. Handset 9
    // belongs to no group, because the demo has groups 1 to 8.
    f.exec(QStringLiteral("UPDATE groupname SET ID = groupno"));
    // The same folder handsim gets through --home, so both sides look up ports under one contest
    // folder.
    qputenv("QS_HOME", f.dir.path().toLocal8Bit());
    setPadLibDirectory(qEnvironmentVariable("QS_PROGRAM_DIR"));
    TShengYin &y = f.dm->ShengYin;
    y.QDQ_XH = buzzerModel;
    y.TPQ_XH = buzzerModel;
    y.QDQ_COM = kPort;
    y.QDQ_QDFS = QStringLiteral("1");
    // Either "先判" or "后判", taken from the test rows; these decide what happens to a press made
    // during the countdown.
    y.QDQ_QDWLPD = earlyRule;
    // The display unit that receives the countdown, which is why the tests wait for "recv score 4
    // 3": unit 4 showing 3.
    y.QDQ_JSPH = 4;
    if (before)
        before(f);
    const QList<RoundRow> rounds = menuRounds(f.db(), false);
    QString name; // the last round of the category (a test's own round comes last)
    for (const RoundRow &r : rounds)
        if (r.category == category)
            name = r.name;
    // If no round has the category, name stays empty and chooseRound gets an empty name.
    chooseRound(rounds, name, defaultRiskTitle(), f.dm->CurrentRound);
    f.dm->CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    // Question 1 of the chosen round, with random order off.
    f.dm->CurrentRound.PickedNumber = QStringLiteral("1");
    f.dm->RandomOrder = 0;
    // The fixture's real device links, so the screen opens the pseudo-terminal handsim linked.
    // openConsole skips this call.
    f.useDeviceLinks();
    s.screen = std::make_unique<TF_STN>(*f.context, wiredQuizServices());
    // If prepare() fails, the screen is not marked open and control stays null.
    if (s.screen->prepare()) {
        s.screen->markOpen(); // as the presenter does: done() then closes it
        s.control = dynamic_cast<WiredQuestionControl *>(&s.screen->control());
    }
    return s;
}

// Tracing the rows: under 先判 an early press by group 2 ends the question with the foul sound
// fg02.wav. Under 后判 the same press is only queued as a foul, so in "2 5" group 2 cannot win and 5
// does (cg05.wav). With no early press, the first of "5 3" wins.
void TstQuizWiring::wiredBuzzers_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("early");       // a press during "3, 2, 1" (0: none)
    QTest::addColumn<QString>("presses"); // presses once buzzing is open, one write
    QTest::addColumn<int>("winner");      // 0: the early press ended the question
    QTest::addColumn<QString>("sound");

    QTest::newRow("先判: early press judged at once") << "先判" << 2 << "" << 0 << "fg02.wav";
    QTest::newRow("后判: early press queued, cannot win") << "后判" << 2 << "2 5" << 5 << "cg05.wav";
    QTest::newRow("first press after opening wins") << "先判" << 0 << "5 3" << 5 << "cg05.wav";
}

void TstQuizWiring::wiredBuzzers()
{
    QFETCH(QString, rule);
    QFETCH(int, early);
    QFETCH(QString, presses);
    QFETCH(int, winner);
    QFETCH(QString, sound);

    // handsim links the port before the screen opens it.
    std::unique_ptr<Handsim> sim;
    // handsim is created inside the hook so it has linked COM7 before the screen prepares and
    // opens the port.
    Stage s = openScreen(model::ktb50(), rule, RoundCategory::BuzzIn, [&sim](test::QuizScreenFixture &f) {
        sim = std::make_unique<Handsim>(f.dir.path(), QStringList {QStringLiteral("--model"), model::ktb50()});
        QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("ready ")), 20000);
    });
    QVERIFY(s.control);
    QuestionSession &session = s.control->session();
    // The link lamp exists only while the screen holds the port; the last check of the test
    // expects it gone after done().
    QVERIFY(s.control->links().linkLamp());
    QVERIFY(s.control->buzzPanel().linkLamp()->isVisibleTo(s.screen.get()));
    QCOMPARE(session.buzz().phase(), BuzzPhase::Shown);

    // "预备" starts the 3, 2, 1 countdown that comes before buzzing opens.
    s.screen->RunCommand(QStringLiteral("预备"));
    QCOMPARE(session.buzz().phase(), BuzzPhase::ReadyCountdown);
    // "3" of the countdown on the timer display, unit QDQ_JSPH.
    QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("recv score 4 3")), 20000);
    if (early) {
        sim->command(QStringLiteral("press %1").arg(early));
        if (winner == 0) {
            QTRY_COMPARE_WITH_TIMEOUT(session.buzz().phase(), BuzzPhase::Finished, 20000);
        } else {
            // Under 后判 the early press is kept: the first foul slot holds its handset number, and
            // the panel's foul list names it.
            QTRY_COMPARE_WITH_TIMEOUT(session.buzz().foulSlots().value(0), QString::number(early), 20000);
            QVERIFY(s.control->buzzPanel().foulList()->text().contains(QString::number(early)));
        }
    }
    if (winner) {
        QTRY_COMPARE_WITH_TIMEOUT(session.buzz().phase(), BuzzPhase::Open, 20000);
        // Both numbers go out in one write, so they arrive together and the machine alone decides
        // the order; the expected winner is the first number.
        sim->command(QStringLiteral("press ") + presses);
        QTRY_COMPARE_WITH_TIMEOUT(session.buzz().phase(), BuzzPhase::Answering, 20000);
        QCOMPARE(session.buzz().winner(), std::optional<int>(winner));
    }
    // For the 先判 row, shown is the early presser, 2. The timer label pads it to two digits as
    // "02", and a winner 5 shows as "05".
    const int shown = winner ? winner : early;
    QCOMPARE(s.control->buzzPanel().timerLabel()->text(), QStringLiteral("%1").arg(shown, 2, 10, QLatin1Char('0')));
    QCOMPARE(s.screen->contestantBox()->currentText(), QString::number(shown));
    // Only the last sound played is compared, case-insensitively at the end of its path. The
    // failure message lists every sound played.
    QVERIFY2(s.fixture->sound.played.size() > 0 && s.fixture->sound.played.last().endsWith(sound, Qt::CaseInsensitive),
             qPrintable(s.fixture->sound.played.join(QLatin1Char(' '))));

    if (winner) {
        // "加分": the points are recorded, the panel shows the total, the
        // winner's score display takes it.
        s.screen->RunCommand(QStringLiteral("加分"));
        const ScorePanelView &panel = s.control->scorePanel();
        QVERIFY(panel.panel()->isVisibleTo(s.screen.get()));
        QCOMPARE(panel.line1()->text(), QStringLiteral("%1号台").arg(winner));
        // The winner's score display must receive 10 over the link, which proves the points went
        // out to the handset side as well as into the panel.
        QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("recv score %1 10").arg(winner)), 20000);
    }
    // done(0) closes the screen and gives the port back, so the lamp is gone afterwards.
    s.screen->done(0);
    QVERIFY(!s.control->links().linkLamp());
}

// A handset that belongs to no group presses during a question: the operator
// reads "找不到参赛组！" on the notice line (and the F1 sheet), no box covers
// the stage, the buzz-in goes on and his "=" still adds the points.
void TstQuizWiring::strayHandsetGoesToTheNoticeLine()
{
    std::unique_ptr<Handsim> sim;
    Stage s = openScreen(model::ktb50(), QStringLiteral("先判"), RoundCategory::BuzzIn, [&sim](test::QuizScreenFixture &f) {
        sim = std::make_unique<Handsim>(f.dir.path(), QStringList {QStringLiteral("--model"), model::ktb50()});
        QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("ready ")), 20000);
    });
    QVERIFY(s.control);
    QuestionSession &session = s.control->session();
    // The screen is shown and exposed here so the key click further down has a focused window to
    // reach.
    s.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.screen.get()));
    s.screen->RunCommand(QStringLiteral("预备"));
    QTRY_COMPARE_WITH_TIMEOUT(session.buzz().phase(), BuzzPhase::Open, 20000);

    sim->command(QStringLiteral("press 9")); // the demo has groups 1 to 8
    // The text is taken from HandsetHub itself, so the check follows any change to the wording.
    const QString stray = HandsetHub::unknownHandsetMessage(9);
    QTRY_VERIFY_WITH_TIMEOUT(s.screen->operatorNotice() && s.screen->operatorNotice()->told().contains(stray), 20000);
    // The failure message joins the texts of any boxes that did pop up.
    QVERIFY2(s.fixture->dialogs.boxes().isEmpty(), qPrintable(s.fixture->dialogs.boxes().join(QLatin1Char('|'))));
    QCOMPARE(session.buzz().phase(), BuzzPhase::Open);

    sim->command(QStringLiteral("press 5"));
    QTRY_COMPARE_WITH_TIMEOUT(session.buzz().phase(), BuzzPhase::Answering, 20000);
    // The key goes to the focused widget, or to the screen when nothing has focus; "=" must add
    // the points for the winner, 5.
    QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : s.screen.get();
    QTest::keyClick(keys, Qt::Key_Equal);
    QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("recv score 5 10")), 20000);

    // What the operator sees with the pointer in the command band.
    s.screen->pointerAt(QPoint(500, 740));
    QVERIFY(s.screen->operatorNotice()->line()->isVisibleTo(s.screen->stage()));
    QVERIFY(s.screen->operatorNotice()->line()->text().contains(stray));
    // A screenshot of the stage is saved only when QS_TEST_SHOTS names a folder.
    if (qEnvironmentVariableIsSet("QS_TEST_SHOTS"))
        s.screen->grabStage().save(qEnvironmentVariable("QS_TEST_SHOTS") + QStringLiteral("/stray-handset.png"));
    // toggle() opens the F1 sheet. It is hidden again before done() so no window is left open.
    s.screen->operatorHelp().toggle();
    QVERIFY(s.screen->operatorHelp().text().contains(stray));
    s.screen->operatorHelp().hide();
    s.screen->done(0);
}

void TstQuizWiring::questionTakesThePortFromAScorePass()
{
    // The main window's score pass holds COM7 (8 frames, 600 ms apart) when
    // a question screen opens 2 s into it: the screen gets the port at once,
    // its reset frame goes out and a press wins.
    std::unique_ptr<Handsim> sim;
    std::unique_ptr<DeviceLinks> factory;
    std::unique_ptr<QtScheduler> scheduler;
    std::unique_ptr<HandsetHub> pass;
    Stage s = openScreen(model::ktb50(), QStringLiteral("先判"), RoundCategory::BuzzIn, [&](test::QuizScreenFixture &f) {
        sim = std::make_unique<Handsim>(f.dir.path(), QStringList {QStringLiteral("--model"), model::ktb50()});
        QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("ready ")), 20000);
        // A second hub on its own links and scheduler stands in for the main window's score pass,
        // opened with the main window's use of the port.
        factory = std::make_unique<DeviceLinks>(f.folder, f.dialogs);
        scheduler = std::make_unique<QtScheduler>();
        pass = std::make_unique<HandsetHub>(*factory, *scheduler, f.dialogs);
        QVERIFY(pass->open(HandsetHubSettings::fromShengYin(f.dm->ShengYin, PortUse::MainWindow)));
        // Eight frames with IDs 101 to 108 carrying values 1 to 8. Frame n reaches handsim as
        // "recv score 10n n".
        for (int n = 1; n <= 8; ++n)
            pass->queueFrame(scoreDisplayFrame(100 + n, n));
        // Waiting for the second frame means the pass is under way, but not finished, when the
        // screen opens the port.
        QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("recv score 102 2")), 20000);
    });
    QVERIFY(s.control);
    // The pass reports itself taken over as soon as the screen has prepared.
    QVERIFY(pass->isTakenOver());
    QVERIFY2(s.control->links().linkLamp(), qPrintable(s.fixture->dialogs.texts().join(QLatin1Char(' '))));
    QuestionSession &session = s.control->session();
    // activated() is called by hand so the reset frame goes out; the wait checks that handsim
    // received it.
    s.control->activated(); // the screen comes up: the reset frame
    QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("recv reset ktb50")), 20000);
    s.screen->RunCommand(QStringLiteral("预备"));
    QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("recv score 4 3")), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(session.buzz().phase(), BuzzPhase::Open, 20000);
    sim->command(QStringLiteral("press 5"));
    QTRY_COMPARE_WITH_TIMEOUT(session.buzz().phase(), BuzzPhase::Answering, 20000);
    QCOMPARE(session.buzz().winner(), std::optional<int>(5));
    // The pass sent nothing while the question held the port.
    QVERIFY(!sim->output.contains(QStringLiteral("recv score 108")));
    s.screen->done(0);
    // Given back, the pass finishes.
    QVERIFY(!pass->isTakenOver());
    QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("recv score 108 8")), 20000);
    pass->close();
}

void TstQuizWiring::keypadIndications_data()
{
    QTest::addColumn<bool>("early");
    QTest::addColumn<QString>("expected");
    QTest::newRow("buzz while open: accepted") << false << "recv accept 3";
    QTest::newRow("buzz during the countdown: rejected") << true << "recv reject 3";
}

// The KTB-35 model runs through the keypad library, and handsim runs in keypad mode. In the early
// row the buzz is sent right after "预备", during the countdown, because the wait for Open is
// skipped.
void TstQuizWiring::keypadIndications()
{
    QFETCH(bool, early);
    QFETCH(QString, expected);
    std::unique_ptr<Handsim> sim;
    Stage s = openScreen(model::ktb35(), QStringLiteral("先判"), RoundCategory::BuzzIn, [&sim](test::QuizScreenFixture &f) {
        sim = std::make_unique<Handsim>(f.dir.path(), QStringList {QStringLiteral("--mode"), QStringLiteral("keypad")});
        QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("ready ")), 20000);
    });
    QVERIFY(s.control);
    QVERIFY2(s.control->links().linkLamp(), qPrintable(s.fixture->dialogs.texts().join(QLatin1Char(' '))));
    QuestionSession &session = s.control->session();
    s.screen->RunCommand(QStringLiteral("预备"));
    if (!early)
        QTRY_COMPARE_WITH_TIMEOUT(session.buzz().phase(), BuzzPhase::Open, 20000);
    sim->command(QStringLiteral("keypad buzz 3"));
    QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(expected), 20000);
    // The contestant is set to 3 whether the buzz was accepted or rejected.
    QCOMPARE(session.contestant(), QStringLiteral("3"));
    s.screen->done(0);
    // done() must close the keypad link as well.
    QVERIFY(!s.control->links().keypad()->isOpen());
}

void TstQuizWiring::allAnswerKeypads()
{
    std::unique_ptr<Handsim> sim;
    // The hook adds a round of category 5 with one question whose answer is A. Because openScreen
    // picks the last round of the category, this round is the one shown.
    Stage s = openScreen(model::ktb35(), QStringLiteral("先判"), RoundCategory::AllAnswer, [&sim](test::QuizScreenFixture &f) {
        f.addRound(90, QStringLiteral("共答测试"), 5);
        f.addQuestion(QStringLiteral("共答测试"), 1, 0, QStringLiteral("A"));
        sim = std::make_unique<Handsim>(f.dir.path(), QStringList {QStringLiteral("--mode"), QStringLiteral("keypad")});
        QTRY_VERIFY_WITH_TIMEOUT(sim->output.contains(QStringLiteral("ready ")), 20000);
    });
    QVERIFY(s.control);
    QCOMPARE(s.fixture->dm->CurrentRound.Category, QStringLiteral("5"));
    QuestionSession &session = s.control->session();
    s.screen->RunCommand(QStringLiteral("计时"));
    // Group 1 answers A, the right answer, and group 2 answers B, so the two columns must end up
    // with different points.
    sim->command(QStringLiteral("keypad answer 1 A"));
    sim->command(QStringLiteral("keypad answer 2 B"));
    // Counts the groups whose answer has arrived; the wait below runs until both keypads have been
    // heard.
    const auto answered = [&session] {
        int n = 0;
        for (const AllAnswerRound::Column &c : session.allAnswer().columns())
            n += c.answered ? 1 : 0;
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(answered(), 2, 20000);
    const AllAnswerView &view = s.control->allAnswerView();
    // Before "答案", only the answer indicators show and the result table stays hidden.
    QVERIFY(view.indicators().first()->isVisibleTo(s.screen.get()));
    QVERIFY(!view.table()->isVisibleTo(s.screen.get()));
    s.screen->RunCommand(QStringLiteral("答案"));
    QVERIFY(view.table()->isVisibleTo(s.screen.get()));
    QVERIFY(!s.control->scorePanel().panel()->isVisibleTo(s.screen.get()));
    // The group numbers head the columns; the rows below start with the choices.
    QCOMPARE(view.table()->horizontalHeaderItem(1)->text(), QStringLiteral("1"));
    QCOMPARE(view.table()->item(AllAnswerRound::ChoicesRow - 1, 1)->text().trimmed(), QStringLiteral("A"));
    QVERIFY(session.allAnswer().judged());
    // The board stands above the command band, under the whole question;
    // the right answer spans the groups' columns; no scroll bars; every
    // text fits its cell.
    QTableWidget *table = view.table();
    // 709 is the bound the round-menu test uses to keep buttons clear of the command band.
    QVERIFY(view.board()->geometry().bottom() < 709);
    // The right answer's cell spans every group column, that is, every column but the label
    // column.
    QCOMPARE(table->columnSpan(AllAnswerRound::AnswerRow - 1, 1), table->columnCount() - 1);
    QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Checks each line of each cell that spans one column against that column's width. Spanning
    // cells are skipped because they cover several columns.
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 1; c < table->columnCount(); ++c)
            if (const QTableWidgetItem *item = table->item(r, c); item && table->columnSpan(r, c) == 1)
                for (const QString &line : item->text().split(QLatin1Char('\n')))
                    QVERIFY2(QFontMetrics(item->font()).horizontalAdvance(line) <= table->columnWidth(c), qPrintable(line));
    QTextEdit *question = s.screen->content()->question();
    // The question's laid-out text must end above the top of the board, so the board covers none
    // of it.
    QVERIFY(question->y() + question->document()->size().height() <= view.board()->y());
    const QList<AllAnswerRound::Column> &cols = session.allAnswer().columns();
    QCOMPARE(cols.value(0).keys, QStringLiteral("A"));
    QVERIFY(cols.value(0).points != cols.value(1).points);
    s.screen->done(0);
}

void TstQuizWiring::emptyPortKeepsScreenShut()
{
    Stage s = openScreen(model::ktb50(), QStringLiteral("先判"), RoundCategory::BuzzIn,
                         [](test::QuizScreenFixture &f) { f.dm->ShengYin.QDQ_COM.clear(); });
    // With the port cleared, prepare() fails, so no control is ever set.
    QVERIFY(!s.control);
    // Told on the screen the operator stays on, not in a box.
    QCOMPARE(s.fixture->dialogs.texts(QStringLiteral("notice")), QStringList {QStringLiteral("当前串口号为空，请设置串口号")});
    QVERIFY(s.fixture->dialogs.boxes().isEmpty());
}

// Unlike openScreen, this neither renumbers handset IDs nor switches to device links. The control
// is set only if prepare() succeeds.
TstQuizWiring::Stage TstQuizWiring::openConsole()
{
    Stage s;
    s.fixture = std::make_unique<test::QuizScreenFixture>();
    test::QuizScreenFixture &f = *s.fixture;
    f.dm->ShengYin.QDQ_COM = kPort;
    f.dm->CurrentRound.ScreenMode = screenModeText(ScreenMode::Console);
    s.screen = std::make_unique<TF_STN>(*f.context, wiredQuizServices(f.services));
    if (s.screen->prepare())
        s.control = dynamic_cast<WiredQuestionControl *>(&s.screen->control());
    return s;
}

void TstQuizWiring::consoleRound_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("phase");
    // A buzz-in round, category 0, leaves buzz-in in Shown; an answer round, category 2, goes
    // straight to Answering with its timer set.
    QTest::newRow("buzz-in round arms buzz-in") << 0 << int(BuzzPhase::Shown);
    QTest::newRow("answer round sets up its timer") << 2 << int(BuzzPhase::Answering);
}

void TstQuizWiring::consoleRound()
{
    QFETCH(int, category);
    QFETCH(int, phase);
    Stage s = openConsole();
    QVERIFY(s.control && s.control->consoleView());
    // The console's own control bar replaces the question screen's, and
    // shows only while the pointer is down in its band.
    QVERIFY(!s.screen->bar());
    ConsoleView &view = *s.control->consoleView();
    const int barTop = view.controlBar()->y();
    // 10 px below the bar's top edge the bar shows; 10 px above it the bar hides.
    s.screen->pointerAt(QPoint(512, barTop + 10));
    QVERIFY(!view.controlBar()->isHidden());
    s.screen->pointerAt(QPoint(512, barTop - 10));
    QVERIFY(view.controlBar()->isHidden());
    const QList<ConsoleRound> &rounds = view.console().rounds();
    int index = -1;
    // Takes the first round of the wanted category that is not already selected, so
    // setCurrentIndex really changes the index and the console reacts to it.
    for (int i = 0; i < rounds.size() && index < 0; ++i)
        if (rounds[i].category.toInt() == category && i != view.roundBox()->currentIndex())
            index = i;
    QVERIFY(index >= 0);
    view.roundBox()->setCurrentIndex(index);
    // Picking a round sets the buzz phase, the current round's name, the points box and the timer
    // label, each of which must match the console's round and session.
    QCOMPARE(int(s.control->session().buzz().phase()), phase);
    QCOMPARE(s.fixture->dm->CurrentRound.RoundName, rounds[index].name);
    QCOMPARE(view.pointsBox()->text(), rounds[index].points);
    QCOMPARE(view.timerLabel()->text(), s.control->session().timer().label().text);
    // The console's own clock shows the buzz-in; the question screen's disc
    // never comes up over it. "返回" is on the bar.
    s.screen->RunCommand(QStringLiteral("预备"));
    // After "预备" the console's clock panel is visible, while the question screen's timer disc and
    // score panel stay hidden.
    QVERIFY(view.clockPanel()->isVisibleTo(s.screen.get()));
    QVERIFY(!s.control->buzzPanel().timerPanel()->isVisibleTo(s.screen.get()));
    QVERIFY(!s.control->scorePanel().panel()->isVisibleTo(s.screen.get()));
    QStringList captions;
    for (StageLabel *c : view.captions())
        captions << c->text();
    QVERIFY(captions.contains(QStringLiteral("返回")));
}

void TstQuizWiring::consoleScoresAllGroups()
{
    Stage s = openConsole();
    QVERIFY(s.control && s.control->consoleView());
    ConsoleView &view = *s.control->consoleView();
    QVERIFY(!view.gridNumbers().isEmpty());
    int index = -1;
    // The first round of category 2. Its score ratio scales the points, so "5" adds 5 × ratio to
    // each group.
    for (int i = 0; i < view.console().rounds().size() && index < 0; ++i)
        if (view.console().rounds()[i].category == QLatin1String("2"))
            index = i;
    QVERIFY(index >= 0);
    view.roundBox()->setCurrentIndex(index);
    const double ratio = view.console().rounds()[index].scoreRatio;
    QSqlQuery before(s.fixture->db());
    QVERIFY(before.exec(QStringLiteral("SELECT groupno, FenShu FROM groupname ORDER BY groupno")));
    QMap<int, double> totals;
    while (before.next())
        totals[before.value(0).toInt()] = before.value(1).toDouble();
    // "全选" in the contestant box makes "加分" add to every group.
    view.contestantBox()->setEditText(QStringLiteral("全选"));
    view.pointsBox()->setText(QStringLiteral("5"));
    s.screen->RunCommand(QStringLiteral("加分"));
    QSqlQuery after(s.fixture->db());
    QVERIFY(after.exec(QStringLiteral("SELECT groupno, FenShu FROM groupname ORDER BY groupno")));
    // Every row of groupname must have grown by exactly 5 × ratio over its total before the
    // command.
    while (after.next())
        QCOMPARE(after.value(1).toDouble(), totals.value(after.value(0).toInt()) + 5 * ratio);
    const QList<ConsoleCell> &cells = view.console().cells();
    // Grid cells without a group are skipped; every other cell must show the console's text for
    // its group's new score.
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i].group)
            QCOMPARE(view.gridScores()[i]->text(), view.console().scoreText(*cells[i].group));
    QVERIFY(view.gridScores().first()->text() != QString::number(totals.first()));
}

void TstQuizWiring::scoreNotStored_data()
{
    QTest::addColumn<bool>("console");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("cause");
    // Two causes on the question screen, another writer's lock and a read-only connection, and the
    // lock again on the buzzer console; each row gives the word the warning must contain.
    QTest::newRow("question screen, another writer's lock") << false << false << QStringLiteral("数据库被占用");
    QTest::newRow("question screen, read-only") << false << true << QStringLiteral("只读");
    QTest::newRow("buzzer console, another writer's lock") << true << false << QStringLiteral("数据库被占用");
}

// "加分" ("=") that cannot be stored: the operator is told what was not
// recorded and why, nothing is journalled, the shown total is the stored one.
void TstQuizWiring::scoreNotStored()
{
    QFETCH(bool, console);
    QFETCH(bool, readOnly);
    QFETCH(QString, cause);
    // The question screen here runs on the KTB-40 model, with the port settings openScreen writes.
    Stage s = console ? openConsole() : openScreen(model::ktb40(), QStringLiteral("先判"), RoundCategory::BuzzIn);
    QVERIFY(s.control);
    test::QuizScreenFixture &f = *s.fixture;
    // Returns the first column of the first row, or an invalid QVariant if the query fails or has
    // no rows; the calls below convert that to 0.
    const auto value = [&f](const QString &sql) {
        QSqlQuery q(f.db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    };
    const double before = value(QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 3")).toDouble();
    const int journal = value(QStringLiteral("SELECT COUNT(*) FROM qs_score_journal")).toInt();
    if (console) {
        ConsoleView &view = *s.control->consoleView();
        // The loop does not stop, so the last round of category 2 is the one left selected.
        for (int i = 0; i < view.console().rounds().size(); ++i)
            if (view.console().rounds()[i].category == QLatin1String("2"))
                view.roundBox()->setCurrentIndex(i);
        view.contestantBox()->setEditText(QStringLiteral("3"));
        s.control->consoleView()->pointsBox()->setText(QStringLiteral("5"));
    } else {
        s.screen->contestantBox()->setEditText(QStringLiteral("3"));
    }
    // Cleared so that only the warnings of the failing "加分" are counted below.
    f.dialogs.messages.clear();
    {
        // The block holds the failure in place for one command: either query_only on the test's
        // connection or a lock held on the database file. Leaving the block frees the database
        // again.
        std::unique_ptr<test::LockHolder> lock;
        QSqlQuery q(f.db());
        if (readOnly)
            QVERIFY(q.exec(QStringLiteral("PRAGMA query_only = ON")));
        else
            lock = std::make_unique<test::LockHolder>(f.folder.databaseFile());
        // Checks that the lock was really taken, so the failure seen is the one this row is about.
        QVERIFY(!lock || lock->locked());
        s.screen->RunCommand(QStringLiteral("加分"));
        if (readOnly)
            QVERIFY(q.exec(QStringLiteral("PRAGMA query_only = OFF")));
    }
    // The stored score and the journal count must be unchanged.
    QCOMPARE(value(QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 3")).toDouble(), before);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM qs_score_journal")).toInt(), journal);
    QStringList warnings;
    for (const auto &m : f.dialogs.messages)
        if (m.kind == QStringLiteral("warning") && m.text.startsWith(QStringLiteral("分数未记录：3号台")))
            warnings << m.text;
    // Exactly one warning naming group 3, so the failure is told once and not repeated.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(cause), qPrintable(warnings.first()));
    if (!console) {
        const ScorePanelView &panel = s.control->scorePanel();
        // The score panel shows the stored total, formatted by the session's scores.
        QCOMPARE(panel.line2()->text(), QStringLiteral("成绩：") + s.control->session().scores().formatTotal(before));
    }
    // Once the database is free again the same command is stored.
    s.screen->RunCommand(QStringLiteral("加分"));
    QVERIFY(value(QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 3")).toDouble() != before);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM qs_score_journal")).toInt(), journal + 1);
}

void TstQuizWiring::consoleOpensFromTheLauncher()
{
    test::QuizScreenFixture f(true, false);
    f.useDeviceLinks();
    // A path that cannot be opened keeps the link lamp off, which the handler below checks.
    f.dm->ShengYin.QDQ_COM = QStringLiteral("/nonexistent/tty"); // the console opens, its lamp stays off
    f.dm->ShengYin.QDQ_XH = model::ktb50();
    QVERIFY(registerWiredQuizScreens(f.context->launcher));
    StageTour tour;
    addQuizTourStops(tour);
    QString mode;
    bool console = false;
    // Runs in place of showing the question screen: it records the screen mode and whether the
    // control has a console view with its lamp off, and returns 0.
    f.handlers.insert(QStringLiteral("qs::TF_STN"), [&](StageScreen &screen) {
        auto &question = static_cast<TF_STN &>(screen);
        mode = question.screenMode();
        const auto *control = dynamic_cast<WiredQuestionControl *>(&question.control());
        console = control && control->consoleView() && !control->links().linkLamp();
        return 0;
    });
    // Opening the buzzer console from the menu must reach the question screen in console mode, and
    // leave the current round's screen mode at Normal once it returns.
    QVERIFY(f.context->launcher.openCommand(menuFunctionName(MenuFunction::BuzzerConsole)));
    QCOMPARE(mode, QStringLiteral("抢答器"));
    QVERIFY(console);
    QCOMPARE(f.dm->CurrentRound.ScreenMode, screenModeText(ScreenMode::Normal));
    QStringList stops;
    // The quiz tour must include the question-winner stop and the buzzer-console stop.
    for (const TourStop &stop : tour.stops())
        stops << stop.name;
    QVERIFY(stops.contains(QStringLiteral("12-question-winner")));
    QVERIFY(stops.contains(QStringLiteral("14-buzzer-console")));
}

QTEST_MAIN(TstQuizWiring)
#include "tst_quiz_wiring.moc"
