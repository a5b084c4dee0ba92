// What the hall sees of the question screen: the timer disc's look in each
// moment of a buzz-in with its text inside the disc, the foul card and the
// "违例" caption, the link lamps following the link, the contestant box
// opening with the mouse, and the question's number.
#include "quiz/screens/buzzpanel.h"
#include "quiz/screens/portlamp.h"
#include "quiz/screens/questionbar.h"
#include "quiz/screens/questioncontent.h"
#include "quiz/screens/questionscreen.h"
#include "quiz/screens/timerdisc.h"
#include "quiz/screens/wiredquestioncontrol.h"

#include "quiz/screens/tests/quizscreenfixture.h"

#include "core/ui/stagestyle.h"
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/buzzlook.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/roundmenumodel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

using namespace qs;

namespace {

// Three bytes: two fixed marker bytes around a middle byte of 47 plus the contestant number.
// Contestant 3, for example, gives 50.
QByteArray pressFrame(int contestant) { return QByteArray("\xaa", 1) + char(47 + contestant) + QByteArray("\xbb", 1); }

// The fixture is held on the heap because its constructor's handlers capture its address, which
// must survive when Stage is returned by value. control stays null if the screen fails to prepare,
// so each test verifies it first.
struct Stage
{
    std::unique_ptr<test::QuizScreenFixture> fixture;
    std::unique_ptr<TF_STN> screen;
    WiredQuestionControl *control = nullptr;
    QuestionSession &session() { return control->session(); }
    BuzzPanel &panel() { return control->buzzPanel(); }
    void press(int contestant) { fixture->serial->inject(pressFrame(contestant)); }
};

// The demo's buzz-in round on stand-in KTB-40 buzzers.
Stage openBuzzIn(const QString &mode, const QString &early, const QString &window = QStringLiteral("00:15"))
{
    Stage s;
    s.fixture = std::make_unique<test::QuizScreenFixture>();
    test::QuizScreenFixture &f = *s.fixture;
    TShengYin &y = f.dm->ShengYin;
    y.QDQ_XH = QStringLiteral("KTB-40型抢答器");
    y.TPQ_XH = QStringLiteral("KTB-40型抢答器");
    y.QDQ_COM = QStringLiteral("COM1");
    y.QDQ_QDFS = mode;
    y.QDQ_QDWLPD = early;
    y.QDQ_XS = window;
    // The first buzz-in round on the menu becomes CurrentRound. If there is none, CurrentRound is
    // left as it was.
    const QList<RoundRow> rounds = menuRounds(f.db(), false);
    for (const RoundRow &r : rounds)
        if (r.category == RoundCategory::BuzzIn) {
            chooseRound(rounds, r.name, defaultRiskTitle(), f.dm->CurrentRound);
            break;
        }
    f.dm->CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    // Picked number 1 with RandomOrder 0. The number badge test expects "第1题" from this.
    f.dm->CurrentRound.PickedNumber = QStringLiteral("1");
    f.dm->RandomOrder = 0;
    // The question screen is built directly with wired services, not through the launcher.
    s.screen = std::make_unique<TF_STN>(*f.context, wiredQuizServices());
    if (s.screen->prepare()) {
        s.screen->markOpen();
        s.screen->show();
        // dynamic_cast leaves control null if the screen's control is not the wired kind.
        s.control = dynamic_cast<WiredQuestionControl *>(&s.screen->control());
    }
    return s;
}

QString groupName(test::QuizScreenFixture &f, int group)
{
    QSqlQuery q(f.db());
    q.prepare(QStringLiteral("SELECT groupname FROM groupname WHERE groupno = ?"));
    q.addBindValue(group);
    // Empty when the group has no row; the winner check requires a non-empty name.
    return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}

// The label's text, drawn in its font, lies inside the label.
bool textInside(QLabel *label)
{
    // The text's bounding box is laid into the label's contents rectangle with the label's own
    // alignment. It passes only if the box fits wholly inside.
    const QRect box = QFontMetrics(label->font()).boundingRect(label->contentsRect(), int(label->alignment()), label->text());
    return label->contentsRect().contains(box);
}

} // namespace

// Lets BuzzLook travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(qs::BuzzLook)

class TstQuestionLook : public QObject
{
    Q_OBJECT

private slots:
    void discLooks_data();
    void discLooks();
    void foulCardAndCommand();
    void lampsFollowTheLink();
    void contestantBoxOpensWithTheMouse();
    void questionNumberAndLineBreaks();
};

