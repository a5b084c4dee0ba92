/*
 * TF_TP runs a vote item live. prepare reads the module's layout, opens the keypad receivers,
 * lists the rounds, loads item 1 and opens the box, then runModal shows the screen. Keypad ballots
 * arrive through m_collector into m_box, phone ballots through the optional PhoneVoteDesk, and
 * countedBallots merges the two for the chart, the "已投" line and the bulletin. Menu captions and
 * keys go through MenuClick and pressKey to start, stop, results and the detail views, which
 * switch which panel covers the item's text. Ballots are written to the database on stop, on
 * changing item, on closing and before some keys. publishVote mirrors the state into the stage
 * bulletin until the finished handler clears it.
 */
#include "votingscreen.h"

#include "voteqrcard.h"

#include "voting/logic/phonevotedesk.h"
#include "voting/logic/votedetail.h"
#include "voting/logic/votestore.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/numbers.h"
#include "core/stagebulletin.h"
#include "core/ui/cellgrid.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"
#include "input/handsethub.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QTimer>

namespace qs {

namespace {

// The round list's place in the menu panel; rebuildItemButtons checks the list's y against this to
// know whether it stayed top left.
const QRect kRoundListRect(20, 10, 180, 36);

const QString kStart = QStringLiteral("开始");
const QString kStop = QStringLiteral("停止");
// The layout key used when the module gives no screen code, and the CaiDan entry that decides
// whether the round list shows.
const QString kMenuKey = QStringLiteral("23");
const QString kRoundListKey = QStringLiteral("231");

// Defaults where a layout row is missing: the shipped layout.
TShuXing element(QSqlDatabase db, const QString &key, const QString &name, const QRect &fallback)
{
    // The fallback is written first and ReadSX overwrites it from any stored row, so a missing row
    // keeps the shipped geometry. An empty fallback gives all zeros.
    TShuXing s;
    s.Left = fallback.x();
    s.Top = fallback.y();
    s.Width = fallback.width();
    s.Height = fallback.height();
    ReadSX(db, key, name, s);
    return s;
}

QRect rectOf(const TShuXing &s) { return QRect(s.Left, s.Top, s.Width, s.Height); }

bool roundListShown(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT IsShow FROM CaiDan WHERE GNMK = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(kRoundListKey);
    // The list shows when the row is missing or the query fails; only a stored IsShow of 0 hides
    // it.
    return !(q.exec() && q.next()) || q.value(0).toInt() != 0;
}

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

} // namespace

TF_TP::TF_TP(StageContext &context, MonotonicClock *clock, QWidget *parent)
    : StageScreen(context, parent)
    , m_clock(clock ? clock : &m_ownClock)
{
    m_timer = std::make_unique<VoteTimer>(*m_clock, context.sound);
    connect(m_timer.get(), &VoteTimer::changed, this, &TF_TP::showTimer);
    connect(m_timer.get(), &VoteTimer::stepped, this, &TF_TP::MarkVoters);
    connect(m_timer.get(), &VoteTimer::timeUp, this, [this] {
        // When time runs out, the box stops taking ballots, the phones are closed and the bulletin
        // shows the vote as no longer open.
        m_box.setAccepting(false);
        syncPhones();
        publishVote();
    });
    // Each ballot only notes its voter; the views follow once per turn of
    // the event loop, however many ballots arrived in it.
    connect(&m_collector, &BallotCollector::ballotTaken, this, [this](int keypad, const QString &, bool) { markLive(keypad); });
    connect(&m_collector, &BallotCollector::changed, this, [this](bool counted) {
        // Counts are repainted only when the change affected them; the log, audience page,
        // answered line and bulletin follow every change.
        if (counted)
            m_chart->refresh();
        m_chart->setLog(m_box.log());
        ShowAudiencePage();
        updateAnswered();
        publishVote();
    });
    m_pageTimer = new QTimer(this);
    connect(m_pageTimer, &QTimer::timeout, this, &TF_TP::showNextAudiencePage);
    // The m_closing guard makes storing and releasing run once, and it also stops publishVote from
    // putting the vote back after the reset below.
    connect(this, &StageScreen::finished, this, [this] {
        // On close the ballots are stored and the receivers released.
        if (m_closing)
            return;
        m_closing = true;
        m_timer->stop();
        m_pageTimer->stop();
        SaveVotes();
        if (m_hub)
            m_hub->close();
        // Phones are told the vote is over; the stage shows no vote now.
        if (m_phones) {
            m_phones->close();
            m_phones->setRoundItems(QString(), {});
        }
        // The bulletin's vote is cleared so the stage no longer shows this vote.
        dm().bulletin().update([](StageBulletinState &s) { s.vote.reset(); });
    });
}

TF_TP::~TF_TP()
{
    // Disconnecting first keeps signals raised while the desk or receivers wind down from reaching
    // a screen that is being destroyed.
    if (m_phones)
        m_phones->disconnect(this);
    // The receivers go first: closing them reports lamps this screen draws.
    if (m_hub) {
        m_hub->disconnect(this);
        m_hub.reset();
    }
}

void TF_TP::setPhoneDesk(PhoneVoteDesk *desk)
{
    // The previous desk is detached before switching; passing null just detaches.
    if (m_phones)
        m_phones->disconnect(this);
    m_phones = desk;
    if (!m_phones)
        return;
    connect(m_phones, &PhoneVoteDesk::ballotsChanged, this, &TF_TP::phonesChanged);
    connect(m_phones, &PhoneVoteDesk::voteUrlChanged, this, &TF_TP::updateQrCard);
    // The desk tries again every second; the operator is told once per item.
    connect(m_phones, &PhoneVoteDesk::writeFailed, this, [this](const QString &error) {
        qWarning().noquote() << "phone ballots not stored yet:" << error;
        if (m_phoneWriteTold)
            return;
        m_phoneWriteTold = true;
        context().dialogs().notify(phoneBallotsNotStoredText());
    });
}

QStringList TF_TP::countedBallots() const
{
    // Phone ballots are appended only once some phone has voted.
    if (!m_phones || m_phones->voterCount() == 0)
        return m_box.ballots();
    return m_box.ballots() + m_phones->ballots();
}

QStringList TF_TP::rounds() const
{
    QStringList out;
    for (int i = 0; i < m_roundList->count(); ++i)
        out << m_roundList->itemText(i);
    return out;
}

bool TF_TP::prepare(const QString &module)
{
    m_module = module;
    // Without vote items the operator is told and inp returns 0 without showing the screen.
    if (!hasVoteItems(dm().db())) {
        context().dialogs().information(noItemsText());
        return false;
    }
    TGNMK gnmk;
    ReadGNMK(dm().db(), module, dm().ShengYin.JS_JM_JSFS, gnmk);
    const int code = screenCodeOf(gnmk.FName);
    // Falls back to layout key "23" when the module has no screen code.
    m_key = code > 0 ? QString::number(code) : kMenuKey;
    ShowBackground(dm().folder(), gnmk, background(), context().sound);

    // The electorate is the audience count, set before any ballot can arrive.
    m_box.setElectorate(audienceCount(dm().db()));
    buildLayout(m_key);
    openKeypads();

    const QStringList rounds = voteRounds(dm().db());
    // Signals are blocked so filling the list does not call selectRound for each entry; it is
    // called once below.
    m_roundList->blockSignals(true);
    m_roundList->clear();
    m_roundList->addItems(rounds);
    m_roundList->blockSignals(false);
    // Prefers the current round when it is listed, else the first. With no rounds the empty name
    // makes selectRound return early and no item buttons are built.
    const QString preferred = rounds.contains(dm().CurrentRound.RoundName) ? dm().CurrentRound.RoundName : rounds.value(0);
    selectRound(preferred);
    // The item shown at opening is selected: its ballots are taken.
    loadItem(1);
    m_box.setAccepting(true);
    MarkVoters();
    showText(true);
    publishVote();
    updateQrCard();
    return true;
}

int TF_TP::inp(const QString &module)
{
    if (!prepare(module))
        return 0;
    return runModal();
}

void TF_TP::buildLayout(const QString &key)
{
    QSqlDatabase db = dm().db();
    m_menuStyle = element(db, key, QStringLiteral("菜单面板"), QRect(0, 568, 1024, 150));
    m_itemStyle = element(db, key, QStringLiteral("选手编号排列"), QRect(0, 10, 56, 40));
    m_timerStyle = element(db, key, QStringLiteral("计时"), QRect(40, 400, 220, 80));
    m_audienceStyle = element(db, key, QStringLiteral("观众编号面板"), QRect(20, 110, 260, 270));
    // This element supplies the audience grid's cell geometry, rows, columns, font and (in
    // Picture) the seconds per page.
    m_audienceGrid = element(db, key, QStringLiteral("开始/停止"), QRect(10, 10, 52, 42));
    m_chartStyle = element(db, key, QStringLiteral("图表设置"), QRect(290, 20, 714, 530));
    // The marks and axis elements have no shipped geometry; only their stored styling matters to
    // the chart.
    const TShuXing marks = element(db, key, QStringLiteral("投票数目"), QRect());
    const TShuXing axis = element(db, key, QStringLiteral("投票选项"), QRect());
    const TShuXing text = element(db, key, QStringLiteral("详细信息"), QRect(112, 120, 800, 420));
    const TShuXing number = element(db, key, QStringLiteral("选手编号"), QRect(40, 30, 120, 60));
    const TShuXing title = element(db, key, QStringLiteral("标题"), QRect(412, 20, 200, 50));

    // The item's text on a board.
    m_textPanel = new StagePanel(StageFrame::Board, stage());
    // The board reaches 16 px beyond the text element on every side; the label sits 28 × 24 px
    // inside the board.
    m_textPanel->setGeometry(rectOf(text).adjusted(-16, -16, 16, 16));
    m_text = new StageLabel(m_textPanel);
    m_text->setAutoSize(false);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setGeometry(m_textPanel->rect().adjusted(28, 24, -28, -24));
    setTextColour(m_text, stagecolor::ink);
    m_text->setFittedFont(stageFont(text.FontName, text.FontSize, text.Bold));
    m_picture = new QLabel(m_textPanel);
    m_picture->setObjectName(QStringLiteral("votePicture"));
    m_picture->setAttribute(Qt::WA_TranslucentBackground);
    m_picture->hide();

    // The chart on a board, the detail views in its place.
    m_chartPanel = new StagePanel(StageFrame::Board, stage());
    m_chartPanel->setGeometry(rectOf(m_chartStyle));
    m_chart = new VoteChart(m_chartPanel);
    m_chart->setGeometry(m_chartPanel->rect().adjusted(10, 10, -10, -10));
    m_chart->setStyle(VoteChartSettings::read(dm().settings()), marks, axis);
    // The source is evaluated at each refresh, so it always counts the current item against the
    // ballots of that moment.
    m_chart->setCountSource([this] { return countOptions(m_item, countedBallots()); });
    connect(m_chart, &VoteChart::exportRequested, this, &TF_TP::exportChart);
    // The chart is filtered so Backspace and Esc pressed on it reach pressKey.
    m_chart->installEventFilter(this);
    m_chartPanel->hide();

    const QRect chartRect = rectOf(m_chartStyle);
    m_optionPanel = new OptionDetailPanel(stage());
    // Both detail panels are centred on the chart's centre: 740 px wide for options, 332 px for
    // voters.
    m_optionPanel->setGeometry(QRect(chartRect.center().x() - 370, chartRect.top(), 740, chartRect.height()));
    connect(m_optionPanel, &OptionDetailPanel::exportRequested, this, &TF_TP::exportOptionDetail);
    m_optionPanel->hide();
    m_voterPanel = new VoterDetailPanel(stage());
    m_voterPanel->setGeometry(QRect(chartRect.center().x() - 166, chartRect.top(), 332, chartRect.height()));
    connect(m_voterPanel, &VoterDetailPanel::exportRequested, this, &TF_TP::exportVoterDetail);
    m_voterPanel->hide();

    // The audience numbers, page by page.
    m_audiencePanel = new StagePanel(StageFrame::Glass, stage());
    m_audiencePanel->setGeometry(rectOf(m_audienceStyle));
    m_audiencePanel->hide();
    // At least one row and column, so the grid always has a label.
    const int rows = qMax(1, m_audienceGrid.Rows);
    const int cols = qMax(1, m_audienceGrid.Cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto *l = new StageLabel(m_audiencePanel);
            l->setAutoSize(false);
            l->setAlignment(Qt::AlignCenter);
            l->setGeometry(cellRect(m_audienceGrid, r, c));
            l->setFittedFont(stageFont(m_audienceGrid.FontName, m_audienceGrid.FontSize, true));
            m_audienceLabels << l;
        }
    {
        QSqlQuery q(db);
        // Audience numbers in bh order; pages are cut from this list.
        if (q.exec(QStringLiteral("SELECT bh FROM gz ORDER BY bh, rowid")))
            while (q.next())
                m_audienceNumbers << q.value(0).toInt();
    }
    // The page interval in seconds comes from the grid's Picture field. Zero or non-numeric leaves
    // the interval unset, so ShowAudiencePage never starts the page timer.
    const int pageSeconds = m_audienceGrid.Picture.trimmed().toInt();
    if (pageSeconds > 0)
        m_pageTimer->setInterval(pageSeconds * 1000);

    // The clock.
    m_timerPanel = new StagePanel(StageFrame::Glass, stage());
    m_timerPanel->setGeometry(rectOf(m_timerStyle));
    m_timerLabel = new StageLabel(m_timerPanel);
    m_timerLabel->setAutoSize(false);
    m_timerLabel->setAlignment(Qt::AlignCenter);
    m_timerLabel->setGeometry(m_timerPanel->rect().adjusted(6, 4, -6, -4));
    setTextColour(m_timerLabel, colorFromStored(m_timerStyle.FontColor));
    m_timerLabel->setFittedFont(stageFont(m_timerStyle.FontName, m_timerStyle.FontSize, true));
    m_timerPanel->hide();

    // The current item's number; the title label names the screen.
    m_itemNumber = new StageLabel(stage());
    m_itemNumber->setAutoSize(false);
    m_itemNumber->setAlignment(Qt::AlignCenter);
    m_itemNumber->setGeometry(rectOf(number));
    setTextColour(m_itemNumber, colorFromStored(number.FontColor));
    m_itemNumber->setFittedFont(stageFont(number.FontName, number.FontSize, true));
    m_title = new StageLabel(key, stage());
    m_title->setGeometry(rectOf(title));
    m_title->hide(); // names the screen for the operator's layout, not for the hall

    // The phones' invitation: the bottom right corner, in the menu's place
    // while the menu is away, so it covers neither chart nor clock.
    m_qrCard = new VoteQrCard(stage());
    // The card sits at (796, 556), 216 × 204, 12 px from the right and 8 px from the bottom of the
    // 1024 × 768 stage.
    m_qrCard->setGeometry(1024 - 12 - 216, 768 - 8 - 204, 216, 204);
    m_qrCard->hide();

    // The menu panel: round list, item numbers and the menu.
    m_menuPanel = new StagePanel(StageFrame::Glass, stage());
    m_menuPanel->setGeometry(rectOf(m_menuStyle));
    m_roundList = new QComboBox(m_menuPanel);
    // Watching the menu panel lets the QR card appear and disappear as the menu hides and shows.
    m_menuPanel->installEventFilter(this);
    // Top left, beside the item numbers: the menu's row below starts at the
    // panel's left edge and would hide it.
    m_roundList->setGeometry(kRoundListRect);
    m_roundList->setFont(stageFont(QString(), 14, false));
    styleStageCombo(m_roundList);
    m_roundList->setVisible(roundListShown(db));
    m_roundList->installEventFilter(this);
    connect(m_roundList, &QComboBox::currentTextChanged, this, &TF_TP::selectRound);
    // The menu is built after the round list exists because buildMenu may move the list.
    buildMenu(key);

    // Lamps of the receivers, top right.
    for (int i = 0; i < HandsetHubSettings::kMaxVotingReceivers; ++i) {
        auto *lamp = new QWidget(stage());
        // Lamps line up from the right edge: lamp 0 at x 996, lamp 1 at 968, 28 px apart.
        lamp->setGeometry(1024 - 28 * (i + 1), 8, 18, 18);
        lamp->setStyleSheet(QStringLiteral("background: rgb(220, 30, 40); border: 2px solid rgb(255, 246, 214); "
                                           "border-radius: 9px;"));
        lamp->hide();
        m_lamps << lamp;
    }
}

void TF_TP::buildMenu(const QString &key)
{
    TShuXing menu = element(dm().db(), key, QStringLiteral("菜单"), QRect(220, 60, 84, 36));
    QStringList captions = ReadCaiDan(dm().db(), key);
    // Without stored captions the shipped six-button menu is used; the first caption must stay 开始
    // for start/stop to work.
    if (captions.isEmpty())
        captions = {kStart,
                    QStringLiteral("结果"),
                    QStringLiteral("明细一"),
                    QStringLiteral("明细二"),
                    QStringLiteral("复位"),
                    QStringLiteral("返回")};
    // Wide enough for the longest caption.
    menu.Width = qMax(menu.Width, commandItemWidth(captions, menu));
    const CaptionStyle style {menu.FontName, menu.FontSize, menu.FontColor, menu.Bold};
    const QString picture = existingPicture(dm().folder(), menu.Picture, QStringLiteral("button\\btf02.jpg"));
    const int cols = qMax(1, menu.Cols);
    for (int i = 0; i < captions.size(); ++i) {
        // Buttons fill row by row: with 4 columns, button 5 goes to row 1, column 1.
        const QRect cell = cellRect(menu, i / cols, i % cols);
        auto *b = new PictureButton(m_menuPanel, cell, picture, style);
        b->setText(captions.at(i));
        const QString caption = captions.at(i);
        // The caption is read at click time, because setStartCaption relabels the first button
        // between 开始 and 停止.
        connect(b, &PictureButton::clicked, this, [this, i] {
            // The first button is start and stop; its caption says which.
            MenuClick(m_menuButtons.at(i)->text());
        });
        Q_UNUSED(caption);
        m_menuButtons << b;
    }
    // The menu row sits centred in the panel.
    if (!m_menuButtons.isEmpty()) {
        const int shown = qMin(int(m_menuButtons.size()), cols);
        // Six 84 px buttons with 10 px gaps make 554 px. On a 1024 px panel the row moves so it
        // starts at x 235.
        const int width = shown * menu.Width + (shown - 1) * menu.ColGap;
        const int shift = (m_menuPanel->width() - width) / 2 - menu.Left;
        // The round list goes left of the row when there is room, else it
        // stays at the top left beside the item numbers.
        const int room = (m_menuPanel->width() - width) / 2 - 16;
        if (!m_roundList->isHidden() && room >= m_roundList->width() + 10)
            m_roundList->move(room - m_roundList->width(), menu.Top);
        for (PictureButton *b : m_menuButtons)
            b->move(b->x() + shift, b->y());
    }
}

void TF_TP::openKeypads()
{
    LinkFactory *links = context().links();
    // Without a link factory no receivers open: keypads do not vote and the lamps stay hidden.
    if (!links)
        return;
    m_hub = std::make_unique<HandsetHub>(*links, m_scheduler, context().dialogs());
    m_hub->open(HandsetHubSettings::fromShengYin(dm().ShengYin, PortUse::Voting));
    m_collector.attach(*m_hub);
    // A lamp per receiver that opened; a failed port keeps its lamp hidden
    // and the others vote on.
    for (int i = 0; i < m_lamps.size(); ++i)
        m_lamps[i]->setVisible(i < m_hub->keypadCount() && m_hub->receiverLamp(i));
    connect(m_hub.get(), &HandsetHub::lampsChanged, this, [this] {
        for (int i = 0; i < m_lamps.size(); ++i)
            m_lamps[i]->setVisible(i < m_hub->keypadCount() && m_hub->receiverLamp(i));
    });
}

void TF_TP::selectRound(const QString &round)
{
    if (round.isEmpty())
        return;
    if (m_roundList->currentText() != round) {
        // Signals are blocked so setting the text does not re-enter this method through
        // currentTextChanged.
        m_roundList->blockSignals(true);
        m_roundList->setCurrentText(round);
        m_roundList->blockSignals(false);
    }
    m_round = round;
    // The timer takes the round's own vote time.
    m_timer->setSettings(VoteTimerSettings::read(dm(), voteRoundTime(dm().db(), round)));
    rebuildItemButtons();
}

void TF_TP::rebuildItemButtons()
{
    // The old number buttons are deleted, not just dropped, so they leave the panel.
    qDeleteAll(m_itemButtons);
    m_itemButtons.clear();
    const QList<VoteItem> items = loadVoteItems(dm().db(), m_round);
    if (m_phones) {
        QList<int> numbers;
        for (const VoteItem &i : items)
            numbers << i.number;
        // The phones learn which item numbers this round offers.
        m_phones->setRoundItems(m_round, numbers);
    }
    const CaptionStyle style {m_itemStyle.FontName, m_itemStyle.FontSize, m_itemStyle.FontColor, m_itemStyle.Bold};
    const QString picture = existingPicture(dm().folder(), m_itemStyle.Picture, QStringLiteral("button\\btf04.jpg"));
    const int perRow = qMax(1, m_itemStyle.Cols);
    for (int i = 0; i < items.size(); ++i) {
        const int row = i / perRow;
        // The last row is centred on its own count: 11 items at 8 per row leave 3 in row 1,
        // centred by their own width.
        const int inRow = qMin(perRow, int(items.size()) - row * perRow);
        const int width = inRow * m_itemStyle.Width + (inRow - 1) * m_itemStyle.ColGap;
        // Centred in the room the round list leaves.
        const bool listAtTop = m_roundList->isVisibleTo(m_menuPanel) && m_roundList->y() == kRoundListRect.y();
        // With the round list top left, the numbers are centred in the space right of it, from x
        // 213.
        const int from = listAtTop ? kRoundListRect.right() + 12 : 0;
        const int left
            = from + (m_menuPanel->width() - from - width) / 2 + (i % perRow) * (m_itemStyle.Width + m_itemStyle.ColGap);
        const QRect cell(left, m_itemStyle.Top + row * (m_itemStyle.Height + m_itemStyle.RowGap), m_itemStyle.Width,
                         m_itemStyle.Height);
        auto *b = new PictureButton(m_menuPanel, cell, picture, style);
        const int number = items.at(i).number;
        b->setText(QString::number(number));
        connect(b, &PictureButton::clicked, this, [this, number] { SelectItem(number); });
        b->show();
        m_itemButtons << b;
    }
}

void TF_TP::loadItem(int number)
{
    const std::optional<VoteItem> item = loadVoteItem(dm().db(), m_round, number);
    // A number with no stored item still shows its number with an empty text. m_hasItem stays
    // false, which stops saving and publishing for it.
    m_hasItem = item.has_value();
    m_item = item.value_or(VoteItem {});
    if (!m_hasItem) {
        m_item.round = m_round;
        m_item.number = number;
    }
    m_itemNumber->setText(QString::number(number));
    m_text->setText(m_item.plainText());
    showTitlePicture();
}

void TF_TP::showTitlePicture()
{
    // A picture in the title stands left of the text, at most two fifths of
    // the board wide and never blown up past twice its size.
    const QRect area = m_textPanel->rect().adjusted(28, 24, -28, -24);
    const QImage picture = m_item.picture();
    if (picture.isNull()) {
        m_picture->hide();
        m_text->setGeometry(area);
        return;
    }
    // For a 744 × 372 area and a 100 × 80 picture the box is min(297, 200) × min(372, 160) = 200 ×
    // 160, so the picture doubles to 200 × 160.
    const QSize box = QSize(area.width() * 2 / 5, area.height()).boundedTo(picture.size() * 2);
    const QSize size = picture.size().scaled(box, Qt::KeepAspectRatio);
    m_picture->setPixmap(QPixmap::fromImage(picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_picture->setGeometry(QRect(QPoint(area.left(), area.top() + (area.height() - size.height()) / 2), size));
    m_picture->show();
    // The text starts 24 px right of the picture.
    m_text->setGeometry(area.adjusted(size.width() + 24, 0, 0, 0));
}

void TF_TP::SelectItem(int number)
{
    // The ballots of the item left are stored before they are cleared.
    if (!m_box.isEmpty())
        SaveVotes();
    // Accepting is turned back on so a new item takes ballots even after the last one's time ran
    // out.
    m_box.setAccepting(true);
    m_box.clear();
    if (m_phones)
        m_phones->clearBallots();
    // A phone write failure is reported again once for the new item.
    m_phoneWriteTold = false;
    loadItem(number);
    syncPhones();
    MarkVoters();
    setStartCaption(false);
    // An open detail view is refilled for the new item rather than closed.
    if (m_optionPanel->isVisible()) {
        showOptionDetail();
    } else if (m_voterPanel->isVisible()) {
        showVoterDetail();
    }
    buildChart();
    // The text shows only when neither the chart nor a detail view is up.
    showText(!m_chartPanel->isVisible() && m_optionPanel->isHidden() && m_voterPanel->isHidden());
    m_chart->setLog(m_box.log());
    updateAnswered();
    publishVote();
}

void TF_TP::setVotingOpen(bool open)
{
    m_box.setVotingOpen(open);
    syncPhones();
    updateAnswered();
    publishVote();
}

void TF_TP::showText(bool shown) { m_textPanel->setVisible(shown); }

void TF_TP::hideDetails()
{
    m_optionPanel->hide();
    m_voterPanel->hide();
}

void TF_TP::start(bool clear)
{
    // The menu's start clears the box (saving it first). Enter calls start(false) and resumes the
    // ballots already taken.
    if (clear) {
        if (!m_box.isEmpty())
            SaveVotes();
        m_box.clear();
        if (m_phones)
            m_phones->clearBallots();
        // A fresh vote takes ballots again, also after the time ran out.
        m_box.setAccepting(true);
        m_chart->setLog(m_box.log());
    }
    setVotingOpen(true);
    showText(false);
    m_menuPanel->hide();
    // Whether the chart shows while voting is a setting; the clock and audience panel are raised
    // above it.
    if (VoteChartSettings::read(dm().settings()).chartWhileVoting) {
        m_chartPanel->show();
        m_timerPanel->raise();
        m_audiencePanel->raise();
    } else {
        m_chartPanel->hide();
    }
    // The option detail is refreshed on a fresh start, though hideDetails below keeps it hidden.
    if (clear)
        m_optionPanel->showDetail(optionDetail(dm().db(), m_item, m_round));
    buildChart();
    // The audience element's Bold flag decides whether the audience panel shows during voting.
    m_audiencePanel->setVisible(m_audienceStyle.Bold);
    if (m_audienceStyle.Bold)
        ShowAudiencePage();
    hideDetails();
    setStartCaption(true);
    // A fresh start always resets and runs the timer, and shows the panel only if allowed. A
    // resume without the timer allowed stops it.
    const bool timerAllowed = m_timerStyle.Visible;
    if (clear) {
        m_timerPanel->setVisible(timerAllowed && VoteChartSettings::read(dm().settings()).timerWhileVoting);
        m_timer->reset();
        m_timer->start();
    } else if (timerAllowed) {
        m_timerPanel->setVisible(VoteChartSettings::read(dm().settings()).timerWhileVoting);
        m_timer->start();
    } else {
        m_timer->stop();
        m_timerPanel->hide();
    }
    MarkVoters();
}

void TF_TP::stop()
{
    setVotingOpen(false);
    m_timerPanel->hide();
    m_audiencePanel->hide();
    m_pageTimer->stop();
    m_chartPanel->hide();
    m_voterPanel->hide();
    showText(true);
    setStartCaption(false);
    m_timer->stop();
    // Stored on every stop, so a mouse-driven show keeps its ballots.
    SaveVotes();
}

void TF_TP::showResults()
{
    // The box is refilled from the database, stored ballot k - 1 going to keypad k, so the chart
    // shows what was saved.
    m_box.clear();
    const QStringList stored = storedBallotTexts(dm().db(), m_item, m_round, m_box.electorate());
    for (int k = 1; k <= stored.size(); ++k)
        m_box.set(k, stored.at(k - 1));
    // Phone ballots are reloaded from storage; a failure is only logged and the keypad results
    // still show.
    if (m_phones && m_hasItem) {
        QString error;
        if (!m_phones->loadStored(m_round, m_item.number, &error))
            qWarning().noquote() << "phone ballots not read:" << error;
    }
    m_optionPanel->showDetail(optionDetail(dm().db(), m_item, m_round));
    buildChart();
    setVotingOpen(false);
    m_chartPanel->show();
    m_menuPanel->show();
    showText(false);
    hideDetails();
}

void TF_TP::showOptionDetail()
{
    setVotingOpen(false);
    m_chartPanel->hide();
    showText(false);
    m_audiencePanel->hide();
    m_voterPanel->hide();
    m_optionPanel->showDetail(optionDetail(dm().db(), m_item, m_round));
    m_optionPanel->show();
    m_optionPanel->raise();
    m_menuPanel->show();
}

void TF_TP::showVoterDetail()
{
    setVotingOpen(false);
    m_chartPanel->hide();
    showText(false);
    m_audiencePanel->hide();
    m_optionPanel->hide();
    m_timerPanel->hide();
    m_voterPanel->showDetail(voterDetail(dm().db(), m_item, m_round));
    m_voterPanel->show();
    m_voterPanel->raise();
    m_menuPanel->show();
}

void TF_TP::resetViews()
{
    setVotingOpen(false);
    showText(false);
    m_chartPanel->hide();
    hideDetails();
}

void TF_TP::buildChart() { m_chart->build(m_item.plainText(), m_round, m_item.options, countOptions(m_item, countedBallots())); }

void TF_TP::MenuClick(const QString &caption)
{
    if (caption == QStringLiteral("返回")) {
        // 返回 closes with 0. Any caption not handled here opens another function with the module,
        // the item number and the caption.
        close(0);
    } else if (caption == kStart) {
        start(true);
    } else if (caption == kStop) {
        stop();
    } else if (caption == QStringLiteral("结果")) {
        showResults();
    } else if (caption == QStringLiteral("明细一")) {
        showOptionDetail();
    } else if (caption == QStringLiteral("明细二")) {
        showVoterDetail();
    } else if (caption == QStringLiteral("复位")) {
        resetViews();
    } else {
        setVotingOpen(false);
        context().launcher.OpenFunction(m_module, m_itemNumber->text(), caption);
    }
}

bool TF_TP::pressKey(int key, KeyPlace place)
{
    const bool window = place == KeyPlace::Window;
    // On the chart only Backspace and Esc act; other keys are left to the chart.
    if (place == KeyPlace::Chart && key != Qt::Key_Backspace && key != Qt::Key_Escape)
        return false;
    switch (key) {
    case Qt::Key_Backspace:
        stop();
        // Backspace from the round list stops without bringing the menu back.
        if (place != KeyPlace::RoundList)
            m_menuPanel->show();
        if (window)
            SaveVotes();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        start(false);
        return true;
    case Qt::Key_Escape:
        close(0);
        return true;
    case Qt::Key_Space:
        m_menuPanel->show();
        m_timer->toggle();
        return true;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F12:
        break;
    default:
        return false;
    }
    // F2–F5 and F12 pressed on the window store the ballots before switching views.
    if (window)
        SaveVotes();
    switch (key) {
    case Qt::Key_F2:
        buildChart();
        m_chartPanel->show();
        showText(false);
        hideDetails();
        m_menuPanel->hide();
        m_timer->stop();
        setVotingOpen(false);
        break;
    case Qt::Key_F3:
        showOptionDetail();
        break;
    case Qt::Key_F4:
        showVoterDetail();
        break;
    case Qt::Key_F5:
        setVotingOpen(false);
        context().launcher.OpenFunction(m_module, m_itemNumber->text(), QStringLiteral("成绩"));
        break;
    default: // F12
        showText(false);
        m_chartPanel->hide();
        hideDetails();
        m_menuPanel->show();
        m_timer->stop();
        setVotingOpen(false);
        break;
    }
    return true;
}

bool TF_TP::FormKeyDown(QKeyEvent *event) { return pressKey(event->key(), KeyPlace::Window); }

bool TF_TP::eventFilter(QObject *watched, QEvent *event)
{
    // The QR card follows the menu panel's visibility.
    if (watched == m_menuPanel && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        updateQrCard();
    if (event->type() == QEvent::KeyPress && (watched == m_roundList || watched == m_chart)) {
        // The key is consumed only when pressKey handled it.
        if (pressKey(static_cast<QKeyEvent *>(event)->key(), watched == m_chart ? KeyPlace::Chart : KeyPlace::RoundList))
            return true;
    }
    return StageScreen::eventFilter(watched, event);
}

void TF_TP::FormActivate()
{
    // The audience may have changed while another screen was open.
    m_box.setElectorate(audienceCount(dm().db()));
    updateAnswered();
}

bool TF_TP::SaveVotes()
{
    // Without an item there is nothing to store, and this counts as success.
    if (!m_hasItem)
        return true;
    const SaveVotesResult r = qs::SaveVotes(dm().db(), m_item, m_round, m_box.ballots());
    if (!r.ok) {
        qWarning().noquote() << "ballots not stored:" << r.error;
        context().dialogs().warning(saveVotesFailedText(), saveVotesFailedTitle());
        return false;
    }
    return true;
}

void TF_TP::MarkVoters()
{
    // Stored voters of the item in this round, plus every keypad with a live ballot.
    m_stored = m_hasItem ? storedVoters(dm().db(), m_item, m_round) : QSet<int>();
    m_marked = m_stored;
    // Live ballots count too: a member turns red as the vote arrives.
    for (int k : m_box.votersWithBallot())
        m_marked.insert(k);
    ShowAudiencePage();
}

void TF_TP::markLive(int keypad)
{
    // A keypad loses its mark only when it has neither a live ballot nor a stored one.
    if (m_box.ballot(keypad).isEmpty() && !m_stored.contains(keypad))
        m_marked.remove(keypad);
    else
        m_marked.insert(keypad);
}

void TF_TP::ShowAudiencePage()
{
    const int perPage = int(m_audienceLabels.size());
    // 45 numbers at 20 labels per page give 3 pages; no labels give 1.
    const int pages = perPage > 0 ? qMax(1, int((m_audienceNumbers.size() + perPage - 1) / perPage)) : 1;
    // Past the last page the display wraps to page 0.
    if (m_page >= pages)
        m_page = 0;
    const QColor normal = colorFromStored(m_audienceGrid.FontColor);
    for (int i = 0; i < perPage; ++i) {
        StageLabel *l = m_audienceLabels.at(i);
        const int at = m_page * perPage + i;
        if (at >= m_audienceNumbers.size()) {
            l->setText(QString());
            continue;
        }
        const int number = m_audienceNumbers.at(at);
        l->setText(QString::number(number));
        // Voters who have a ballot show in red; the rest keep the grid's colour.
        setTextColour(l, m_marked.contains(number) ? QColor(230, 30, 40) : normal);
    }
    // The repeating page timer starts only for a visible panel with more than one page and a set
    // interval, and only if it is not already running.
    if (m_audiencePanel->isVisible() && pages > 1 && m_pageTimer->interval() > 0 && !m_pageTimer->isActive())
        m_pageTimer->start();
}

void TF_TP::showNextAudiencePage()
{
    ++m_page;
    ShowAudiencePage();
}

void TF_TP::setStartCaption(bool running)
{
    if (!m_menuButtons.isEmpty())
        m_menuButtons.first()->setText(running ? kStop : kStart);
}

void TF_TP::showTimer()
{
    m_timerLabel->setText(m_timer->label());
    m_timerPanel->setFrame(m_timer->isTimeUp() ? StageFrame::Alert : StageFrame::Glass);
}

void TF_TP::updateAnswered()
{
    // Phones that voted join both sides of "已投 x / N".
    const int phones = m_phones ? m_phones->voterCount() : 0;
    // 12 of 40 keypads answered plus 5 phone voters shows 17 / 45; the line shows only while
    // voting is open.
    m_chart->setAnswered(m_box.answeredCount() + phones, m_box.electorate() + phones, m_box.votingOpen());
}

void TF_TP::syncPhones()
{
    if (!m_phones)
        return;
    const std::optional<PhoneVoteItem> item = m_hasItem ? PhoneVoteItem::fromItem(m_item) : std::nullopt;
    // Phones take ballots only while there is an item the phones can take, voting is open and the
    // box accepts.
    if (item && m_box.votingOpen() && m_box.accepting())
        m_phones->open(*item);
    else
        m_phones->close();
    updateQrCard();
}

void TF_TP::phonesChanged()
{
    m_chart->refresh();
    updateAnswered();
    publishVote();
}

void TF_TP::updateQrCard()
{
    if (!m_qrCard)
        return;
    const QString url = m_phones ? m_phones->voteUrl() : QString();
    m_qrCard->setUrl(url);
    // The card shows only with an address and only while the menu panel is hidden.
    m_qrCard->setVisible(!url.isEmpty() && m_menuPanel && m_menuPanel->isHidden());
    if (!m_qrCard->isHidden())
        m_qrCard->raise();
}

void TF_TP::publishVote()
{
    if (!m_hasItem || m_closing)
        return;
    BulletinVote v;
    v.open = m_box.votingOpen() && m_box.accepting();
    v.round = m_round;
    v.item = QString::number(m_item.number);
    v.title = m_item.plainText();
    v.options = m_item.options;
    // Choice limits are published only for items that convert to a phone item.
    if (const std::optional<PhoneVoteItem> phone = PhoneVoteItem::fromItem(m_item)) {
        v.multiple = phone->multiple;
        v.minChoices = phone->minChoices;
        v.maxChoices = phone->maxChoices;
    }
    const QList<int> counts = countOptions(m_item, countedBallots());
    // Counts are keyed by option text and added, so two options with the same text share one
    // total.
    for (int i = 0; i < v.options.size() && i < counts.size(); ++i)
        v.counts[v.options.at(i)] += counts.at(i);
    const int phones = m_phones ? m_phones->voterCount() : 0;
    v.ballots = m_box.answeredCount() + phones;
    v.voters = m_box.electorate() + phones;
    dm().bulletin().update([&v](StageBulletinState &s) { s.vote = v; });
}

void TF_TP::close(int result) { done(result); }

bool TF_TP::exportOptionDetail()
{
    const QString file = context().dialogs().saveFile(QStringLiteral("导出到Excel"), QStringLiteral("*.xlsx|*.xlsx"));
    if (file.isEmpty())
        return false;
    // The sheet is written from the details the panel shows, not read again.
    const SheetWriteResult w = m_sheets->write(file, optionDetailSheet(m_item, m_round, m_optionPanel->details()));
    if (!w.ok())
        context().dialogs().warning(w.error);
    return w.ok();
}

bool TF_TP::exportVoterDetail()
{
    const QString file = context().dialogs().saveFile(QStringLiteral("导出到Excel"), QStringLiteral("*.xlsx|*.xlsx"));
    if (file.isEmpty())
        return false;
    const SheetWriteResult w = m_sheets->write(file, voterDetailSheet(m_voterPanel->rows()));
    if (!w.ok())
        context().dialogs().warning(w.error);
    return w.ok();
}

bool TF_TP::exportChart()
{
    const QString file = context().dialogs().saveFile(QStringLiteral("导出结果"), QStringLiteral("*.bmp|*.bmp"));
    if (file.isEmpty())
        return false;
    const bool ok = m_chart->saveBitmap(file);
    if (!ok)
        context().dialogs().warning(sheetmessages::cannotWrite(VoteChart::bitmapName(file), QStringLiteral("BMP")));
    return ok;
}

} // namespace qs
