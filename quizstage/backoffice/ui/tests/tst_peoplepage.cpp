// The people tabs of the back-office window on a real contest database:
// the dialogs filled as the operator would, cancel without a word, the
// refusals shown, every wipe asking first, and the contestants' scores sent
// to the score displays (recorded, and on a real pseudo-terminal).
#include "backoffice/ui/backofficewindow.h"
#include "backoffice/ui/peoplepage.h"
#include "core/testsupport/stagehome.h"
#include "input/linkfactory.h"
#include "input/serialframes.h"
#include "input/tests/ptypair.h"
#include "scoring/displays/contestantscoredisplays.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <termios.h>
#include <unistd.h>

using namespace qs;
using qs::test::StageHome;

namespace {

// Gathers the text of column c for every row, top to bottom. Each row must have an item in that
// column, because the item is dereferenced without a null check.
QStringList column(const QTableWidget *table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, c)->text();
    return out;
}

// Stands in for the score displays and only counts the requests, so a test can tell exactly which
// page actions asked for every score to be sent and which did not.
class RecordingScoreDisplays : public ContestantScoreDisplays
{
public:
    void sendEveryScore() override { ++requests; }
    int requests = 0;
};

// The output speed the program set on the pseudo-terminal (the master side
// reports the settings of the slave the program opened).
speed_t deviceSpeed(int masterFd)
{
    // The settings struct is zero-filled. If tcgetattr fails, the function returns B0, which can
    // never equal B19200, so the speed check then fails instead of passing.
    termios t {};
    return ::tcgetattr(masterFd, &t) == 0 ? ::cfgetospeed(&t) : B0;
}

} // namespace

class TestPeoplePage : public QObject
{
    Q_OBJECT

private slots:
    void contestants()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        // The window is built on home.context, so home.open() has to come before it.
        TF_HouTaiNew window(*home.context, home.dialogs);
        // The tabs are found by their titles; a null page fails the QVERIFY that follows.
        PeoplePage *page = window.people(QStringLiteral("选手设置"));
        QVERIFY(page);
        QVERIFY(window.people(QStringLiteral("评委设置")) && window.people(QStringLiteral("观众设置")));

        // "取消" shows nothing and adds nothing.
        page->runDialog = [](PersonDialog &d) {
            d.number()->setText(QStringLiteral("1"));
            // Returning false is how the operator's "取消" is played, so add() must stop without a
            // message or a new row.
            return false;
        };
        page->add();
        QVERIFY(home.dialogs.messages.empty());

        QString number = QStringLiteral("1");
        QStringList seen;
        // number and seen are captured by reference, so changing number later changes what the
        // next add() types into the dialog.
        page->runDialog = [&number, &seen](PersonDialog &d) {
            seen << d.windowTitle() << d.third()->text();
            d.number()->setText(number);
            d.name()->setText(QStringLiteral("甲队"));
            return true;
        };
        const int before = page->list()->rowCount();
        page->add();
        // The contestant dialog shows the title first, and its third field starts at "100".
        QCOMPARE(seen, (QStringList {"选手信息添加修改", "100"}));
        QCOMPARE(page->list()->rowCount(), before + 1);
        // A second add with the same number "1" must be refused with exactly one message and no
        // new row.
        page->add();
        QCOMPARE(home.dialogs.texts(), QStringList {QStringLiteral("编号不能重复")});
        number = QStringLiteral("12");
        page->add();
        QVERIFY(column(page->list(), 0).contains(QStringLiteral("12")));