void TstQuestionLook::discLooks_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("early");  // pressed during "3, 2, 1" (judged at once)
    QTest::addColumn<int>("winner"); // pressed once buzzing is open
    QTest::addColumn<BuzzLook>("look");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("frame");

    // clang-format off
    QTest::newRow("countdown") << "1" << "00:15" << 0 << 0 << BuzzLook::Countdown << "3" << int(StageFrame::Card);
    QTest::newRow("buzz window") << "4" << "00:15" << 0 << 0 << BuzzLook::BuzzWindow << "00:15" << int(StageFrame::Glass);
    // A 00:10 window already counts as the last ten seconds, so the warning frame shows from the
    // start.
    QTest::newRow("last ten seconds") << "4" << "00:10" << 0 << 0 << BuzzLook::LastSeconds << "00:10" << int(StageFrame::Warn);
    QTest::newRow("winner") << "4" << "00:15" << 0 << 3 << BuzzLook::Winner << "03" << int(StageFrame::Winner);
    // Contestant 4 presses during the countdown. With "先判", the foul is judged at once and shown
    // as "04".
    QTest::newRow("foul") << "1" << "00:15" << 4 << 0 << BuzzLook::Foul << "04" << int(StageFrame::Alert);
    // clang-format on
}

void TstQuestionLook::discLooks()
{
    QFETCH(QString, mode);
    QFETCH(QString, window);
    QFETCH(int, early);
    QFETCH(int, winner);
    QFETCH(BuzzLook, look);
    QFETCH(QString, text);
    QFETCH(int, frame);

    // Every row uses "先判", so early presses are judged immediately.
    Stage s = openBuzzIn(mode, QStringLiteral("先判"), window);
    QVERIFY(s.control);
    if (mode == QStringLiteral("1"))
        s.screen->RunCommand(command::ready());
    if (early)
        s.press(early);
    if (winner)
        s.press(winner);

    TimerDisc *disc = s.panel().timerPanel();
    QVERIFY(disc->isVisibleTo(s.screen.get()));
    QCOMPARE(disc->display().look, look);
    QCOMPARE(int(disc->frame()), frame);
    QCOMPARE(s.panel().timerLabel()->text(), text);
    QVERIFY2(textInside(disc->label()), qPrintable(text));
    if (look == BuzzLook::Winner) {
        const QString name = groupName(*s.fixture, winner);
        QVERIFY(!name.isEmpty());
        QCOMPARE(disc->caption()->text(), name);
    }
    if (look == BuzzLook::Foul)
        QCOMPARE(disc->caption()->text(), QStringLiteral("犯规"));
    // Any caption shown, whether a group name, "犯规" or other text, must fit both its label and the
    // disc.
    if (!disc->caption()->text().isEmpty()) {
        QVERIFY(disc->caption()->isVisibleTo(disc));
        QVERIFY2(textInside(disc->caption()), qPrintable(disc->caption()->text()));
        QVERIFY(disc->rect().contains(disc->caption()->geometry()));
    }
    QVERIFY(disc->rect().contains(disc->label()->geometry()));
}

void TstQuestionLook::foulCardAndCommand()
{
    // With "后判", early presses are collected and shown on the foul card instead of being judged at
    // once.
    Stage s = openBuzzIn(QStringLiteral("1"), QStringLiteral("后判"));
    QVERIFY(s.control);
    QuestionBar *bar = s.screen->bar();
    // Before the ready command, nothing is pending, so the foul command is disabled and the card
    // hidden.
    QVERIFY(!bar->isEnabled(command::foul()));
    QVERIFY(!s.panel().foulCard()->isVisibleTo(s.screen.get()));

    s.screen->RunCommand(command::ready());
    // Contestants 2 and 5 press during the countdown. The card lists both, separated by two
    // spaces.
    s.press(2);
    s.press(5);
    QVERIFY(s.panel().foulCard()->isVisibleTo(s.screen.get()));
    QCOMPARE(s.panel().foulList()->text(), QStringLiteral("2  5"));
    QVERIFY(s.panel().foulCard()->rect().contains(s.panel().foulList()->geometry()));
    QVERIFY(textInside(s.panel().foulList()));
    // The caption can act exactly when W can.
    QVERIFY(bar->isEnabled(command::foul()));
    // With two contestants listed, the foul command stays enabled after one run. After the second
    // run it is disabled and the card is hidden.
    s.screen->RunCommand(command::foul());
    QVERIFY(bar->isEnabled(command::foul()));
    s.screen->RunCommand(command::foul());
    QVERIFY(!bar->isEnabled(command::foul()));
    QVERIFY(!s.panel().foulCard()->isVisibleTo(s.screen.get()));
    // A foul on the score panel is not drawn like a score.
    QCOMPARE(s.control->scorePanel().line2()->text(), QStringLiteral("违规"));
    QCOMPARE(s.control->scorePanel().panel()->frame(), StageFrame::Alert);
    for (QLabel *line : {s.control->scorePanel().line1(), s.control->scorePanel().line2()}) {
        QVERIFY(s.control->scorePanel().panel()->rect().contains(line->geometry()));
        QVERIFY2(textInside(line), qPrintable(line->text()));
    }
}

