// The question board's pages, "消失" gaps and random roll on a real
// contest database.
#include "contestfixture.h"

#include "core/randomroll.h"
#include "quiz/logic/questionboard.h"

#include <QtTest>
#include <deque>

using namespace qs;

class TestQuestionBoard : public QObject
{
    Q_OBJECT

private:
    // Collects the captions of visible tiles in tile order, dropping hidden ones.
    static QStringList visibleCaptions(const QuestionBoard &b)
    {
        QStringList out;
        for (const BoardTile &t : b.tiles())
            if (t.visible)
                out << t.caption;
        return out;
    }
    static int visibleCount(const QuestionBoard &b) { return int(visibleCaptions(b).size()); }

private slots:
    void pagesOf45QuestionsOn5x8()
    {
        test::ContestFixture f;
        QVERIFY(f.ok);
        QVERIFY(f.addRound(1, QStringLiteral("必答题"), 1));
        QVERIFY(f.addQuestions(QStringLiteral("必答题"), 45));
        // A title page never becomes a tile.
        QVERIFY(f.addQuestion(QStringLiteral("必答题"), 9999));

        // A 5 x 8 board has 40 tiles per page.
        QuestionBoard board(f.db(), 5, 8);
        board.activate(QStringLiteral("必答题"), QStringLiteral("1000"));
        // 45 questions plus the title page: the first page shows numbers 1 to 40.
        QCOMPARE(visibleCount(board), 40);
        QCOMPARE(board.tile(0).caption, QStringLiteral("1"));
        QCOMPARE(board.tile(39).caption, QStringLiteral("40"));

        // The second page holds 41 to 45 in the first five tiles; the other 35 are hidden with
        // empty captions.
        QVERIFY(board.pageDown());
        QCOMPARE(visibleCaptions(board), (QStringList {"41", "42", "43", "44", "45"}));
        for (int i = 5; i < 40; ++i)
            QVERIFY2(!board.tile(i).visible && board.tile(i).caption.isEmpty(), qPrintable(QString::number(i)));

        // pageDown returns false and leaves the last page as it was.
        QVERIFY(!board.pageDown()); // nothing after the last page
        QCOMPARE(visibleCount(board), 5);

        board.pageUp();
        QCOMPARE(visibleCount(board), 40);
        QCOMPARE(board.tile(0).caption, QStringLiteral("1"));
        board.pageUp(); // on the first page: the first page again
        QCOMPARE(visibleCount(board), 40);
        QCOMPARE(board.tile(0).caption, QStringLiteral("1"));
    }

