#pragma once
// The score displays on the stage: when the main window becomes active
// again, the current team scores go to the serial score displays of the
// wired buzzer sets ("KTB-40型抢答器" at 9600 baud, "KTB-50型抢答器" at
// 19200 baud), one frame every 600 ms, without holding up the stage.
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>

namespace qs {

class Dialogs;
class ProgramFolder;
class SerialLink;
struct TShengYin;

class ScoreDisplaySender
{
public:
    virtual ~ScoreDisplaySender() = default;
    // Opens the port; false when it cannot be opened.
    virtual bool open(const QString &port, int baudRate) = 0;
    // Sends one score frame to display `displayNo`; false when it did not go out.
    virtual bool sendScore(int displayNo, int score) = 0;
    virtual void close() = 0;
};

// For screens and tests without score displays: sends nothing, fails nothing.
class NoScoreDisplay : public ScoreDisplaySender
{
public:
    bool open(const QString &, int) override { return false; }
    bool sendScore(int, int) override { return true; }
    void close() override {}
};

// The real one: score-display frames over a serial link.
class SerialScoreDisplay : public ScoreDisplaySender
{
public:
    explicit SerialScoreDisplay(const ProgramFolder &folder);
    explicit SerialScoreDisplay(std::unique_ptr<SerialLink> link);
    ~SerialScoreDisplay() override;
    bool open(const QString &port, int baudRate) override;
    bool sendScore(int displayNo, int score) override;
    void close() override;

private:
    std::unique_ptr<SerialLink> m_link;
};

struct DisplayScore
{
    int displayNo = 0; // groupname.ID
    int score = 0;     // FenShu as an integer, negative sent as 0
    bool operator==(const DisplayScore &) const = default;
};

// Baud rate of a buzzer model's score displays; 0 when the model has none.
int scoreDisplayBaudRate(const QString &buzzerModel);
// The teams' scores in groupno order.
QList<DisplayScore> displayScores(QSqlDatabase db);

// One pass over the teams, a frame every `gapMs`. A display that does not
// take its frame gets "该选手无设备！" and the next one follows; when the port
// itself cannot be opened the pass is dropped without a word. Only scores
// that changed since the last pass are sent again, so coming back to the main
// window with nothing changed sends nothing (and a display that is missing
// is named once per change, not on every return to the main window).
class ScoreDisplayUpdate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kGapMs = 600;

    explicit ScoreDisplayUpdate(ScoreDisplaySender &sender, Dialogs &dialogs, int gapMs = kGapMs, QObject *parent = nullptr);

    // Starts a pass; does nothing while one runs or when the model has no
    // score displays. Returns the number of frames queued.
    int start(const TShengYin &settings, QSqlDatabase db);
    bool isRunning() const { return m_timer.isActive() || m_index < m_queue.size(); }

signals:
    void finished();

private:
    void sendNext();

    ScoreDisplaySender &m_sender;
    Dialogs &m_dialogs;
    QTimer m_timer;
    QList<DisplayScore> m_queue;
    qsizetype m_index = 0;
    std::map<int, int> m_shown; // display -> score last sent or reported
};

} // namespace qs
