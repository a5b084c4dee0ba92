#pragma once
// The voting round TF_TP (screen code 23, "表决"): the audience votes on one
// item at a time with numbered keypads (model "KTB-70表决器", one receiver
// per TPQ_Com port, up to five). The item's text, a live chart of the
// tally, the audience numbers (red once a member voted), the round's clock,
// and the details per option and per voter; ballots are stored (SaveVotes)
// on the keys, on every stop, before ballots are cleared, and on close.
// Phones vote beside the keypads through a PhoneVoteDesk when the web
// service is on: their ballots join the same counting and chart, and the
// vote page's QR code shows while the menu is away.
#include "votechart.h"
#include "votedetailpanels.h"

#include "voting/logic/ballotbox.h"
#include "voting/logic/ballotcollector.h"
#include "voting/logic/votetimer.h"

#include "core/clock/monotonicclock.h"
#include "core/clock/scheduler.h"
#include "core/sheets/sheetfiles.h"
#include "core/ui/stagescreen.h"

#include <QSet>
#include <memory>

class QComboBox;
class QTimer;

class QLabel;

namespace qs {

class HandsetHub;
class PhoneVoteDesk;
class PictureButton;
class VoteQrCard;
class StageLabel;
class StagePanel;

class TF_TP : public StageScreen
{
    Q_OBJECT
public:
    // Where a key was pressed: the window, the round list or the chart.
    enum class KeyPlace { Window, RoundList, Chart };

    explicit TF_TP(StageContext &context, MonotonicClock *clock = nullptr, QWidget *parent = nullptr);
    ~TF_TP() override;

    static QString noItemsText() { return QStringLiteral("没有选手！"); }

    // Opening: false (after "没有选手！") when there is no voting item.
    bool prepare(const QString &module);
    int inp(const QString &module);

    // The operator's actions.
    void selectRound(const QString &round);
    void SelectItem(int number);
    void MenuClick(const QString &caption);
    // A key in one of the three places; true when it was one of ours.
    bool pressKey(int key, KeyPlace place = KeyPlace::Window);
    // What the handset hub delivers (a keypad's answer is a ballot).
    void takeHandsetEvent(const HandsetEvent &event) { m_collector.take(event); }
    // Stores the current ballots; false after "程序出现错误" / "提示!".
    bool SaveVotes();

    // Exports of the pop-up menus, to a file the save dialog chose.
    bool exportOptionDetail();
    bool exportVoterDetail();
    bool exportChart();
    void setSheetFiles(SheetFiles *files) { m_sheets = files; }
    // Phones vote through `desk` (nullptr: keypads only). Set before prepare().
    void setPhoneDesk(PhoneVoteDesk *desk);
    PhoneVoteDesk *phoneDesk() const { return m_phones; }
    // Keypad ballots followed by the phones' ballots: what is counted.
    QStringList countedBallots() const;
    // The views after the phones' ballots changed (the desk calls it).
    void phonesChanged();

    // State, for the views, the tests and the tour.
    BallotBox &ballots() { return m_box; }
    const VoteItem &item() const { return m_item; }
    QString round() const { return m_round; }
    QStringList rounds() const;
    VoteChart *chart() const { return m_chart; }
    OptionDetailPanel *optionPanel() const { return m_optionPanel; }
    VoterDetailPanel *voterPanel() const { return m_voterPanel; }
    StagePanel *textPanel() const { return m_textPanel; }
    StagePanel *menuPanel() const { return m_menuPanel; }
    StagePanel *audiencePanel() const { return m_audiencePanel; }
    StagePanel *timerPanel() const { return m_timerPanel; }
    StageLabel *timerLabel() const { return m_timerLabel; }
    StageLabel *itemNumberLabel() const { return m_itemNumber; }
    QComboBox *roundList() const { return m_roundList; }
    QList<PictureButton *> itemButtons() const { return m_itemButtons; }
    QList<PictureButton *> menuButtons() const { return m_menuButtons; }
    QList<StageLabel *> audienceLabels() const { return m_audienceLabels; }
    QList<QWidget *> lamps() const { return m_lamps; }
    VoteQrCard *qrCard() const { return m_qrCard; }
    VoteTimer &timer() { return *m_timer; }
    HandsetHub *hub() const { return m_hub.get(); }
    int audiencePage() const { return m_page; }
    // Audience numbers shown red now.
    QSet<int> markedVoters() const { return m_marked; }
    void showNextAudiencePage();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void FormActivate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout(const QString &key);
    void buildMenu(const QString &key);
    void openKeypads();
    void rebuildItemButtons();
    void loadItem(int number);
    void showTitlePicture();
    void start(bool clear);
    void stop();
    void showResults();
    void showOptionDetail();
    void showVoterDetail();
    void resetViews();
    void buildChart();
    void MarkVoters();
    void markLive(int keypad);
    void ShowAudiencePage();
    void setStartCaption(bool running);
    void showTimer();
    void updateAnswered();
    void setVotingOpen(bool open);
    void placeAudience();
    void hideDetails();
    void showText(bool shown);
    void close(int result);
    // Phones may vote while the keypads are taken on an item that takes them.
    void syncPhones();
    void updateQrCard();
    // The open vote as the stage shows it, for listeners outside the stage.
    void publishVote();

    ElapsedMonotonicClock m_ownClock;
    MonotonicClock *m_clock;
    QtScheduler m_scheduler;
    DiskSheetFiles m_diskSheets;
    SheetFiles *m_sheets = &m_diskSheets;
    std::unique_ptr<VoteTimer> m_timer;
    std::unique_ptr<HandsetHub> m_hub;
    BallotBox m_box;
    BallotCollector m_collector {m_box};

    QString m_module;
    QString m_key;
    QString m_round;
    VoteItem m_item;
    bool m_hasItem = false;
    QSet<int> m_stored;
    QSet<int> m_marked;
    QList<int> m_audienceNumbers;
    int m_page = 0;
    bool m_closing = false;

    TShuXing m_menuStyle;
    TShuXing m_itemStyle;
    TShuXing m_timerStyle;
    TShuXing m_audienceStyle;
    TShuXing m_audienceGrid;
    TShuXing m_chartStyle;

    StagePanel *m_menuPanel = nullptr;
    StagePanel *m_textPanel = nullptr;
    StageLabel *m_text = nullptr;
    QLabel *m_picture = nullptr; // the title's own picture, beside the text
    StagePanel *m_chartPanel = nullptr;
    VoteChart *m_chart = nullptr;
    OptionDetailPanel *m_optionPanel = nullptr;
    VoterDetailPanel *m_voterPanel = nullptr;
    StagePanel *m_audiencePanel = nullptr;
    StagePanel *m_timerPanel = nullptr;
    StageLabel *m_timerLabel = nullptr;
    StageLabel *m_title = nullptr;
    StageLabel *m_itemNumber = nullptr;
    QComboBox *m_roundList = nullptr;
    QList<PictureButton *> m_itemButtons;
    QList<PictureButton *> m_menuButtons;
    QList<StageLabel *> m_audienceLabels;
    QList<QWidget *> m_lamps;
    QTimer *m_pageTimer = nullptr;
    PhoneVoteDesk *m_phones = nullptr;
    bool m_phoneWriteTold = false; // the operator knows phone ballots wait unstored
    VoteQrCard *m_qrCard = nullptr;
};

} // namespace qs
