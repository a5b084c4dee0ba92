// The question screen's content commands on a real contest database, with a
// recording view and the stand-in buzz-in control.
#include "contestfixture.h"
#include "core/stagebulletin.h"

#include "quiz/logic/questioncommands.h"
#include "quiz/logic/questioncontrol.h"
#include "quiz/logic/questionflow.h"

#include <QtTest>

using namespace qs;

namespace {

// RecordingView answers each QuestionView call by logging it. It keeps question numbers in the
// order they were shown and media calls as short strings with the kind as its integer value. It
// also holds the last points text, whether the answer is visible and whether the screen was
// closed. Tests compare these logs and flags with what each command should have caused.
class RecordingView : public QuestionView
{
public:
    void presentQuestion(const QuestionRow &row) override { shown << row.number; }
    void setPointsBox(const QString &points) override { pointsBox = points; }
    void setAnswerVisible(bool visible) override { answerVisible = visible; }
    void refreshAnswerLayout() override { }
    // The kind is logged as a number, so the expected strings in the media tests use the same
    // value that was passed as the media column to addQuestion, for example "1" for a.jpg.
    void showMedia(MediaKind kind, const QString &file) override
    {
        media << QStringLiteral("show %1 %2").arg(int(kind)).arg(file);
    }
    void hideMedia(MediaKind kind) override { media << QStringLiteral("hide %1").arg(int(kind)); }
    void openMediaWindow(MediaKind kind, const QString &file) override
    {
        media << QStringLiteral("window %1 %2").arg(int(kind)).arg(file);
    }
    void closeMediaWindow() override { media << QStringLiteral("close window"); }
    void stopMedia() override { }
    void closeScreen() override { closed = true; }

    QList<int> shown;
    QString pointsBox;
    bool answerVisible = false;
    QStringList media;
    bool closed = false;
};

// RecordingControl keeps BasicQuestionControl for everything but runCommand. There it only appends
// the command text and reports it handled, so a test can count the control commands the flow
// forwards without any buzz-in hardware acting on them.
class RecordingControl : public BasicQuestionControl
{
public:
    using BasicQuestionControl::BasicQuestionControl;
    bool runCommand(const QString &command) override
    {
        commands << command;
        return true;
    }
    QStringList commands;
};

// Member order matters: view and control are declared before flow, so they are built first and
// flow gets references to constructed objects. Moving flow above them would hand it members not
// yet built.
struct Screen
{
    Screen(TDM &dm)
        : control(dm)
        , flow(dm, view, control)
    {
    }
    RecordingView view;
    RecordingControl control;
    QuestionFlow flow;
};

// Fills CurrentRound the way a round choice would before the question screen opens. picked is the
// starting question number as text. machinePick sets RandomOrder to 1, which switches the flow
// from numbered stepping to random drawing.
void enterRound(TDM &dm, const QString &round, const QString &category, const QString &picked, bool machinePick)
{
    dm.CurrentRound.RoundName = round;
    dm.CurrentRound.Category = category;
    dm.CurrentRound.GroupFilter = QStringLiteral("1000");
    dm.CurrentRound.ScreenMode = QStringLiteral("NOT");
    dm.CurrentRound.PickedNumber = picked;
    dm.RandomOrder = machinePick ? 1 : 0;
}

} // namespace

