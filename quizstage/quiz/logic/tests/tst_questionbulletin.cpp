// The question screen's share of the stage bulletin: the question once
// shown (a title page is none), the answer and next question kept for the
// host, and from a live session the clock, the winner and the press order.
#include "core/stagebulletin.h"
#include "quiz/logic/questionbulletin.h"
#include "quiz/logic/questionrow.h"
#include "quizrig.h"

#include <QSignalSpy>
#include <QTest>

using namespace qs;

namespace {
constexpr int host = 10;
}

class TestQuestionBulletin : public QObject
{
    Q_OBJECT

private slots:
    void publishedQuestion_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<int>("shownNumber");
        QTest::addColumn<QString>("shownText");
        QTest::newRow("plain") << 4 << "地球有几个卫星？" << true << 4 << "地球有几个卫星？";
        QTest::newRow("rich text as words") << 5 << "<p>水的<b>沸点</b>是多少？</p>" << false << 5 << "水的沸点是多少？";
        QTest::newRow("a round's title page is no question") << 9999 << "第二轮" << true << 0 << "";
    }
    void publishedQuestion()
    {
        QFETCH(int, number);
        QFETCH(QString, question);
        QFETCH(bool, hasNext);
        QFETCH(int, shownNumber);
        QFETCH(QString, shownText);
        StageBulletin bulletin;
        bulletin.update([](StageBulletinState &s) {
            s.winnerGroup = 2;
            s.pressOrder = {2};
        });
        QuestionRow row;
        row.number = number;
        row.question = question;
        row.answer = QStringLiteral(" 一个 ");
        QuestionRow next;
        next.question = QStringLiteral("下一道题");
        publishQuestion(bulletin, QStringLiteral("必答题"), row, hasNext ? &next : nullptr);
        const StageBulletinState &s = bulletin.state();
        QCOMPARE(s.round, QStringLiteral("必答题"));
        QCOMPARE(s.questionNumber, shownNumber);
        QCOMPARE(s.questionText, shownText);
        QCOMPARE(s.answerText, shownNumber ? QStringLiteral("一个") : QString());
        QCOMPARE(s.nextQuestion, hasNext ? QStringLiteral("下一道题") : QString());
        // A new question starts with nobody on the floor.
        QCOMPARE(s.winnerGroup, 0);
        QVERIFY(s.pressOrder.isEmpty());

        clearQuestion(bulletin);
        QCOMPARE(bulletin.state().round, QStringLiteral("必答题"));
        QCOMPARE(bulletin.state().questionNumber, 0);
        QVERIFY(bulletin.state().answerText.isEmpty());
    }

    void sessionClockWinnerAndPresses()
    {
        BuzzSettings settings = rigSettings();
        settings.earlyPresses = EarlyPressRule::Queue;
        QuizRig r(settings);
        StageBulletin bulletin;
        SessionBulletin follower(*r.session, bulletin);
        r.session->prepareBuzzIn();
        r.session->serialPress(host); // the ready phase
        r.advanceMs(500);
        r.session->serialPress(5); // early: a foul, never the winner
        r.advanceSeconds(3);
        QCOMPARE(r.phase(), BuzzPhase::Open);
        QVERIFY(!bulletin.state().timerText.isEmpty());
        QVERIFY(bulletin.state().timerRunning);
        QCOMPARE(bulletin.state().winnerGroup, 0);

        r.clock.advanceMs(40);
        r.session->serialPress(3);
        r.clock.advanceMs(12);
        r.session->serialPress(7);
        const StageBulletinState &s = bulletin.state();
        QCOMPARE(s.pressOrder, QList<int>({5, 3, 7}));
        QCOMPARE(s.pressGapsMs, QList<int>({3040, 3052}));
        QCOMPARE(s.winnerGroup, 3);

        // The next question: a new order, nobody on the floor.
        r.session->prepareBuzzIn();
        QVERIFY(bulletin.state().pressOrder.isEmpty());
        QCOMPARE(bulletin.state().winnerGroup, 0);
    }
};

QTEST_MAIN(TestQuestionBulletin)
#include "tst_questionbulletin.moc"