    // 100 questions make pages 1-40, 41-80 and 81-100; pageUp from the third page must land on the
    // second, not the first.
    void pageUpReturnsToThePreviousPageOfThree()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 100));
        QuestionBoard board(f.db(), 5, 8);
        board.activate(QStringLiteral("R"), QStringLiteral("1000"));
        QVERIFY(board.pageDown());
        QVERIFY(board.pageDown());
        QCOMPARE(board.tile(0).caption, QStringLiteral("81"));
        QCOMPARE(visibleCount(board), 20);
        board.pageUp();
        QCOMPARE(board.tile(0).caption, QStringLiteral("41"));
        QCOMPARE(visibleCount(board), 40);
    }

    void disappearModeLeavesGaps()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("消失轮"), 1, QString(), 10, QStringLiteral("00:30"), 1, QStringLiteral("消失")));
        QVERIFY(f.addQuestions(QStringLiteral("消失轮"), 45));
        // Asked numbers 2, 9 and 40 sit in tile indexes 1, 8 and 39.
        for (int n : {2, 9, 40})
            QVERIFY(f.markAsked(QStringLiteral("消失轮"), n));

        QuestionBoard board(f.db(), 5, 8);
        board.activate(QStringLiteral("消失轮"), QStringLiteral("1000"));
        QVERIFY(board.disappears());
        // 40 tiles minus the three asked ones leaves 37.
        QCOMPARE(visibleCount(board), 37);
        for (int i = 0; i < 40; ++i) {
            const bool asked = i == 1 || i == 8 || i == 39;
            QCOMPARE(board.tile(i).visible, !asked);
            QCOMPARE(board.tile(i).caption, asked ? QString() : QString::number(i + 1)); // numbers keep their places
        }

        // A pick hides its tile at once.
        QCOMPARE(board.pickTile(4, QStringLiteral("1")), QStringLiteral("5"));
        QVERIFY(!board.tile(4).visible);
        // The same round without "消失" shows every number.
        QVERIFY(f.exec(QStringLiteral("UPDATE sttx SET xs = '不消失'")));
        board.activate(QStringLiteral("消失轮"), QStringLiteral("1000"));
        QCOMPARE(visibleCount(board), 40);
    }

    void groupFilterAndPickGroupCategory()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("选组"), 2));
        // The group 2 questions are numbered 4 to 7, as the filtered captions below show.
        QVERIFY(f.addQuestions(QStringLiteral("选组"), 3, 1, 1));
        QVERIFY(f.addQuestions(QStringLiteral("选组"), 4, 2, 4));
        // Four of the 2 x 3 = 6 tiles are used.
        QuestionBoard board(f.db(), 2, 3);
        board.activate(QStringLiteral("选组"), QStringLiteral("2"));
        QCOMPARE(visibleCaptions(board), (QStringList {"4", "5", "6", "7"}));
        // Category "2": the picked tile's caption is cleared, and a rolled
        // pick clears every caption.
        QCOMPARE(board.pickTile(1, QStringLiteral("2")), QStringLiteral("5"));
        QVERIFY(board.tile(1).caption.isEmpty());
        // Number 6 is on the board, so taking the rolled number succeeds.
        QVERIFY(board.takeRolledNumber(QStringLiteral("6"), QStringLiteral("2")));
        for (const BoardTile &t : board.tiles())
            QVERIFY(t.caption.isEmpty());
    }

    void commandBar_data()
    {
        QTest::addColumn<bool>("rules");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("captions");
        // With rules, buzz-in gets 规则 and 随机 but no 进入; a pick round keeps only 规则 and 返回.
        QTest::newRow("rules, buzz-in") << true << "0" << QStringList {"规则", "机选", "随机", "返回"};
        QTest::newRow("rules, pick") << true << "1" << QStringList {"规则", "返回"};
        QTest::newRow("rules, pick group") << true << "2" << QStringList {"返回"};
        QTest::newRow("no rules, buzz-in") << false << "0" << QStringList {"进入", "机选", "返回"};
        QTest::newRow("no rules, pick") << false << "1" << QStringList {"进入", "机选", "返回"};
        // Category 5 offers only 返回.
        QTest::newRow("no rules, all answer") << false << "5" << QStringList {"返回"};
    }
    void commandBar()
    {
        QFETCH(bool, rules);
        QFETCH(QString, category);
        QFETCH(QStringList, captions);
        // The command bar depends only on the rules flag and the category.
        QCOMPARE(boardCommands(rules, category), captions);
    }

    void randomRollNeverShowsZeroOrAskedNumbers()
    {
        test::ContestFixture f;
        QVERIFY(f.addRound(1, QStringLiteral("R"), 0));
        QVERIFY(f.addQuestions(QStringLiteral("R"), 30));
        QVERIFY(f.markAsked(QStringLiteral("R"), 12));
        QVERIFY(f.markAsked(QStringLiteral("R"), 30));

        // Scripted draws: 7 shows; 0 and the asked 12 and 30 are skipped, so 7 stays; then 7, 25,
        // and 0 leaves 25.
        std::deque<int> draws {7, 0, 12, 30, 7, 25, 0};
        QList<int> bounds;
        // Records each upper bound passed to the generator so the range can be checked.
        RandomRoll roll([&](int maxInclusive) {
            bounds << maxInclusive;
            const int n = draws.front();
            draws.pop_front();
            return n;
        });
        // A tick before start returns false.
        QVERIFY(!roll.tick()); // not started
        roll.start(rollCandidates(readBoardQuestions(f.db(), QStringLiteral("R"), QStringLiteral("1000"))));
        QStringList shown;
        while (!draws.empty()) {
            roll.tick();
            shown << roll.shown();
        }
        QCOMPARE(shown, (QStringList {"7", "7", "7", "7", "7", "25", "25"}));
        // Draws run from 0 to 30, the last question's number; 0 is possible and is skipped.
        QCOMPARE(bounds.first(), 30); // 0 .. the last question's number
        // After stop, tick returns false and the last shown number stays.
        roll.stop();
        QVERIFY(!roll.tick());
        QCOMPARE(roll.shown(), QStringLiteral("25"));
    }

    void randomRollWithTheSystemGenerator()
    {
        QList<RollCandidate> list;
        for (int n = 1; n <= 30; ++n)
            list.append({n, n % 3 != 0});
        RandomRoll roll;
        roll.start(list);
        for (int i = 0; i < 3000; ++i) {
            roll.tick();
            const int n = roll.shown().toInt();
            // Ticks before the first accepted draw may show nothing, so only non-empty values are
            // checked.
            if (!roll.shown().isEmpty())
                QVERIFY2(n >= 1 && n <= 30 && n % 3 != 0, qPrintable(roll.shown()));
        }
        QVERIFY(!roll.shown().isEmpty());
    }

    void titlePageAndRules()
    {
        test::ContestFixture f;
        // The name holds quotes, a semicolon and "--"; both lookups must still match it exactly.
        const QString round = QStringLiteral("Tom's \"quiz\"; --");
        QVERIFY(f.addRound(1, round, 0));
        QVERIFY(!roundHasTitlePage(f.db(), round));
        // Question 9999 marks the round's title page.
        QVERIFY(f.addQuestion(round, 9999));
        QVERIFY(roundHasTitlePage(f.db(), round));
        QVERIFY(!roundHasRules(f.db(), round));
        // A gz_read row whose lx equals the round name gives the round rules.
        QVERIFY(f.exec(QStringLiteral("INSERT INTO gz_read (show_title, lx) VALUES ('规则一', ?)"), {round}));
        QVERIFY(roundHasRules(f.db(), round));
    }
};

QTEST_GUILESS_MAIN(TestQuestionBoard)
#include "tst_questionboard.moc"
