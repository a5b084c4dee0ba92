#pragma once
// The score displays of the wired buzzer sets ("KTB-40型抢答器" at 9600
// baud, "KTB-50型抢答器" at 19200 baud): the current team scores go out one
// frame every 600 ms on a HandsetSendQueue, without holding up the stage or
// the back office. Two kinds of pass share the code: the main window sends
// the scores changed since its last pass whenever it becomes active again;
// the back office sends every contestant's score after a contestant is
// added or modified and after "成绩复位".
//
// The port is claimed like any screen's: a question screen opened during a
// pass takes it at once and the rest of the pass is dropped (the next
// return to the main window sends it). The main window's pass does not
// start while another pass (the back office's) holds the port.
#include "input/buzzermodels.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace qs {

class Dialogs;
class GivenLinkFactory;
class HandsetHub;
class HandsetSendQueue;
class PortRegistry;
class ProgramFolder;
class QtScheduler;
class RecordingDialogs;
class Scheduler;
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
    // Whether someone else (another screen, another pass) holds `port` now.
    virtual bool portHeldElsewhere(const QString &port) const
    {
        Q_UNUSED(port);
        return false;
    }

    // Called when another screen takes the port over while it is open.
    void setTakenOverHandler(std::function<void()> handler) { m_takenOver = std::move(handler); }

protected:
    void takenOver()
    {
        if (m_takenOver)
            m_takenOver();
    }

private:
    std::function<void()> m_takenOver;
};

// For screens and tests without score displays: sends nothing, fails nothing.
class NoScoreDisplay : public ScoreDisplaySender
{
public:
    bool open(const QString &, int) override { return false; }
    bool sendScore(int, int) override { return true; }
    void close() override { }
};

// The real one: score-display frames through a handset hub's serial link,
// claiming the port for `use` (the main window or the back office).
class SerialScoreDisplay : public ScoreDisplaySender
{
public:
    explicit SerialScoreDisplay(const ProgramFolder &folder, PortUse use = PortUse::MainWindow);
    explicit SerialScoreDisplay(std::unique_ptr<SerialLink> link, PortUse use = PortUse::MainWindow);
    SerialScoreDisplay(std::unique_ptr<SerialLink> link, PortRegistry &ports, PortUse use = PortUse::MainWindow);
    ~SerialScoreDisplay() override;
    bool open(const QString &port, int baudRate) override;
    bool sendScore(int displayNo, int score) override;
    void close() override;
    bool portHeldElsewhere(const QString &port) const override;

    HandsetHub &hub() const { return *m_hub; }

private:
    // The pass tells nobody of a lost display port (it is over in seconds).
    std::unique_ptr<RecordingDialogs> m_quiet;
    std::unique_ptr<GivenLinkFactory> m_factory;
    std::unique_ptr<QtScheduler> m_scheduler;
    std::unique_ptr<HandsetHub> m_hub;
    PortRegistry &m_ports;
    PortUse m_use;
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
// take its frame gets "该选手无设备！" and the next one follows.
//
// ChangedScores (the main window): only scores that changed since the last
// pass are sent again, so coming back to the main window with nothing
// changed sends nothing (and a display that is missing is named once per
// change, not on every return); when the port cannot be opened, or another
// pass holds it, the pass is dropped without a word.
//
// EveryScore (the back office): every contestant's score is sent; when the
// port cannot be opened "该选手无设备！" is said once. A request while a pass
// runs starts it over with the scores as they are then.
class ScoreDisplayUpdate : public QObject
{
    Q_OBJECT
public:
    static constexpr int kGapMs = 600;
    enum class Mode { ChangedScores, EveryScore };

    // Paced on its own QtScheduler, or on `scheduler` when given.
    explicit ScoreDisplayUpdate(ScoreDisplaySender &sender, Dialogs &dialogs, int gapMs = kGapMs, QObject *parent = nullptr);
    ScoreDisplayUpdate(ScoreDisplaySender &sender, Dialogs &dialogs, Scheduler &scheduler, int gapMs = kGapMs,
                       QObject *parent = nullptr);
    ~ScoreDisplayUpdate() override;

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }

    // Starts a pass on the buzzer model's port; does nothing when the model
    // has no score displays (nor, with ChangedScores, while a pass runs).
    // Returns the number of frames queued.
    int start(const TShengYin &settings, QSqlDatabase db);
    int start(const QString &buzzerModel, const QString &port, QSqlDatabase db);
    bool isRunning() const;

signals:
    void finished();

private:
    void end();
    void dropPass();

    ScoreDisplaySender &m_sender;
    Dialogs &m_dialogs;
    std::unique_ptr<QtScheduler> m_ownScheduler;
    std::unique_ptr<HandsetSendQueue> m_queue;
    Mode m_mode = Mode::ChangedScores;
    bool m_running = false;
    std::map<int, int> m_shown; // display -> score last sent or reported
};

} // namespace qs
