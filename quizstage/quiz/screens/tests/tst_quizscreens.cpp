// The quiz screens on the demo contest, driven as the operator drives them,
// through a presenter that never blocks.
#include "quizscreenfixture.h"

#include "core/media/presentationviewer.h"
#include "core/ui/commandbar.h"
#include "core/ui/operatorhelp.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/questioncontrol.h"
#include "quiz/logic/roundmenumodel.h"
#include "quiz/screens/handsetscorelink.h"
#include "quiz/screens/questionbar.h"
#include "quiz/screens/questionboardscreen.h"
#include "quiz/screens/questioncontent.h"
#include "quiz/screens/questionmedia.h"
#include "quiz/screens/questionscreen.h"
#include "quiz/screens/roundmenuscorepanel.h"
#include "quiz/screens/roundmenuscreen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace qs;

namespace {
// Keys the presenter records in shown and that handlers are registered under; each handler runs
// while its screen is up, and its return value closes that screen.
const QString kMenu = QStringLiteral("qs::TF_JSZJM");
const QString kBoard = QStringLiteral("qs::TF_XT");
const QString kQuestion = QStringLiteral("qs::TF_STN");

// QVERIFY here returns only from click(), so a failed check ends the helper but the caller goes
// on. The message names the widget that was not visible.
void click(QWidget *w)
{
    QVERIFY(w);
    QVERIFY2(w->isVisible(), qPrintable(w->objectName()));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A control that records the seam's calls.
class SpyControl : public BasicQuestionControl
{
public:
    SpyControl(TDM &dm, QStringList &log)
        : BasicQuestionControl(dm)
        , m_log(log)
    {
    }
    void clearFouls() override { m_log << QStringLiteral("clearFouls"); }
    // Still calls the base class so buzz-in preparation takes place as usual.
    void prepareBuzzIn() override
    {
        m_log << QStringLiteral("prepareBuzzIn");
        BasicQuestionControl::prepareBuzzIn();
    }
    // Every command is logged and reported as handled, so none of them reaches the real control.
    bool runCommand(const QString &command) override
    {
        m_log << command;
        return true;
    }

private:
    // Refers to the test's own list, which has to outlive the control.
    QStringList &m_log;
};
} // namespace

class TestQuizScreens : public QObject
{
    Q_OBJECT

private slots:
    void menuBoardQuestionAnswerBack()
    {
        test::QuizScreenFixture f;
        QVERIFY2(f.installedDemo, qPrintable(f.error));
        const QString round = QStringLiteral("抢答题");
        QCOMPARE(f.asked(round, 3), 0);
        int boardVisits = 0;
        bool boardLooked = false;
        bool pickedThree = false;
        bool answerShown = false;
        bool tileHiddenOnReturn = false;

        // The handlers chain: clicking the round button opens the board, and clicking a tile opens
        // the question. Each click returns only once the next screen's handler has run.
        f.handlers[kMenu] = [&](StageScreen &s) -> int {
            auto &menu = static_cast<TF_JSZJM &>(s);
            click(menu.roundButton(round)->caption());
            return 0;
        };
        f.handlers[kBoard] = [&](StageScreen &s) -> int {
            auto &board = static_cast<TF_XT &>(s);
            ++boardVisits;
            boardLooked = board.titleLabel()->text() == round && board.tile(2)->text() == QStringLiteral("3");
            // Tile 2 carries number 3. By the time the click returns, the question has been shown
            // and closed again.
            click(board.tile(2)->caption());
            // Back from the question: a "消失" board leaves number 3 out.
            tileHiddenOnReturn = !board.tile(2)->isVisible() && board.tile(3)->text() == QStringLiteral("4");
            // Escape closes the board and ends the chain, so each screen is shown exactly once.
            QTest::keyClick(&board, Qt::Key_Escape);
            return 0;
        };
        f.handlers[kQuestion] = [&](StageScreen &s) -> int {
            auto &q = static_cast<TF_STN &>(s);
            pickedThree = f.dm->CurrentRound.PickedNumber == QStringLiteral("3") && q.flow()->list().current()->number == 3
                && !q.content()->answerVisible();
            QTest::keyClick(&q, Qt::Key_D); // "答案"
            answerShown = q.content()->answerVisible();
            q.RunCommand(QStringLiteral("返回"));
            return 0;
        };
        QVERIFY(f.context->launcher.openCommand(QStringLiteral("环节")));
        QCOMPARE(f.presenter.shown, (QStringList {kMenu, kBoard, kQuestion}));
        QCOMPARE(boardVisits, 1);
        QVERIFY(boardLooked);
        QVERIFY(pickedThree);
        QVERIFY(answerShown);
        QVERIFY(tileHiddenOnReturn);
        // Only question 3 is marked asked, once.
        QCOMPARE(f.asked(round, 3), 1);
        QCOMPARE(f.asked(round, 2), 0);
        // After the round, the screen mode reads "NOT".
        QCOMPARE(f.dm->CurrentRound.ScreenMode, QStringLiteral("NOT"));
    }