class TestQuestionFlow : public QObject
{
    Q_OBJECT

private slots:
    // With five questions and picked "3", setUp shows only question 3 and marks that row alone as
    // asked. It copies the row's question, answer and type into CurrentRound; the stored question
    // text keeps its trailing line break while the answer has none. Category "0" leaves BuzzPhase
    // at 1.
    void pickedQuestionIsShownAndMarkedAsked()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("抢答题"), 0, QString(), 20));
        QVERIFY(f.addQuestions(QStringLiteral("抢答题"), 5));
        enterRound(*f.dm, QStringLiteral("抢答题"), QStringLiteral("0"), QStringLiteral("3"), false);
        Screen s(*f.dm);
        s.flow.setUp();
        QCOMPARE(s.view.shown, QList<int> {3});
        QCOMPARE(f.asked(QStringLiteral("抢答题"), 3), 1);
        QCOMPARE(f.asked(QStringLiteral("抢答题"), 2), 0);
        QCOMPARE(f.dm->CurrentRound.QuestionText, QStringLiteral("问题 3\r\n"));
        QCOMPARE(f.dm->CurrentRound.AnswerText, QStringLiteral("答案 3"));
        QCOMPARE(f.dm->CurrentRound.QuestionType, QStringLiteral("单选题"));
        QCOMPARE(f.dm->BuzzPhase, 1); // buzz-in prepared, waiting for "预备"
    }

    // The venue's pages learn the question as the stage shows it: the
    // question with its number, for the host the answer and what comes next
    // (nothing in a machine-picked round); closing takes it off.
    void shownQuestionIsPublished_data()
    {
        QTest::addColumn<bool>("machinePick");
        QTest::newRow("numbered round") << false;
        QTest::newRow("machine-picked round") << true;
    }
    // b refers to the bulletin held by dm, so it still reads live state after the Screen block
    // ends. The inner block lets close run before the cleared fields are checked. Question 2 of
    // three is picked, so a numbered round announces question 3 as next, while a machine-picked
    // round leaves nextQuestion empty.
    void shownQuestionIsPublished()
    {
        QFETCH(bool, machinePick);
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("抢答题"), 0));
        QVERIFY(f.addQuestions(QStringLiteral("抢答题"), 3));
        enterRound(*f.dm, QStringLiteral("抢答题"), QStringLiteral("0"), QStringLiteral("2"), machinePick);
        const StageBulletinState &b = f.dm->bulletin().state();
        {
            Screen s(*f.dm);
            s.flow.setUp();
            QCOMPARE(b.round, QStringLiteral("抢答题"));
            // In the machine-picked case the shown number is drawn at random, so the bulletin is
            // checked against whatever the view showed last.
            QCOMPARE(b.questionNumber, s.view.shown.last());
            QCOMPARE(b.questionText, QStringLiteral("问题 %1").arg(b.questionNumber));
            QCOMPARE(b.answerText, QStringLiteral("答案 %1").arg(b.questionNumber));
            QCOMPARE(b.nextQuestion, machinePick ? QString() : QStringLiteral("问题 3"));
            s.flow.close();
        }
        // After close the round name stays while number, question and answer are cleared.
        QCOMPARE(b.round, QStringLiteral("抢答题"));
        QCOMPARE(b.questionNumber, 0);
        QVERIFY(b.questionText.isEmpty());
        QVERIFY(b.answerText.isEmpty());
    }

    // No question in round R has number 77, so setUp falls back to the first row, whose number
    // here is 4. Category "1" prepares the answer timer, so BuzzPhase becomes 4 instead of the 1
    // seen for category "0".
    void missingPickedNumberShowsTheFirstRow()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 3, 0, 4));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("77"), false);
        Screen s(*f.dm);
        s.flow.setUp();
        QCOMPARE(s.view.shown, QList<int> {4});
        QCOMPARE(f.dm->BuzzPhase, 4); // answer timer prepared
    }

    // The first "读题" shows question 2 again (shown {2, 2}) and sets readOnce. A second "读题" then
    // moves on to 3 and marks it asked. Past the last question a further "读题" shows nothing and
    // says "题已经答完！".
    void readTwiceMovesOn()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 0));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 3));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("2"), false);
        Screen s(*f.dm);
        s.flow.setUp();
        QVERIFY(s.flow.runCommand(command::read()));
        QVERIFY(s.flow.readOnce());
        QVERIFY(s.flow.runCommand(command::read()));
        QCOMPARE(s.view.shown, (QList<int> {2, 2, 3}));
        QCOMPARE(f.asked(QStringLiteral("R"), 3), 1);
        QVERIFY(s.flow.runCommand(command::read()));
        QVERIFY(f.dialogs.said(QStringLiteral("题已经答完！")));
        QCOMPARE(s.view.shown.size(), 3);
    }

    // In a numbered round, "上一题" on question 1 and "下一题" past question 2 show nothing and only
    // report the edge. "随机" also adds nothing here because RandomOrder is 0, so the log holds just
    // {1, 2}.
    void stepsInANumberedRound()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 2));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("1"), false);
        Screen s(*f.dm);
        s.flow.setUp();
        s.flow.runCommand(command::previous());
        QVERIFY(f.dialogs.said(QStringLiteral("题到头了！")));
        s.flow.runCommand(command::next());
        s.flow.runCommand(command::next());
        QVERIFY(f.dialogs.said(QStringLiteral("题到底了！")));
        // "随机" belongs to machine-picked rounds.
        s.flow.runCommand(command::random());
        QCOMPARE(s.view.shown, (QList<int> {1, 2}));
    }

    // Question 2 is already asked and 9999 is never drawn, so setUp can only draw 1 or 3. The next
    // "随机" must draw the other one, and the one after finds nothing left. After that 1, 2 and 3
    // are all asked and 9999 is not.
    void machinePickedRound()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 0));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 3));
        QVERIFY(f.addQuestion(QStringLiteral("R"), 9999)); // the title page is never drawn
        QVERIFY(f.markAsked(QStringLiteral("R"), 2));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("1"), true);
        Screen s(*f.dm);
        s.flow.setUp();
        QCOMPARE(s.view.shown.size(), 1);
        const int first = s.view.shown.first();
        QVERIFY(first == 1 || first == 3);

        // "下一题" and "上一题" do nothing after "机选".
        f.dialogs.messages.clear();
        s.flow.runCommand(command::next());
        s.flow.runCommand(command::previous());
        QCOMPARE(s.view.shown.size(), 1);
        // The empty message list shows that next and previous are ignored silently rather than
        // refused with a dialog.
        QVERIFY(f.dialogs.messages.empty());

        s.flow.runCommand(command::random());
        QCOMPARE(s.view.shown, (QList<int> {first, first == 1 ? 3 : 1}));
        s.flow.runCommand(command::random());
        QVERIFY(f.dialogs.said(QStringLiteral("试题已全部完成!")));
        for (int n : {1, 2, 3})
            QCOMPARE(f.asked(QStringLiteral("R"), n), 1);
        QCOMPARE(f.asked(QStringLiteral("R"), 9999), 0);
    }

    void answerNeedsAQuestion()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 2));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("1"), false);
        Screen s(*f.dm);
        s.flow.setUp();
        s.flow.runCommand(command::answer());
        QVERIFY(s.view.answerVisible);
        // The answer of a pick round resets the question: a second "答案"
        // asks for the question to be read first.
        s.view.answerVisible = false;
        s.flow.runCommand(command::answer());
        QVERIFY(!s.view.answerVisible);
        QVERIFY(f.dialogs.said(QStringLiteral("请先读题")));
        // "读题" makes the question current again, so the following "答案" is accepted.
        s.flow.runCommand(command::read());
        s.flow.runCommand(command::answer());
        QVERIFY(s.view.answerVisible);
    }

    // TitleMode "9999" makes setUp show the title row instead of the picked question 1. TitleMode
    // is then emptied, so only this one setUp is affected.
    void titlePage()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 0));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 2));
        QVERIFY(f.addQuestion(QStringLiteral("R"), 9999));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("1"), false);
        f.dm->TitleMode = QStringLiteral("9999");
        Screen s(*f.dm);
        s.flow.setUp();
        QCOMPARE(s.view.shown, QList<int> {9999});
        QVERIFY(f.dm->TitleMode.isEmpty());
    }

    // Question 1 has media kind 1: the first "播放" shows it inline and the second hides it.
    // Question 2 has kind 4 and opens in a window, and togglePlayButton toggles the same way,
    // first opening and then closing it. QuestionPlaying is already 1 right after setUp.
    void playTogglesTheMedia()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        QVERIFY(f.addQuestion(QStringLiteral("R"), 1, 0, QString(), QStringLiteral("C:\\media\\a.jpg"), QStringLiteral("1")));
        QVERIFY(f.addQuestion(QStringLiteral("R"), 2, 0, QString(), QStringLiteral("C:\\media\\b.pptx"), QStringLiteral("4")));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("1"), false);
        Screen s(*f.dm);
        s.flow.setUp();
        QCOMPARE(f.dm->QuestionPlaying, quint8(1));
        s.flow.runCommand(command::play());
        s.flow.runCommand(command::play());
        s.flow.runCommand(command::next());
        s.flow.togglePlayButton();
        s.flow.togglePlayButton();
        QCOMPARE(s.view.media, (QStringList {"show 1 C:\\media\\a.jpg", "hide 1", "window 4 C:\\media\\b.pptx", "close window"}));
    }

    // Esc on a shown picture: it closes as by a second "播放" and the next
    // "播放" shows it again; with nothing shown there is nothing to close.
    void closePictureKeepsTheQuestion()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        QVERIFY(f.addQuestion(QStringLiteral("R"), 1, 0, QString(), QStringLiteral("C:\\media\\a.jpg"), QStringLiteral("1")));
        QVERIFY(f.addQuestion(QStringLiteral("R"), 2, 0, QString(), QStringLiteral("C:\\media\\b.wav"), QStringLiteral("3")));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("1"), false);
        Screen s(*f.dm);
        s.flow.setUp();
        QVERIFY(!s.flow.closePicture()); // not shown yet
        // The play button on this picture opens a window ("window 1 …"), unlike "播放", which shows
        // it inline.
        s.flow.togglePlayButton();
        QVERIFY(s.flow.closePicture());
        QCOMPARE(f.dm->QuestionPlaying, quint8(1));
        QVERIFY(!s.flow.closePicture());
        s.flow.runCommand(command::play());
        QVERIFY(s.flow.closePicture());
        // Each successful closePicture logs both "close window" and "hide 1", whichever way the
        // picture was opened. Each close leaves the picture ready to be shown again, and
        // QuestionPlaying stays 1.
        QCOMPARE(s.view.media,
                 (QStringList {"window 1 C:\\media\\a.jpg", "close window", "hide 1", "show 1 C:\\media\\a.jpg", "close window",
                               "hide 1"}));
        QVERIFY(!s.view.closed);
        // A sound is not a picture: Esc goes on to close the screen.
        s.flow.runCommand(command::next());
        s.flow.runCommand(command::play());
        // Question 2 is a sound (kind 3), so closePicture returns false even while it plays.
        QVERIFY(!s.flow.closePicture());
    }

    // Each of the seven control commands goes through to RecordingControl and counts as handled.
    // An unknown text returns false. "返回" closes the view, and the later close leaves ScreenMode
    // at "NOT".
    void controlCommandsGoThroughTheSeam()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 0));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 1));
        enterRound(*f.dm, QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("1"), false);
        Screen s(*f.dm);
        s.flow.setUp();
        for (const QString &c : {command::ready(), command::timing(), command::pause(), command::score(), command::add(),
                                 command::deduct(), command::foul()})
            QVERIFY(s.flow.runCommand(c));
        QCOMPARE(s.control.commands.size(), 7);
        QVERIFY(!s.flow.runCommand(QStringLiteral("什么")));
        s.flow.runCommand(command::back());
        QVERIFY(s.view.closed);
        s.flow.close();
        QCOMPARE(f.dm->CurrentRound.ScreenMode, QStringLiteral("NOT"));
    }

    // A "NOT" bar for category "0" has 12 items, with the contestant box at 9 and the points box
    // at 10. Category "5" gets 4 items, and a "PPT" bar for category "8" gets 10. Mapped keys give
    // command captions, and an unmapped key such as Q gives an empty string.
    void commandTable()
    {
        const QList<BarItem> bar = questionBarItems(QStringLiteral("NOT"), QStringLiteral("0"));
        QCOMPARE(bar.size(), 12);
        QCOMPARE(bar.first().caption, QStringLiteral("预备"));
        QCOMPARE(bar.at(9).kind, BarItem::Kind::ContestantBox);
        QCOMPARE(bar.at(10).kind, BarItem::Kind::PointsBox);
        QCOMPARE(bar.last().caption, QStringLiteral("返回"));
        QCOMPARE(questionBarItems(QStringLiteral("NOT"), QStringLiteral("5")).size(), 4);
        QCOMPARE(questionBarItems(QStringLiteral("PPT"), QStringLiteral("8")).size(), 10);
        QCOMPARE(questionCommandForKey(Qt::Key_T), QStringLiteral("读题"));
        QCOMPARE(questionCommandForKey(Qt::Key_PageDown), QStringLiteral("下一题"));
        QCOMPARE(questionCommandForKey(Qt::Key_Equal), QStringLiteral("加分"));
        QCOMPARE(questionCommandForKey(Qt::Key_F9), QStringLiteral("播放"));
        QVERIFY(questionCommandForKey(Qt::Key_Q).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestQuestionFlow)
#include "tst_questionflow.moc"