void TstQuestionLook::lampsFollowTheLink()
{
    Stage s = openBuzzIn(QStringLiteral("1"), QStringLiteral("先判"));
    QVERIFY(s.control);
    PortLamp *link = s.panel().linkLamp();
    PortLamp *device = s.panel().deviceLamp();
    QVERIFY(link->isVisibleTo(s.screen.get()));
    QVERIFY(device->isVisibleTo(s.screen.get()));
    QVERIFY(link->isLit());
    QCOMPARE(link->caption(), QStringLiteral("连接"));
    QCOMPARE(device->caption(), QStringLiteral("设备"));
    // Readable size, clear of the title line and of each other.
    QVERIFY(link->height() >= 18);
    QVERIFY(link->geometry().top() > 60);
    QVERIFY(!link->geometry().intersects(device->geometry()));
    QVERIFY(!link->geometry().intersects(s.screen->content()->title()->geometry()));

    // A simulated loss puts the lamp out, and restoring the link lights it again.
    s.fixture->serial->simulateLoss(QStringLiteral("unplugged"));
    QVERIFY(!link->isLit());
    QVERIFY(link->isVisibleTo(s.screen.get())); // out, and still seen
    s.fixture->serial->simulateRestore();
    QVERIFY(link->isLit());
}

void TstQuestionLook::contestantBoxOpensWithTheMouse()
{
    Stage s = openBuzzIn(QStringLiteral("1"), QStringLiteral("先判"));
    QVERIFY(s.control);
    QComboBox *box = s.screen->contestantBox();
    QVERIFY(box && box->count() > 0);
    // The box is shown explicitly before its line edit is clicked. QTRY then waits for the popup
    // list to appear.
    box->show();
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(box->view()->isVisible());
    // Closes the popup so it does not stay open after the test.
    box->hidePopup();
}

void TstQuestionLook::questionNumberAndLineBreaks()
{
    Stage s = openBuzzIn(QStringLiteral("1"), QStringLiteral("先判"));
    QVERIFY(s.control);
    QuestionContent *content = s.screen->content();
    QVERIFY(content->numberBadge()->isVisibleTo(s.screen.get()));
    QCOMPARE(content->numberBadge()->text(), QStringLiteral("第1题"));
    QVERIFY(textInside(content->numberBadge()));
    // A title longer than the stage is wide is drawn smaller, never cut.
    StageLabel *title = content->title();
    // Tripling the title makes it wider than the 1024 x 768 stage checked below.
    title->setText(title->text().repeated(3));
    QVERIFY2(textInside(title), qPrintable(title->text()));
    QVERIFY(QRect(0, 0, 1024, 768).contains(title->geometry()));

    // The question's lines: none starts with closing punctuation, none ends
    // with an opening mark, at any width the document is laid out in.
    QTextDocument *doc = content->question()->document();
    // Widths run 240, 277 and so on up to 832, which is 17 layouts.
    for (int width = 240; width <= 860; width += 37) { // wider than any unbreakable run
        doc->setTextWidth(width);
        (void)doc->size(); // lays the document out
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
            QTextLayout *layout = b.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                QString line = b.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
                // Word joiners are removed and no-break spaces turned into spaces, so the check
                // looks only at the visible characters at each line's edges.
                line.remove(QChar(0x2060));
                line.replace(QChar(0xA0), QLatin1Char(' '));
                const QString trimmed = line.trimmed();
                if (trimmed.isEmpty())
                    continue;
                // The first line may start with anything. Later lines must not start with closing
                // punctuation.
                QVERIFY2(i == 0 || !QStringLiteral("，。、；：？！）》”").contains(trimmed.front()), qPrintable(line));
                // The last line may end with anything. Earlier lines must not end with an opening
                // mark.
                QVERIFY2(i == layout->lineCount() - 1 || !QStringLiteral("（《“").contains(trimmed.back()), qPrintable(line));
            }
        }
    }
}

QTEST_MAIN(TstQuestionLook)
#include "tst_questionlook.moc"