    void roundMenuGridAndRiskButton()
    {
        test::QuizScreenFixture f;
        // The 80 written here reappears as the item width in the command-band arithmetic below,
        // once ReadMenuButtonStyle has read it.
        QVERIFY(f.dm->settings().write(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_CD_K"), QStringLiteral("80")));
        f.dm->ReadMenuButtonStyle();
        // A fully black, square picture: the corner checks below prove its corners are made
        // see-through and its middle stays opaque.
        f.picture(QStringLiteral("button/button06.jpg"), Qt::black); // a button picture with square corners
        TF_JSZJM menu(*f.context, f.services);
        menu.prepare();
        QStringList captions;
        for (PictureButton *b : menu.roundButtons())
            captions << b->text();
        // Every round in txno order, the risk rounds as one: the stored 2 x 3
        // grid grows by a row for the demo's nine buttons, on the stage and
        // clear of the command band.
        const QStringList all = roundButtonNames(menuRounds(f.db(), false), menu.riskTitle());
        QCOMPARE(all.size(), 9);
        QCOMPARE(captions.mid(0, 6), (QStringList {"必答题", "抢答题", "选组答题", "风险题", "快答题", "共答题"}));
        QCOMPARE(captions, all);
        // Nine buttons fill a 3 × 3 grid on a single page.
        QCOMPARE(menu.gridPlan().rows, 3);
        QCOMPARE(menu.gridPlan().cols, 3);
        QCOMPARE(menu.gridPlan().pages, 1);
        for (PictureButton *b : menu.roundButtons()) {
            QVERIFY(b->geometry().bottom() < 709);
            // The button picture has see-through corners: no dark square around it.
            QVERIFY(b->picture());
            const QImage tile = b->picture()->pixmap().toImage();
            QVERIFY(!tile.isNull());
            QCOMPARE(qAlpha(tile.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(tile.pixel(tile.width() - 1, tile.height() - 1)), 0);
            QCOMPARE(qAlpha(tile.pixel(tile.width() / 2, tile.height() / 2)), 255);
        }
        QCOMPARE(menu.commandBar()->names(), (QStringList {"计时", "记分", "分数", "环节分", "排名", "返回"}));
        // Six items, three gaps: (1024 - 6 x 80 - 3 x 10) / 2 = 257.
        QCOMPARE(menu.commandBar()->button(0)->x(), 257);
        // The next item starts 80 + 10 px further on: one item width plus one gap.
        QCOMPARE(menu.commandBar()->button(1)->x(), 257 + 90);
    }

    void roundMenuPagesWhenTheStageIsFull()
    {
        test::QuizScreenFixture f(false);
        QStringList names;
        // Sixty rounds are more than one page holds, which forces the menu to page.
        for (int i = 1; i <= 60; ++i) {
            names << QStringLiteral("第%1环节").arg(i);
            QVERIFY(f.addRound(i, names.last(), 1));
        }
        TF_JSZJM menu(*f.context, f.services);
        menu.prepare();
        menu.show();
        const int perPage = menu.gridPlan().pageSize();
        QVERIFY(menu.gridPlan().pages > 1);
        QStringList seen;
        for (int page = 0; page < menu.gridPlan().pages; ++page) {
            QCOMPARE(menu.page(), page);
            const QList<PictureButton *> shown = menu.roundButtons();
            QVERIFY(shown.size() <= perPage);
            for (PictureButton *b : shown)
                seen << b->text();
            // PageDown is pressed on the last page as well; the check after the loop shows that it
            // stays there.
            QTest::keyClick(&menu, Qt::Key_PageDown);
        }
        QCOMPARE(seen, names);
        // Past the last page it stays there; Page Up goes back.
        QCOMPARE(menu.page(), menu.gridPlan().pages - 1);
        QTest::keyClick(&menu, Qt::Key_PageUp);
        QCOMPARE(menu.page(), menu.gridPlan().pages - 2);
        // Page pages − 2 starts with the round at index (pages − 2) × perPage.
        QCOMPARE(menu.roundButtons().first()->text(), names.value((menu.gridPlan().pages - 2) * perPage));
    }

    void roundNameWithQuotes()
    {
        test::QuizScreenFixture f(false);
        // Single and double quotes in the round name must survive the database queries, since the
        // round's questions are found and marked by this name.
        const QString round = QStringLiteral("O'Brien's \"抢答\"");
        QVERIFY(f.addRound(1, round, 0));
        QVERIFY(f.addQuestions(round, 3));
        f.handlers[kMenu] = [&](StageScreen &s) -> int {
            click(static_cast<TF_JSZJM &>(s).roundButton(round)->caption());
            return 0;
        };
        f.handlers[kBoard] = [&](StageScreen &s) -> int {
            click(static_cast<TF_XT &>(s).tile(1)->caption());
            return 0;
        };
        QString shownQuestion;
        f.handlers[kQuestion] = [&](StageScreen &s) -> int {
            shownQuestion = static_cast<TF_STN &>(s).content()->question()->toPlainText();
            return 0;
        };
        f.context->launcher.openCommand(QStringLiteral("环节"));
        QCOMPARE(f.presenter.shown, (QStringList {kMenu, kBoard, kQuestion}));
        // Tile index 1 opens question 2, and question 2 is the one marked asked.
        QCOMPARE(shownQuestion, QStringLiteral("问题 2"));
        QCOMPARE(f.asked(round, 2), 1);
    }

    void boardPagesWithKeys()
    {
        test::QuizScreenFixture f(false);
        QVERIFY(f.addRound(1, QStringLiteral("R"), 1));
        // Forty-five questions at forty tiles per page: the second page shows 41 to 45, and the
        // other 35 tiles are hidden.
        QVERIFY(f.addQuestions(QStringLiteral("R"), 45));
        f.dm->CurrentRound.RoundName = QStringLiteral("R");
        f.dm->CurrentRound.Category = QStringLiteral("1");
        f.dm->CurrentRound.GroupFilter = QStringLiteral("1000");
        TF_XT board(*f.context, f.services);
        board.prepare();
        board.show();
        auto visible = [&] {
            int n = 0;
            for (int i = 0; i < board.tileCount(); ++i)
                n += board.tile(i)->isVisible() ? 1 : 0;
            return n;
        };
        QCOMPARE(board.tileCount(), 40);
        QCOMPARE(visible(), 40);
        QTest::keyClick(&board, Qt::Key_PageDown);
        QCOMPARE(visible(), 5);
        QCOMPARE(board.tile(0)->text(), QStringLiteral("41"));
        QTest::keyClick(&board, Qt::Key_PageDown);
        // A second PageDown on the last page keeps the same five tiles.
        QCOMPARE(visible(), 5);
        QTest::keyClick(&board, Qt::Key_PageUp);
        QCOMPARE(visible(), 40);
        QCOMPARE(board.tile(0)->text(), QStringLiteral("1"));
        QCOMPARE(board.commandBar()->names(), (QStringList {"进入", "机选", "返回"}));
    }

    void titlePageFromTheBoardTitle()
    {
        test::QuizScreenFixture f;
        f.dm->CurrentRound.RoundName = QStringLiteral("必答题");
        f.dm->CurrentRound.Category = QStringLiteral("1");
        f.dm->CurrentRound.GroupFilter = QStringLiteral("1000");
        int shown = 0;
        QString text;
        f.handlers[kQuestion] = [&](StageScreen &s) -> int {
            auto &q = static_cast<TF_STN &>(s);
            shown = q.flow()->list().current()->number;
            text = q.content()->question()->toPlainText();
            return 0;
        };
        TF_XT board(*f.context, f.services);
        board.prepare();
        board.show();
        click(board.titleLabel());
        // Clicking the board's title opens the round's title page, numbered 9999, whose text is
        // the round's rules; TitleMode is empty once the screen returns.
        QCOMPARE(shown, 9999);
        QVERIFY(text.startsWith(QStringLiteral("必答题规则")));
        QVERIFY(f.dm->TitleMode.isEmpty());
        // A round without a title page ignores the click.
        f.dm->CurrentRound.RoundName = QStringLiteral("抢答题");
        TF_XT other(*f.context, f.services);
        other.prepare();
        other.show();
        click(other.titleLabel());
        QCOMPARE(f.presenter.shown.size(), 1);
    }

    void machinePickThenNextDoesNothing()
    {
        test::QuizScreenFixture f;
        f.dm->CurrentRound.RoundName = QStringLiteral("抢答题");
        f.dm->CurrentRound.Category = QStringLiteral("0");
        f.dm->CurrentRound.GroupFilter = QStringLiteral("1000");
        int shownBefore = -1, shownAfter = -2;
        f.handlers[kQuestion] = [&](StageScreen &s) -> int {
            auto &q = static_cast<TF_STN &>(s);
            shownBefore = q.flow()->list().current()->number;
            // After "机选" both PageDown and the next command leave the question number unchanged,
            // and only that number is marked asked.
            QTest::keyClick(&q, Qt::Key_PageDown); // "下一题"
            q.RunCommand(command::next());
            shownAfter = q.flow()->list().current()->number;
            return 0;
        };
        TF_XT board(*f.context, f.services);
        board.prepare();
        board.runCommand(QStringLiteral("机选"));
        QCOMPARE(f.dm->RandomOrder, quint8(1));
        QCOMPARE(shownAfter, shownBefore);
        QCOMPARE(f.asked(QStringLiteral("抢答题"), shownBefore), 1);
    }

    void randomRollPicksAnUnaskedNumber()
    {
        test::QuizScreenFixture f;
        const QString round = QStringLiteral("抢答题");
        // Every number from 1 to 14 except 7 is marked asked, so the roll has to come to rest on
        // 7.
        for (int n = 1; n <= 14; ++n)
            if (n != 7)
                QVERIFY(f.markAsked(round, n));
        f.dm->CurrentRound.RoundName = round;
        f.dm->CurrentRound.Category = QStringLiteral("0");
        f.dm->CurrentRound.GroupFilter = QStringLiteral("1000");
        TF_XT board(*f.context, f.services);
        board.prepare();
        board.show();
        click(board.rollStartButton());
        // The roll runs on timers, hence the wait until the number button reads 7.
        QTRY_COMPARE_WITH_TIMEOUT(board.rollNumberButton()->text(), QStringLiteral("7"), 20000);
        click(board.rollStopButton());
        QVERIFY(!board.roll().isRunning());
        click(board.rollNumberButton());
        QCOMPARE(f.presenter.shown, QStringList {kQuestion});
        QCOMPARE(f.dm->CurrentRound.PickedNumber, QStringLiteral("7"));
        // The rolled number is marked asked once, and its button is cleared afterwards.
        QCOMPARE(f.asked(round, 7), 1);
        // "消失": the rolled number is cleared off its button.
        QVERIFY(board.rollNumberButton()->text().isEmpty());
    }

    void questionScreenReadsTwiceAndScrollsLongAnswers()
    {
        test::QuizScreenFixture f(false);
        const QString round = QStringLiteral("R");
        QVERIFY(f.addRound(1, round, 1));
        QVERIFY(f.addQuestion(round, 1, 0, QStringLiteral("一行答案")));
        QStringList tenLines;
        for (int i = 1; i <= 10; ++i)
            tenLines << QStringLiteral("第%1行").arg(i);
        QVERIFY(f.addQuestion(round, 2, 0, tenLines.join(QLatin1Char('\n'))));
        f.dm->CurrentRound.RoundName = round;
        f.dm->CurrentRound.Category = QStringLiteral("1");
        f.dm->CurrentRound.GroupFilter = QStringLiteral("1000");
        f.dm->CurrentRound.PickedNumber = QStringLiteral("1");
        f.dm->RandomOrder = 0;
        QStringList log;
        // The factory installs SpyControl in place of the real control, so the command keys below
        // land in log.
        f.services.questionControl
            = [&](TF_STN &screen) -> std::unique_ptr<QuestionControl> { return std::make_unique<SpyControl>(screen.dm(), log); };
        TF_STN q(*f.context, f.services);
        QVERIFY(q.prepare());
        q.show();
        QTextEdit *answer = q.content()->answer();
        // A one-line answer is centred and has no scroll bar; the ten-line answer further down is
        // left-aligned with a scroll bar always on.
        QCOMPARE(q.content()->answerLineCount(), 1);
        QCOMPARE(answer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(answer->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(q.content()->title()->text().startsWith(QStringLiteral("环节：R   题型：单选题")));

        // The first T shows the picked question, 1, and the second moves on to 2.
        QTest::keyClick(&q, Qt::Key_T); // shows the picked question
        QCOMPARE(q.flow()->list().current()->number, 1);
        QTest::keyClick(&q, Qt::Key_T); // moves on
        QCOMPARE(q.flow()->list().current()->number, 2);
        QTest::keyClick(&q, Qt::Key_D);
        QVERIFY(q.content()->answerVisible());
        QVERIFY(q.content()->answerLineCount() >= 10);
        QCOMPARE(answer->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(answer->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

        // Buzz-in, timing and scoring keys reach the seam.
        for (int key : {Qt::Key_Z, Qt::Key_J, Qt::Key_Space, Qt::Key_C, Qt::Key_Equal, Qt::Key_Minus, Qt::Key_W})
            QTest::keyClick(&q, Qt::Key(key));
        QCOMPARE(log.mid(log.size() - 7), (QStringList {"预备", "计时", "计时暂停", "成绩", "加分", "减分", "违例"}));
        // The bar of a pick round, with the two boxes.
        QCOMPARE(q.bar()->captions(), (QStringList {"计时", "答案", "成绩", "加分", "减分", "复位", "随机", "", "", "返回"}));
        QVERIFY(q.contestantBox());
        // The points box is read-only and shows 10 for this round.
        QVERIFY(q.pointsBox()->isReadOnly());
        QCOMPARE(q.pointsBox()->text(), QStringLiteral("10"));
    }

    void emptyPortKeepsTheScreenClosed()
    {
        test::QuizScreenFixture f;
        f.dm->ShengYin.QDQ_COM.clear();
        f.dm->CurrentRound.RoundName = QStringLiteral("抢答题");
        f.dm->CurrentRound.Category = QStringLiteral("0");
        f.dm->CurrentRound.PickedNumber = QStringLiteral("2");
        // With the port cleared, opening the question screen shows nothing, says why, and does not
        // mark question 2 as asked.
        f.context->launcher.openCommand(screenkey::questionScreen());
        QVERIFY(f.presenter.shown.isEmpty());
        QVERIFY(f.dialogs.said(QStringLiteral("当前串口号为空，请设置串口号")));
        QCOMPARE(f.asked(QStringLiteral("抢答题"), 2), 0);
    }

    void presentationRound()
    {
        test::QuizScreenFixture f(false);
        QDir(f.dir.path()).mkpath(QStringLiteral("Res/ppt"));
        {
            // A two-page PDF. The writer and painter close at the end of the block, so the file is
            // complete before the round refers to it.
            QPdfWriter writer(f.dir.filePath(QStringLiteral("Res/ppt/讲座.pdf")));
            QPainter p(&writer);
            p.drawText(100, 100, QStringLiteral("1"));
            writer.newPage();
            p.drawText(100, 100, QStringLiteral("2"));
        }
        QVERIFY(f.addRound(1, QStringLiteral("讲座"), 8, QStringLiteral("Res\\ppt\\讲座.pdf")));
        // A second round whose file does not exist; its screen is opened only to collect the
        // notice it raises.
        QVERIFY(f.addRound(2, QStringLiteral("没有文件"), 8, QStringLiteral("Res\\ppt\\none.pptx")));
        bool barAlwaysShown = false;
        int pageAfterKeys = -1;
        int pages = 0;
        QString firstCaption;
        f.handlers[kMenu] = [&](StageScreen &s) -> int {
            click(static_cast<TF_JSZJM &>(s).roundButton(QStringLiteral("讲座"))->caption());
            // Each click opens a question screen in turn, which is why shown lists the question
            // screen twice.
            click(static_cast<TF_JSZJM &>(s).roundButton(QStringLiteral("没有文件"))->caption());
            return 0;
        };
        QStringList told;
        f.handlers[kQuestion] = [&](StageScreen &s) -> int {
            auto &q = static_cast<TF_STN &>(s);
            if (q.operatorNotice())
                told += q.operatorNotice()->told();
            // Only the round with the PDF goes on to the page checks.
            if (q.dm().CurrentRound.RoundName != QStringLiteral("讲座"))
                return 0;
            pages = q.presentation()->pageCount();
            // The pointer is far from the bottom band, yet in a presentation round the bar must
            // still be shown.
            q.pointerAt(QPoint(512, 100)); // far from the bottom band
            barAlwaysShown = q.commandBar()->isShown();
            QTest::keyClick(&q, Qt::Key_Right);
            pageAfterKeys = q.presentation()->currentPage();
            firstCaption = q.bar()->captions().first();
            return 0;
        };
        f.context->launcher.openCommand(QStringLiteral("环节"));
        QCOMPARE(f.presenter.shown, (QStringList {kMenu, kQuestion, kQuestion}));
        QVERIFY(barAlwaysShown);
        QCOMPARE(pages, 2);
        QCOMPARE(firstCaption, QStringLiteral("预备"));
        // Pages count from 0, so one Right key press moves to page 1.
        QCOMPARE(pageAfterKeys, 1);
        // The missing file is the operator's notice, not a box on the stage.
        QVERIFY2(told.contains(QStringLiteral("打开文件失败!")), qPrintable(told.join(QLatin1Char('|'))));
        QVERIFY(f.dialogs.boxes().isEmpty());
        QCOMPARE(f.dm->CurrentRound.ScreenMode, QStringLiteral("NOT"));
    }

    // A presentation round whose slides need LibreOffice, on a machine
    // without it (a search path without soffice): the notice line says what
    // is missing and which file; no box covers the stage.
    void presentationRoundWithoutLibreOffice()
    {
        test::QuizScreenFixture f(false);
        QDir(f.dir.path()).mkpath(QStringLiteral("Res/ppt"));
        QFile deck(f.dir.filePath(QStringLiteral("Res/ppt/讲座.pptx")));
        QVERIFY(deck.open(QIODevice::WriteOnly));
        // Starts like a zip file but is not a real deck; the failure expected here is the missing
        // soffice, not the file's content.
        deck.write("PK\x03\x04 not really");
        deck.close();
        QVERIFY(f.addRound(1, QStringLiteral("讲座"), 8, QStringLiteral("Res\\ppt\\讲座.pptx")));
        const QByteArray path = qgetenv("PATH");
        qunsetenv("QS_SOFFICE");
        // PATH is narrowed to a folder without soffice, and QS_SOFFICE is unset, so no soffice can
        // be found. The scope guard puts the old PATH back even if a check fails.
        qputenv("PATH", QFile::encodeName(f.dir.filePath(QStringLiteral("Res/ppt"))));
        const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
        QStringList told;
        f.handlers[kMenu] = [&](StageScreen &s) -> int {
            click(static_cast<TF_JSZJM &>(s).roundButton(QStringLiteral("讲座"))->caption());
            return 0;
        };
        f.handlers[kQuestion] = [&](StageScreen &s) -> int {
            auto &q = static_cast<TF_STN &>(s);
            // The notice may come later than the screen's first frame, so this waits up to 10 s
            // for the first told line.
            QTest::qWaitFor([&] { return q.operatorNotice() && !q.operatorNotice()->told().isEmpty(); }, 10000);
            if (q.operatorNotice())
                told = q.operatorNotice()->told();
            return 0;
        };
        f.context->launcher.openCommand(QStringLiteral("环节"));
        QCOMPARE(f.presenter.shown, (QStringList {kMenu, kQuestion}));
        QCOMPARE(
            told,
            QStringList {QStringLiteral("打开文件失败! 未安装 LibreOffice（soffice），无法放映演示文稿：Res\\ppt\\讲座.pptx")});
        // The viewer's generic failure text must not have gone to the dialogs.
        QVERIFY(!f.dialogs.said(PresentationViewer::failureText()));
    }

    void mediaOnStageAndInThePictureWindow()
    {
        test::QuizScreenFixture f(false);
        QDir(f.dir.path()).mkpath(QStringLiteral("media"));
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(f.dir.filePath(QStringLiteral("media/图.png"))));
        {
            QPdfWriter writer(f.dir.filePath(QStringLiteral("media/slides.pdf")));
            QPainter p(&writer);
            p.drawText(100, 100, QStringLiteral("1"));
            writer.newPage();
            p.drawText(100, 100, QStringLiteral("2"));
        }
        const QString round = QStringLiteral("R");
        QVERIFY(f.addRound(1, round, 1));
        // An absolute Windows path ending in media\图.png; the test expects the picture shown to be
        // the 320 × 200 file saved in the fixture's media folder.
        QVERIFY(f.addQuestion(round, 1, 0, QString(), QStringLiteral("C:\\Program Files\\Velmora知识竞赛系统\\media\\图.png"),
                              QStringLiteral("1")));
        QVERIFY(f.addQuestion(round, 2, 0, QString(), QStringLiteral("media\\slides.pdf"), QStringLiteral("4")));
        QVERIFY(f.addQuestion(round, 3));
        f.dm->CurrentRound.RoundName = round;
        f.dm->CurrentRound.Category = QStringLiteral("1");
        f.dm->CurrentRound.GroupFilter = QStringLiteral("1000");
        f.dm->CurrentRound.PickedNumber = QStringLiteral("1");
        f.dm->RandomOrder = 0;
        TF_STN q(*f.context, f.services);
        QVERIFY(q.prepare());
        q.show();
        QVERIFY(q.content()->playButton()->isVisible());
        // F9 shows the picture on the stage at its own size, and a second F9 hides it.
        QTest::keyClick(&q, Qt::Key_F9); // "播放": the picture on the stage
        QVERIFY(q.media()->picture()->isVisible());
        QCOMPARE(q.media()->picture()->size(), QSize(320, 200));
        QTest::keyClick(&q, Qt::Key_F9);
        QVERIFY(!q.media()->picture()->isVisible());

        QTest::keyClick(&q, Qt::Key_Down); // the presentation question
        QVERIFY(q.content()->playButton()->isVisible());
        // The PDF question opens the separate window with the presentation viewer, and a second
        // click on the play button closes it.
        click(q.content()->playButton());
        QVERIFY(q.media()->window());
        QCOMPARE(q.media()->window()->windowTitle(), QStringLiteral("显示PPT"));
        QVERIFY(q.media()->windowViewer());
        QCOMPARE(q.media()->windowViewer()->pageCount(), 2);
        click(q.content()->playButton()); // the second click closes it
        // The window closes asynchronously, hence the QTRY.
        QTRY_VERIFY(!q.media()->window());

        QTest::keyClick(&q, Qt::Key_Down); // no media: no button
        QVERIFY(!q.content()->playButton()->isVisible());
    }

    // Esc on a shown picture closes the picture, the next Esc the screen; a
    // missing picture or sound shows and plays nothing and is told to the
    // operator once, in the notice line of the command band.
    void pictureEscapeAndMissingMedia()
    {
        test::QuizScreenFixture f(false);
        QDir(f.dir.path()).mkpath(QStringLiteral("media"));
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(f.dir.filePath(QStringLiteral("media/图.png"))));
        const QString round = QStringLiteral("R");
        QVERIFY(f.addRound(1, round, 1));
        QVERIFY(f.addQuestion(round, 1, 0, QString(), QStringLiteral("media\\图.png"), QStringLiteral("1")));
        QVERIFY(f.addQuestion(round, 2, 0, QString(), QStringLiteral("media\\没有.png"), QStringLiteral("1")));
        QVERIFY(f.addQuestion(round, 3, 0, QString(), QStringLiteral("media\\没有.wav"), QStringLiteral("3")));
        f.dm->CurrentRound.RoundName = round;
        f.dm->CurrentRound.Category = QStringLiteral("1");
        f.dm->CurrentRound.GroupFilter = QStringLiteral("1000");
        f.dm->CurrentRound.PickedNumber = QStringLiteral("1");
        f.dm->RandomOrder = 0;
        TF_STN q(*f.context, f.services);
        QVERIFY(q.prepare());
        // Reports an audio output as present, so the missing sound is actually attempted and told
        // about.
        q.media()->setHasAudioOutput([] { return true; });
        q.show();
        QTest::keyClick(&q, Qt::Key_F9);
        QVERIFY(q.media()->picture()->isVisible());
        QTest::keyClick(&q, Qt::Key_Escape);
        QVERIFY(!q.media()->picture()->isVisible());
        QVERIFY(q.isVisible());
        click(q.content()->playButton()); // the picture window
        QVERIFY(q.media()->window());
        emit q.media()->window()->escapePressed();
        QTRY_VERIFY(!q.media()->window());
        QVERIFY(q.isVisible());

        QTest::keyClick(&q, Qt::Key_Down);
        // The expected warning is registered before the key press, so it does not show up as an
        // unexpected message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("operator notice: .*没有.png")));
        QTest::keyClick(&q, Qt::Key_F9);
        QVERIFY(!q.media()->picture()->isVisible());
        QTest::keyClick(&q, Qt::Key_F9);
        // A second try at the same missing picture, this time through the window, must not be told
        // again: told ends up with one line per missing file.
        click(q.content()->playButton()); // again, in the window: told once
        QVERIFY(!q.media()->window());    // no window for a picture that is not there
        QTest::keyClick(&q, Qt::Key_Down);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("operator notice: .*没有.wav")));
        QTest::keyClick(&q, Qt::Key_F9);
        QVERIFY(f.sound.played.filter(QStringLiteral("没有")).isEmpty());
        const QStringList told = q.operatorNotice()->told();
        QCOMPARE(told.size(), 2);
        QVERIFY(told.at(0).contains(QStringLiteral("media\\没有.png")));
        QVERIFY(told.at(1).contains(QStringLiteral("media\\没有.wav")));
        // The notice line stays hidden until the pointer moves into the command band.
        QVERIFY(!q.operatorNotice()->line()->isVisibleTo(q.stage()));
        q.pointerAt(QPoint(500, 740));
        QVERIFY(q.operatorNotice()->line()->isVisibleTo(q.stage()));
        // The operator's sheet names the keys, the press order and the notices.
        QTest::keyClick(&q, Qt::Key_F1);
        const QString sheet = q.operatorHelp().text();
        for (const char *part : {"预备", "违例", "Page Down", "本题尚无抢答", "没有.wav"})
            QVERIFY2(sheet.contains(QString::fromUtf8(part)), qPrintable(sheet));
        // The first Escape closes the help sheet and the second closes the screen.
        QTest::keyClick(&q, Qt::Key_Escape); // the sheet first
        QVERIFY(q.isVisible());
        QTest::keyClick(&q, Qt::Key_Escape);
        QVERIFY(!q.isVisible());
    }

    void scorePanelByHand()
    {
        test::QuizScreenFixture f;
        TF_JSZJM menu(*f.context, f.services);
        menu.prepare();
        menu.show();
        RoundMenuScorePanel *panel = menu.scorePanel();
        QVERIFY(!panel->isVisible());
        // "记分" opens the score link on COM1 at 19200 baud. A second "记分" while it is open adds no
        // further open.
        menu.runCommand(QStringLiteral("记分"));
        QVERIFY(panel->isVisible());
        QVERIFY(menu.link().isOpen());
        QCOMPARE(f.serial->opens.size(), 1);
        QCOMPARE(f.serial->opens.first().portName, QStringLiteral("COM1"));
        QCOMPARE(f.serial->opens.first().baudRate, 19200);
        menu.runCommand(QStringLiteral("记分")); // open already: nothing
        QCOMPARE(f.serial->opens.size(), 1);

        // The group buttons: one per team, the first selected.
        QCOMPARE(panel->groupButtons().size(), 8);
        QCOMPARE(panel->groupLabel()->text(), QStringLiteral("1"));
        click(panel->groupButtons().at(2));
        QCOMPARE(panel->groupLabel()->text(), QStringLiteral("3"));
        panel->roundBox()->setCurrentText(QStringLiteral("抢答题"));
        panel->pointsEdit()->setText(QStringLiteral("15"));
        // Adding 15 to group 3 shows 15.00 and sends one write to group 3's display; deducting 15
        // again brings it back to 0.00.
        panel->addPoints();
        // The add caption is disabled while the send runs; waiting for it to come back means the
        // send is finished.
        QTRY_VERIFY(panel->addCaption()->isEnabled());
        QCOMPARE(panel->scoreLabel()->text(), QStringLiteral("15.00"));
        QCOMPARE(f.serial->writes.size(), 1); // the new score on group 3's display (hardware ID 13)
        QCOMPARE(f.serial->writes.first().at(2), char(13));
        QCOMPARE(f.serial->writes.first().at(5), char(5));
        panel->deductPoints();
        QTRY_VERIFY(panel->addCaption()->isEnabled());
        QCOMPARE(panel->scoreLabel()->text(), QStringLiteral("0.00"));

        // "全选": every group in turn.
        panel->groupBox()->setCurrentText(RoundMenuScorePanel::allGroups());
        panel->pointsEdit()->setText(QStringLiteral("5"));
        // With every group chosen, one write per group is added, 2 + 8 in all, and the label ends
        // on the last group, 8.
        panel->addPoints();
        QTRY_VERIFY(panel->addCaption()->isEnabled());
        QCOMPARE(f.serial->writes.size(), 2 + 8);
        QCOMPARE(panel->groupLabel()->text(), QStringLiteral("8"));

        // "返回" in the panel closes the link; "记分" opens it again.
        emit panel->closeRequested();
        QVERIFY(!panel->isVisible());
        QVERIFY(!menu.link().isOpen());
        menu.runCommand(QStringLiteral("记分"));
        QCOMPARE(f.serial->opens.size(), 2);
        // Choosing a round closes it as well.
        menu.chooseRound(QStringLiteral("没有这个环节"));
        QVERIFY(!menu.link().isOpen());
    }

    void keypadSendsReportMissingHandsets()
    {
        test::QuizScreenFixture f;
        // The KTB-35 model sends scores through the keypad library, which opens COM1.
        f.dm->ShengYin.QDQ_XH = QStringLiteral("KTB-35型抢答器");
        TF_JSZJM menu(*f.context, f.services);
        menu.prepare();
        menu.show();
        menu.runCommand(QStringLiteral("记分"));
        QVERIFY(f.keypad);
        QCOMPARE(f.keypad->opens, QStringList {"COM1"});
        RoundMenuScorePanel *panel = menu.scorePanel();
        panel->groupBox()->setCurrentText(QStringLiteral("2"));
        panel->syncScores();
        QTRY_VERIFY(!menu.link().isBusy());
        QCOMPARE(f.keypad->sent.size(), 1);
        // Group 2's handset is 12, matching 13 for group 3 in scorePanelByHand. A send with no
        // hardware behind it is reported under that number.
        QVERIFY(f.dialogs.said(QStringLiteral("12号无硬件或发送数据失败!"))); // group 2's handset
        panel->readScores();
        QTRY_VERIFY(!menu.link().isBusy());
        // Reading group 2's score reports the same missing handset.
        QVERIFY(f.dialogs.said(QStringLiteral("12号无硬件或读取数据失败!"))); // asked as every send asks
    }

    void menuKeysAndCommandsWithoutScreens()
    {
        test::QuizScreenFixture f(false);
        TF_JSZJM menu(*f.context, f.services);
        menu.prepare();
        menu.show();
        // No groups: "分数" and "排名" say so; unregistered screens open nothing.
        menu.runCommand(QStringLiteral("分数"));
        QTest::keyClick(&menu, Qt::Key_F7);
        // "分数" and F7 each say there are no teams, so the text is counted twice.
        QCOMPARE(f.dialogs.texts().count(QStringLiteral("目前没有参赛队伍")), 2);
        QTest::keyClick(&menu, Qt::Key_F6);
        // F6 and "环节分" open screens that are not registered, so nothing is shown.
        menu.runCommand(QStringLiteral("环节分"));
        QVERIFY(f.presenter.shown.isEmpty());
        QTest::keyClick(&menu, Qt::Key_Escape);
        QVERIFY(!menu.isOpen());
    }
};

QTEST_MAIN(TestQuizScreens)
#include "tst_quizscreens.moc"