        // Modify keeps the number; the wipes ask, and "取消" keeps the data.
        page->setCurrentRow(page->list()->rowCount() - 1);
        // This starts as true, so the check after modify() shows that the dialog really disabled
        // the number field.
        bool numberEditable = true;
        page->runDialog = [&numberEditable](PersonDialog &d) {
            numberEditable = d.number()->isEnabled();
            d.name()->setText(QStringLiteral("乙队"));
            return true;
        };
        page->modify();
        QVERIFY(!numberEditable);
        QVERIFY(column(page->list(), 1).contains(QStringLiteral("乙队")));
        // The messages are cleared so that texts() sees only the delete confirmation.
        home.dialogs.messages.clear();
        // Queues the answer for the next question; Cancel has to leave the row in place.
        home.dialogs.buttonAnswers = {Dialogs::Button::Cancel};
        page->remove();
        QCOMPARE(home.dialogs.texts(), QStringList {QStringLiteral("确认删除吗？")});
        QVERIFY(column(page->list(), 1).contains(QStringLiteral("乙队")));
        home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        page->remove();
        QVERIFY(!column(page->list(), 1).contains(QStringLiteral("乙队")));
    }

    // Every score goes out after an add, a modify and "成绩复位" that went
    // through; never after a cancel, a refusal, or on the other tabs.
    void scoresSentAfterContestantChanges()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        RecordingScoreDisplays displays;
        PeoplePage *page = window.people(QStringLiteral("选手设置"));
        PeoplePage *judges = window.people(QStringLiteral("评委设置"));
        page->setScoreDisplays(&displays);
        // Both pages share one recorder, so a send caused by the judges tab would show up in the
        // same count.
        judges->setScoreDisplays(&displays);

        // fill reads accept by reference, so the same dialog script first cancels and then
        // accepts.
        bool accept = false;
        const auto fill = [&accept](PersonDialog &d) {
            d.number()->setText(QStringLiteral("31"));
            d.name()->setText(QStringLiteral("丙队"));
            return accept;
        };
        page->runDialog = fill;
        page->add(); // "取消"
        QCOMPARE(displays.requests, 0);
        accept = true;
        page->add();
        QCOMPARE(displays.requests, 1);
        // Number "31" is already taken by the previous add, so this add is refused and the count
        // stays at 1.
        page->add(); // "编号不能重复"
        QCOMPARE(displays.requests, 1);

        // Selects the row just added, so modify() goes through and the count becomes 2.
        page->setCurrentRow(page->list()->rowCount() - 1);
        page->modify();
        QCOMPARE(displays.requests, 2);

        // "成绩复位" asks first; a Cancel must not send, while an Ok raises the count to 3.
        home.dialogs.buttonAnswers = {Dialogs::Button::Cancel};
        page->resetScores();
        QCOMPARE(displays.requests, 2);
        home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        page->resetScores();
        QCOMPARE(displays.requests, 3);

        // The judge dialog fills in only a name; adding a judge must leave the count at 3.
        judges->runDialog = [](PersonDialog &d) {
            d.name()->setText(QStringLiteral("评委"));
            return true;
        };
        judges->add();
        QCOMPARE(displays.requests, 3);
    }

    // The window's own displays on a real serial device: nothing for a
    // model without score displays; for KTB-50 one frame per contestant at
    // 19200 baud, ID and FenShu as the frame's address and value.
    void scoresOnAPseudoTerminal_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<int>("baud");
        // A baud of 0 marks the row with no speed check.
        QTest::newRow("KTB-35: nothing") << QStringLiteral("KTB-35型抢答器") << QStringList() << 0;
        // Expected frames in order: ID 3 with FenShu 7, ID 4 with FenShu -5 sent as 0, and the
        // contestant added with device 5 sent as 100.
        QTest::newRow("KTB-50") << QStringLiteral("KTB-50型抢答器")
                                << QStringList {QStringLiteral("score 3 7"), QStringLiteral("score 4 0"),
                                                QStringLiteral("score 5 100")}
                                << 19200;
    }
    void scoresOnAPseudoTerminal()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, frames);
        QFETCH(int, baud);
        test::PtyPair pty;
        QVERIFY(pty.isValid());
        StageHome home(StageHome::Rows::Shipped);
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), model);
        // The program is pointed at the slave side of the pty, and the test reads what it writes
        // from the master side.
        home.setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_COM"), pty.slavePath());
        TDM &dm = home.open();
        home.exec(QStringLiteral("DELETE FROM groupname"));
        // Replacing every contestant row with these two makes the frames predictable.
        home.exec(QStringLiteral("INSERT INTO groupname (groupno, groupname, ID, jbscore, FenShu) VALUES "
                                 "(1, '甲', 3, 100, 7), (2, '乙', 4, 100, -5)"));
        DeviceLinks links(dm.folder(), home.dialogs);
        // The context is rebuilt with real device links, so the window sends through the serial
        // port and not through a recorder.
        home.makeContext(dm, &links);
        TF_HouTaiNew window(*home.context, home.dialogs);
        PeoplePage *page = window.people(QStringLiteral("选手设置"));
        page->runDialog = [](PersonDialog &d) {
            d.number()->setText(QStringLiteral("3"));
            d.name()->setText(QStringLiteral("丙"));
            d.device()->setText(QStringLiteral("5"));
            return true;
        };
        // Adding a third contestant with device 5 is what sets off the sending of scores.
        page->add();

        QStringList seen;
        speed_t speed = B0;
        SentFrameReader reader;
        QElapsedTimer waited;
        waited.start();
        // Without displays, a second and a half of silence is enough.
        const int timeoutMs = frames.isEmpty() ? 1500 : 10000;
        // With no frames expected, the loop waits for up to 1.5 s for a first frame. Any frame
        // ends the loop and makes the QCOMPARE fail.
        while (seen.size() < frames.size() + 1 && waited.elapsed() < timeoutMs) {
            // Lets the window's event loop run so that it writes to the port between reads.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // The reader keeps partial bytes between feeds and returns only complete frames.
            for (const SentFrame &f : reader.feed(pty.read(1, 50))) {
                seen << describe(f);
                if (seen.size() == 1)
                    speed = deviceSpeed(pty.masterFd()); // the port is open until the pass ends
            }
            // Stops at exactly the expected count, so KTB-50 does not wait out its 10 s limit.
            if (seen.size() == frames.size() && !frames.isEmpty())
                break;
        }
        QCOMPARE(seen, frames);
        // Only the KTB-50 row checks the port speed, since with no displays no frame is sent.
        if (baud == 19200)
            QCOMPARE(speed, speed_t(B19200));
        // If the check fails, every dialog text is shown, joined by '|'.
        QVERIFY2(home.dialogs.messages.empty(), qPrintable(home.dialogs.texts().join(QLatin1Char('|'))));
    }

    void judgesAndAudience()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        PeoplePage *judges = window.people(QStringLiteral("评委设置"));
        QString proposed, factor;
        judges->runDialog = [&proposed, &factor](PersonDialog &d) {
            proposed = d.number()->text();
            factor = d.third()->text();
            d.name()->setText(QStringLiteral("新评委"));
            d.intro()->setPlainText(QStringLiteral("资深"));
            return true;
        };
        const int judgesBefore = judges->list()->rowCount();
        judges->add();
        QCOMPARE(judges->list()->rowCount(), judgesBefore + 1);
        // The number the dialog proposed is the one stored in the new last row.
        QCOMPARE(column(judges->list(), 0).constLast(), proposed);
        // Judges' third field starts at "1", while contestants' starts at "100".
        QCOMPARE(factor, QStringLiteral("1"));

        PeoplePage *audience = window.people(QStringLiteral("观众设置"));
        home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        // Clearing the audience asks first; the queued Ok lets the wipe go through and empties the
        // list.
        audience->clearAudience();
        QCOMPARE(audience->list()->rowCount(), 0);
        audience->runDialog = [&proposed](PersonDialog &d) {
            proposed = d.number()->text();
            d.name()->setText(QStringLiteral("观众甲"));
            d.device()->setText(QStringLiteral("101"));
            return true;
        };
        audience->add();
        // Once the list is empty, the proposed audience number starts again at "1".
        QCOMPARE(proposed, QStringLiteral("1"));
        // Column 3 of the audience list holds the device number typed in the dialog.
        QCOMPARE(column(audience->list(), 3), QStringList {QStringLiteral("101")});
        home.dialogs.messages.clear();
        audience->importSheet(); // the file dialog cancelled: nothing
        QCOMPARE(home.dialogs.messages.size(), 1);
    }
};

// The pages are widgets, so the test needs the application object that QTEST_MAIN creates.
QTEST_MAIN(TestPeoplePage)
#include "tst_peoplepage.moc"
