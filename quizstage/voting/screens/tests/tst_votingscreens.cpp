// The voting screens as views over the voting logic: keypad ballots from
// several receivers, storing on stops and before ballots are cleared, the
// live marks, the clock ending the vote, the chart's kinds and repaints, the
// exports, the result screens, the audience vote on UDP and the launcher.
#include "voting/screens/audiencevotescreen.h"
#include "voting/screens/voteresultscreens.h"
#include "voting/screens/votingscreen.h"
#include "voting/screens/votingscreens.h"

#include "core/clock/monotonicclock.h"
#include "core/contestvalues.h"
#include "core/sheets/recordingsheetfiles.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/launcher.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "input/handsethub.h"
#include "input/keypadrecords.h"
#include "input/linkfactory.h"
#include "input/udpdatagrams.h"

#include <QBuffer>
#include <QChart>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>

using namespace qs;
using qs::test::StageHome;

namespace {

// The module name handed to prepare and the launcher, and the round name matched against TP_XM's
// TX and CurrentRound, and shown in the option-detail export header.
const QString kModule = QStringLiteral("观众投票");
const QString kRound = QStringLiteral("观众表决");

// A keypad's answer record ('#' '5') with these letters.
QByteArray answerRecord(int keypad, const QByteArray &letters)
{
    // Bytes 0–9 hold up to ten letters, zero-padded, and bytes 10–13 hold the full letter count in
    // host byte order. "AB" gives 'A', 'B', eight zeros, then the count 2.
    QByteArray payload(14, '\0');
    for (int i = 0; i < letters.size() && i < 10; ++i)
        payload[i] = letters[i];
    const qint32 count = qint32(letters.size());
    std::memcpy(payload.data() + 10, &count, sizeof count);
    return keypadRecord(kKeypadClassHandset, keypadcmd::Answer, keypad, payload);
}

// The demo contest with the voting keypads on the given ports.
struct VotingHome : StageHome
{
    // Two receivers by default; the keypad model and port list are written as settings before open
    // so the screen reads them when it prepares.
    explicit VotingHome(const QString &ports = QStringLiteral("COM5,COM6"))
        : StageHome(Rows::Demo)
    {
        setting(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"), QStringLiteral("KTB-70表决器"));
        setting(QStringLiteral("TP"), QStringLiteral("TPQ_Com"), ports);
    }
    StageContext &openWithLinks()
    {
        open();
        // Passing the fake links means every receiver the screen opens is a FakeKeypadLink the
        // test can inject records into.
        return makeContext(*dm, &links);
    }
    int count(const QString &sql)
    {
        QSqlQuery q(db());
        // A failed query or an empty result gives -1, so a broken query cannot pass as a count of
        // zero.
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    FakeLinks links;
};

} // namespace

class TestVotingScreens : public QObject
{
    Q_OBJECT
private slots:
    void noItemsClosesWithAMessage();
    void ballotsFromSeveralReceiversAndAFailedPort();
    void manyBallotsRepaintOnce();
    void stopsAndItemChangesStoreBallots();
    void liveBallotsMarkTheAudience();
    void timeUpEndsTakingBallots();
    void closedVotingStillCountsBallots();
    void lastTrueChartKindIsDrawn_data();
    void lastTrueChartKindIsDrawn();
    void saveFailureIsToldAndBallotsKept();
    void keysStoreOnlyFromTheWindow();
    void exportsWriteSheetsAndBitmaps();
    void bitmapNameGetsItsSuffixOnce_data();
    void bitmapNameGetsItsSuffixOnce();
    void titlePictureStandsBesideTheText();
    void resultScreensShowAndClose();
    void audienceVoteStoresAndRecordsDatagrams();
    void launcherOpensEveryVotingScreen();
};

// With every vote item deleted, prepare refuses and the screen reports the no-items text.
void TestVotingScreens::noItemsClosesWithAMessage()
{
    VotingHome home;
    home.exec(QStringLiteral("DELETE FROM TP_XM"));
    StageContext &context = home.openWithLinks();
    TF_TP screen(context);
    QVERIFY(!screen.prepare(kModule));
    QVERIFY(home.dialogs.said(TF_TP::noItemsText()));
}

void TestVotingScreens::ballotsFromSeveralReceiversAndAFailedPort()
{
    VotingHome home(QStringLiteral("COM5,COM7,COM6"));
    // The link made when the counter reads 2 fails to open; the lamps below show that this is the
    // second port, COM7.
    home.links.onKeypad = [&](FakeKeypadLink &link) { link.failOpen = home.links.keypadLinksMade == 2; };
    StageContext &context = home.openWithLinks();
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    // The failed receiver still counts toward the hub's three.
    QCOMPARE(screen.hub()->keypadCount(), 3);
    // The failed receiver's lamp stays hidden; the others are on.
    QVERIFY(!screen.lamps().at(0)->isHidden());
    QVERIFY(screen.lamps().at(1)->isHidden());
    QVERIFY(!screen.lamps().at(2)->isHidden());
    // A fourth lamp has no receiver and stays hidden.
    QVERIFY(screen.lamps().at(3)->isHidden());

    screen.MenuClick(QStringLiteral("开始"));
    // Starting turns the first menu button into its stop caption.
    QCOMPARE(screen.menuButtons().first()->text(), QStringLiteral("停止"));
    home.links.keypadAt(0)->inject(answerRecord(1, "A"));
    home.links.keypadAt(2)->inject(answerRecord(2, "A"));
    home.links.keypadAt(0)->inject(answerRecord(3, "B"));
    // The two-letter ballot is logged and counted as answered but adds to no bar, which is why the
    // counts are {2, 1, 0}.
    home.links.keypadAt(2)->inject(answerRecord(4, "AB"));
    // Keypad 99 is outside the 20 audience keypads, so it is neither logged nor counted.
    home.links.keypadAt(2)->inject(answerRecord(99, "A")); // not an audience keypad
    QTRY_COMPARE(screen.chart()->counts(), (QList<int> {2, 1, 0}));
    QCOMPARE(screen.ballots().log(), (QStringList {"ID:1-A", "ID:2-A", "ID:3-B", "ID:4-AB"}));
    // Four accepted ballots out of 20 audience keypads.
    QCOMPARE(screen.chart()->answeredLabel()->text(), QStringLiteral("已投 4 / 20"));
    QVERIFY(!screen.chart()->answeredLabel()->isHidden());
}

void TestVotingScreens::manyBallotsRepaintOnce()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    screen.MenuClick(QStringLiteral("开始"));
    const int before = screen.chart()->repaints();
    for (int k = 1; k <= 20; ++k)
        home.links.keypadAt(k % 2)->inject(answerRecord(k, k % 3 ? "A" : "B"));
    QTRY_COMPARE(screen.chart()->counts().value(0), 14);
    QTest::qWait(2 * VoteChart::kFrameMs);
    // Twenty ballots within one frame must collapse into a single recount.
    QCOMPARE(screen.chart()->repaints(), before + 1);
}

void TestVotingScreens::stopsAndItemChangesStoreBallots()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    screen.MenuClick(QStringLiteral("开始"));
    home.links.keypadAt(0)->inject(answerRecord(1, "A"));
    home.links.keypadAt(1)->inject(answerRecord(2, "B"));
    // Stopping with the mouse stores: nothing is lost by choosing another item.
    screen.MenuClick(QStringLiteral("停止"));
    // Stopping writes both ballots under item 1.
    QCOMPARE(home.count(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM WHERE bh1 = 1")), 2);
    QCOMPARE(screen.menuButtons().first()->text(), QStringLiteral("开始"));

    // Ballots that arrive after the stop are stored before the next item clears them.
    home.links.keypadAt(0)->inject(answerRecord(3, "C"));
    screen.SelectItem(2);
    QVERIFY(screen.ballots().isEmpty());
    QVERIFY(screen.ballots().log().isEmpty());
    QCOMPARE(home.count(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM WHERE bh1 = 1")), 3);
    QCOMPARE(screen.itemNumberLabel()->text(), QStringLiteral("2"));

    // "结果" reloads what was stored for the item.
    screen.SelectItem(1);
    screen.MenuClick(QStringLiteral("结果"));
    // Reloaded from storage: A, B and C, one each, with voting closed.
    QCOMPARE(screen.chart()->counts(), (QList<int> {1, 1, 1}));
    QVERIFY(!screen.ballots().votingOpen());
}

void TestVotingScreens::liveBallotsMarkTheAudience()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    screen.MenuClick(QStringLiteral("开始"));
    QVERIFY(!screen.audiencePanel()->isHidden());
    home.links.keypadAt(0)->inject(answerRecord(5, "A"));
    // Keypad 5 maps to the fifth audience label, index 4.
    QVERIFY(screen.markedVoters().contains(5));
    const StageLabel *five = screen.audienceLabels().at(4);
    QTRY_COMPARE(five->palette().color(QPalette::WindowText), QColor(230, 30, 40));
    QCOMPARE(five->text(), QStringLiteral("5"));
    QCOMPARE(five->palette().color(QPalette::WindowText), QColor(230, 30, 40));
    // Only voters who have cast a ballot are marked red.
    QVERIFY(screen.audienceLabels().at(0)->palette().color(QPalette::WindowText) != QColor(230, 30, 40));
}

void TestVotingScreens::timeUpEndsTakingBallots()
{
    VotingHome home;
    home.setting(QStringLiteral("JS_JM"), QStringLiteral("JS_JM_JSFS"), QStringLiteral("倒计时"));
    // Countdown mode, with one minute for the items of class 7; the manual clock lets the test
    // move time by hand.
    home.exec(QStringLiteral("UPDATE sttx SET dtsj = '01:00' WHERE lb = 7"));
    StageContext &context = home.openWithLinks();
    ManualClock clock;
    TF_TP screen(context, &clock);
    QVERIFY(screen.prepare(kModule));
    screen.MenuClick(QStringLiteral("开始"));
    QCOMPARE(screen.timerLabel()->text(), QStringLiteral("01:00"));
    QVERIFY(!screen.timerPanel()->isHidden());
    // Exactly the full minute, then one poll, ends the vote.
    clock.advanceMs(60'000);
    screen.timer().poll();
    QCOMPARE(screen.timerLabel()->text(), QStringLiteral("时间到"));
    QVERIFY(!screen.ballots().accepting());
    home.links.keypadAt(0)->inject(answerRecord(1, "A"));
    // Ballots after time-up are dropped, not stored as empty.
    QCOMPARE(screen.ballots().ballot(1), QString());
    // A fresh vote takes ballots again.
    screen.MenuClick(QStringLiteral("停止"));
    // Stop then start opens a fresh vote, and the same keypad is accepted again.
    screen.MenuClick(QStringLiteral("开始"));
    home.links.keypadAt(0)->inject(answerRecord(1, "A"));
    QCOMPARE(screen.ballots().ballot(1), QStringLiteral("A"));
}

void TestVotingScreens::closedVotingStillCountsBallots()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    // F2 shows the chart without opening voting.
    screen.pressKey(Qt::Key_F2); // the chart, voting closed
    QVERIFY(!screen.ballots().votingOpen());
    home.links.keypadAt(0)->inject(answerRecord(7, "B"));
    QTRY_COMPARE(screen.chart()->counts(), (QList<int> {0, 1, 0}));
    // The closed chart still counts the ballot, but the ballot log stays empty.
    QVERIFY(screen.ballots().log().isEmpty());
}

void TestVotingScreens::lastTrueChartKindIsDrawn_data()
{
    // Each character sets one flag; the kind comes from the last flag set, so 1 is vertical, 2
    // horizontal and 3 pie.
    QTest::addColumn<QString>("flags"); // Chart_TP_1, _2, _3
    QTest::addColumn<int>("kind");
    QTest::newRow("vertical") << "100" << int(VoteChartSettings::Kind::VerticalBars);
    QTest::newRow("vertical and pie") << "101" << int(VoteChartSettings::Kind::Pie);
    QTest::newRow("vertical and horizontal") << "110" << int(VoteChartSettings::Kind::HorizontalBars);
}

void TestVotingScreens::lastTrueChartKindIsDrawn()
{
    QFETCH(QString, flags);
    QFETCH(int, kind);
    VotingHome home;
    for (int i = 0; i < 3; ++i)
        home.setting(QStringLiteral("Chart_TP"), QStringLiteral("Chart_TP_%1").arg(i + 1), flags.mid(i, 1));
    StageContext &context = home.openWithLinks();
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    screen.MenuClick(QStringLiteral("开始"));
    QCOMPARE(int(screen.chart()->kind()), kind);
    // Only one series is drawn, whichever flags are on.
    QCOMPARE(screen.chart()->chart()->series().size(), 1);
    QCOMPARE(screen.chart()->title(), screen.item().plainText());
}

void TestVotingScreens::saveFailureIsToldAndBallotsKept()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    // Every insert into TP_BSXM aborts, so the store on stop fails.
    home.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TP_BSXM BEGIN SELECT RAISE(ABORT, 'full'); END"));
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    screen.MenuClick(QStringLiteral("开始"));
    home.links.keypadAt(0)->inject(answerRecord(1, "A"));
    screen.MenuClick(QStringLiteral("停止"));
    QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("程序出现错误"));
    QCOMPARE(home.dialogs.messages.back().title, QStringLiteral("提示!"));
    // The failed store keeps the ballot in memory.
    QCOMPARE(screen.ballots().ballot(1), QStringLiteral("A"));
    // No audience row receives the ballot, so the failure leaves gz untouched.
    QCOMPARE(home.count(QStringLiteral("SELECT COUNT(*) FROM gz WHERE TP <> ''")), 0);
}

void TestVotingScreens::keysStoreOnlyFromTheWindow()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    // Return opens voting while keeping whatever ballots are already held.
    screen.pressKey(Qt::Key_Return); // start without clearing
    QVERIFY(screen.ballots().votingOpen());
    home.links.keypadAt(0)->inject(answerRecord(1, "A"));
    // The round list's F3 shows the detail without storing.
    QVERIFY(screen.pressKey(Qt::Key_F3, TF_TP::KeyPlace::RoundList));
    QCOMPARE(home.count(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM")), 0);
    QVERIFY(!screen.optionPanel()->isHidden());
    // The chart reacts to Backspace and Esc only.
    QVERIFY(!screen.pressKey(Qt::Key_F4, TF_TP::KeyPlace::Chart));
    // The window's F4 stores first, so the voter grid shows the ballot.
    QVERIFY(screen.pressKey(Qt::Key_F4));
    // F4 from the window stores the ballot first, which is how the voter grid can read it from
    // storage.
    QCOMPARE(home.count(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM")), 1);
    QVERIFY(!screen.voterPanel()->isHidden());
    // One row per audience keypad; keypad 1's ballot is in the first row.
    QCOMPARE(screen.voterPanel()->rows().size(), 20);
    QCOMPARE(screen.voterPanel()->rows().first().ballot, QStringLiteral("A"));
    QVERIFY(screen.pressKey(Qt::Key_Escape));
    // Escape from the window closes the screen.
    QVERIFY(!screen.isOpen());
}

void TestVotingScreens::exportsWriteSheetsAndBitmaps()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    RecordingSheetFiles sheets;
    TF_TP screen(context);
    // The recording sheet files capture the tables instead of writing xlsx files.
    screen.setSheetFiles(&sheets);
    QVERIFY(screen.prepare(kModule));
    screen.MenuClick(QStringLiteral("开始"));
    home.links.keypadAt(0)->inject(answerRecord(1, "A"));
    screen.MenuClick(QStringLiteral("停止"));
    screen.MenuClick(QStringLiteral("明细一"));
    home.dialogs.fileAnswers = {QStringLiteral("/x/options.xlsx")};
    QVERIFY(screen.exportOptionDetail());
    const SheetTable &t = sheets.writes.at(0).pages.at(0).table;
    QCOMPARE(t.text(0, 0), QStringLiteral("编号:1"));
    QCOMPARE(t.text(0, 1), QStringLiteral("投票环节:") + kRound);
    // Row 2 is option A's line: its text, its count of 1 and its voter's name; the count cell is
    // stored as a number, not as text.
    QCOMPARE(t.rowTexts(2).mid(0, 3), (QStringList {"A.赞成", "1", "赵磊"}));
    QVERIFY(t.cell(2, 1).isNumber());

    screen.MenuClick(QStringLiteral("明细二"));
    // From here every sheet write fails with this message, which the screen must pass on
    // unchanged.
    sheets.failWrites(QStringLiteral("无法写入文件：/x/voters.xlsx（磁盘已满）"));
    home.dialogs.fileAnswers = {QStringLiteral("/x/voters.xlsx")};
    QVERIFY(!screen.exportVoterDetail());
    QVERIFY(home.dialogs.said(QStringLiteral("无法写入文件：/x/voters.xlsx（磁盘已满）")));
    // The failed write was still attempted with a header row plus the 20 voters.
    QCOMPARE(sheets.writes.at(1).pages.at(0).table.rowCount(), 21);

    const QString bitmap = home.path() + QStringLiteral("/chart");
    home.dialogs.fileAnswers = {bitmap};
    QVERIFY(screen.exportChart());
    // The chosen name had no suffix, so ".bmp" is added.
    QVERIFY(QFile::exists(bitmap + QStringLiteral(".bmp")));
    // No file chosen: nothing happens.
    QVERIFY(!screen.exportChart());
}

void TestVotingScreens::bitmapNameGetsItsSuffixOnce_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("without") << "/a/chart"
                             << "/a/chart.bmp";
    QTest::newRow("with") << "/a/chart.bmp"
                          << "/a/chart.bmp";
    QTest::newRow("upper case") << "/a/chart.BMP"
                                << "/a/chart.BMP";
}

void TestVotingScreens::bitmapNameGetsItsSuffixOnce()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // The suffix is matched without regard to case, and ".bmp" is appended only when it is
    // missing.
    QCOMPARE(VoteChart::bitmapName(chosen), written);
}

void TestVotingScreens::titlePictureStandsBesideTheText()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    // A 200×150 picture, embedded as base64 PNG data in item 1's rich text.
    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(QColor(40, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    {
        QSqlQuery q(home.db());
        q.prepare(QStringLiteral("UPDATE TP_XM SET RICH_MEMO = ? WHERE TX = ? AND BH = 1"));
        q.addBindValue(QStringLiteral("<p>是否评为“最佳创意节目”？<img src=\"data:image/png;base64,%1\"></p>")
                           .arg(QString::fromLatin1(png.toBase64())));
        q.addBindValue(kRound);
        QVERIFY(q.exec());
        // Exactly one item row must take the picture, or the checks below would test nothing.
        QCOMPARE(q.numRowsAffected(), 1);
    }
    TF_TP screen(context);
    QVERIFY(screen.prepare(kModule));
    auto *picture = screen.stage()->findChild<QLabel *>(QStringLiteral("votePicture"));
    QVERIFY(picture);

    screen.SelectItem(1);
    QVERIFY(picture->isVisibleTo(screen.stage()));
    QVERIFY(!picture->pixmap().isNull());
    // Width to height stays 200 to 150 within the rounding of about one pixel.
    QVERIFY(qAbs(picture->width() * 150 - picture->height() * 200) <= 200); // its shape kept, to a pixel
    const QWidget *board = picture->parentWidget();
    // The picture stays in the left half of the board, so the text keeps the rest.
    QVERIFY(picture->geometry().right() < board->width() / 2);
    // Setting QS_SAVE_PICTURES to a folder saves a grab of the stage for a look by eye.
    if (qEnvironmentVariableIsSet("QS_SAVE_PICTURES"))
        screen.stage()->grab().save(
            QDir(qEnvironmentVariable("QS_SAVE_PICTURES")).filePath(QStringLiteral("vote-title-picture.png")));

    // The next item has none: the text has the board again.
    screen.SelectItem(2);
    // An item without a picture hides the label, so the text can use the whole board.
    QVERIFY(!picture->isVisibleTo(screen.stage()));
}

void TestVotingScreens::resultScreensShowAndClose()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    {
        TF_TPJG screen(context);
        screen.prepare(QStringLiteral("2"), QStringLiteral("投票结果"));
        QVERIFY(!screen.introLabels().isEmpty());
        QVERIFY(screen.introLabels().first()->text().contains(QStringLiteral("蓝天卫士队")));
        QCOMPARE(screen.resultCounts().size(), TF_TPJG::resultCaptions().size());
        // The last two of the captions, from index 6 on, are the unanswered and absent counts.
        QCOMPARE(TF_TPJG::resultCaptions().mid(6), (QStringList {"未答", "缺席"}));
        screen.markOpen();
        auto *square = screen.stage()->findChild<StageLabel *>(QStringLiteral("closeSquare"));
        QVERIFY(square);
        // The close square sits at 904, 648 and is 100 pixels on each side; clicking it closes the
        // screen.
        QCOMPARE(square->geometry(), QRect(904, 648, 100, 100));
        emit square->clicked();
        QVERIFY(!screen.isOpen());
    }
    TF_TPMX screen(context);
    screen.prepare(QStringLiteral("1"), QStringLiteral("投票明细"));
    // The 50 cells run from "0,0" to "9,4", a 10×5 grid.
    QCOMPARE(screen.cells().size(), 50);
    QCOMPARE(screen.cells().first()->text(), QStringLiteral("0,0"));
    QCOMPARE(screen.cells().last()->text(), QStringLiteral("9,4"));
    // The grid starts at (150, 200) and steps 77 and 37 pixels, so the seventh cell, at (1,1),
    // lands at (227, 237).
    QCOMPARE(screen.cells().at(6)->geometry(), QRect(150 + 77, 200 + 37, 80, 40));
}

void TestVotingScreens::audienceVoteStoresAndRecordsDatagrams()
{
    VotingHome home;
    // Audience members 1 to 3 hold A, padded with spaces; everyone else has no vote.
    home.exec(QStringLiteral("UPDATE gz SET TP = CASE WHEN bh <= 3 THEN ' A ' ELSE '' END"));
    StageContext &context = home.openWithLinks();
    home.dm->CurrentRound.RoundName = kRound;
    TF_GZTP screen(context);
    screen.prepare(QString(), QStringLiteral("2"), QStringLiteral("观众评分"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("GZTP"));
    QVERIFY(screen.storeResult().stored);
    // Four options, with the three A votes counted.
    QCOMPARE(screen.chart()->counts(), (QList<int> {3, 0, 0, 0}));
    // The stored result keeps the padded value ' A ' in column "1".
    QCOMPARE(home.count(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM WHERE bh1 = 2 AND \"1\" = ' A '")), 1);
    QVERIFY(!screen.lamp()->isHidden());

    FakeUdpHandsetLink *udp = home.links.udpAt(0);
    QVERIFY(udp);
    udp->inject(audienceDatagram(5, 0x02));
    // The 3-byte datagram is too short to be a vote; only the first datagram changes gz.
    udp->inject(QByteArray(3, '\0'));
    QTRY_COMPARE(home.count(QStringLiteral("SELECT COUNT(*) FROM gz WHERE TP = ' B '")), 1);
    // Stored datagram votes reach the chart only when it is drawn again.
    screen.drawChart();
    QCOMPARE(screen.chart()->counts(), (QList<int> {3, 1, 0, 0}));

    // A group that does not exist stores nothing.
    TF_GZTP missing(context);
    missing.prepare(QString(), QStringLiteral("99"), QStringLiteral("观众评分"));
    // A missing group is not an error, but nothing is stored for it.
    QVERIFY(missing.storeResult().ok && !missing.storeResult().stored);
    QCOMPARE(home.count(QStringLiteral("SELECT COUNT(*) FROM TP_BSXM WHERE bh1 = 99")), 0);
}

void TestVotingScreens::launcherOpensEveryVotingScreen()
{
    VotingHome home;
    StageContext &context = home.openWithLinks();
    QVERIFY(registerVotingScreens(context.launcher));
    for (ScreenCode code : {ScreenCode::Voting, ScreenCode::AudienceVoting, ScreenCode::VoteResults, ScreenCode::VoteDetails})
        QVERIFY(context.launcher.hasCode(code));
    // With empty first arguments, the module name alone picks the voting screen.
    QCOMPARE(context.launcher.OpenFunction(QString(), QString(), kModule), int(ScreenCode::Voting));
    QCOMPARE(context.launcher.OpenFunction(kModule, QStringLiteral("1"), QStringLiteral("投票结果")),
             int(ScreenCode::VoteResults));
    // Each of the two opened screens was handed to the presenter.
    QCOMPARE(home.presenter.shown.size(), 2);
}

QTEST_MAIN(TestVotingScreens)
#include "tst_votingscreens.moc"
