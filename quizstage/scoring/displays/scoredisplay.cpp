#include "scoredisplay.h"

#include "core/clock/scheduler.h"
#include "core/dialogs.h"
#include "core/numbers.h"
#include "core/records.h"
#include "input/buzzermodels.h"
#include "input/handsethub.h"
#include "input/handsetsendqueue.h"
#include "input/serialframes.h"
#include "input/seriallink.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace qs {

SerialScoreDisplay::SerialScoreDisplay(const ProgramFolder &folder, PortUse use)
    : SerialScoreDisplay(std::make_unique<QtSerialLink>(folder), use)
{
}

SerialScoreDisplay::SerialScoreDisplay(std::unique_ptr<SerialLink> link, PortUse use)
    : SerialScoreDisplay(std::move(link), PortRegistry::shared(), use)
{
}

SerialScoreDisplay::SerialScoreDisplay(std::unique_ptr<SerialLink> link, PortRegistry &ports, PortUse use)
    : m_quiet(std::make_unique<RecordingDialogs>())
    , m_factory(std::make_unique<GivenLinkFactory>(std::move(link), nullptr))
    , m_scheduler(std::make_unique<QtScheduler>())
    , m_hub(std::make_unique<HandsetHub>(*m_factory, *m_scheduler, *m_quiet, ports))
    , m_ports(ports)
    , m_use(use)
{
    QObject::connect(m_hub.get(), &HandsetHub::portTakenOver, m_hub.get(), [this] { takenOver(); });
}

SerialScoreDisplay::~SerialScoreDisplay() = default;

bool SerialScoreDisplay::open(const QString &port, int baudRate)
{
    HandsetHubSettings s;
    s.use = m_use;
    s.buzzerModel = model::ktb50(); // a serial model; the speed is the caller's
    s.port = port;
    s.serialBaud = baudRate;
    return m_hub->open(s);
}

bool SerialScoreDisplay::sendScore(int displayNo, int score) { return m_hub->writeFrame(scoreDisplayFrame(displayNo, score)); }

void SerialScoreDisplay::close() { m_hub->close(); }

bool SerialScoreDisplay::portHeldElsewhere(const QString &port) const
{
    // Between passes this display holds no claim: any owner is another.
    return !m_hub->isOpen() && m_ports.owner(port) != nullptr;
}

int scoreDisplayBaudRate(const QString &buzzerModel) { return serialBaud(PortUse::MainWindow, buzzerModel); }

QList<DisplayScore> displayScores(QSqlDatabase db)
{
    QList<DisplayScore> out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ID, FenShu FROM groupname ORDER BY groupno")))
        return out;
    while (q.next()) {
        const double score = q.value(1).toDouble();
        out.append({q.value(0).toInt(), qMax(0, handsetValue(score))});
    }
    return out;
}

ScoreDisplayUpdate::ScoreDisplayUpdate(ScoreDisplaySender &sender, Dialogs &dialogs, int gapMs, QObject *parent)
    : QObject(parent)
    , m_sender(sender)
    , m_dialogs(dialogs)
    , m_ownScheduler(std::make_unique<QtScheduler>())
    , m_queue(std::make_unique<HandsetSendQueue>(*m_ownScheduler))
{
    m_queue->setPauseMs(gapMs);
    m_sender.setTakenOverHandler([this] { dropPass(); });
}

ScoreDisplayUpdate::ScoreDisplayUpdate(ScoreDisplaySender &sender, Dialogs &dialogs, Scheduler &scheduler, int gapMs,
                                       QObject *parent)
    : QObject(parent)
    , m_sender(sender)
    , m_dialogs(dialogs)
    , m_queue(std::make_unique<HandsetSendQueue>(scheduler))
{
    m_queue->setPauseMs(gapMs);
    m_sender.setTakenOverHandler([this] { dropPass(); });
}

ScoreDisplayUpdate::~ScoreDisplayUpdate()
{
    m_sender.setTakenOverHandler({});
    m_queue->cancel();
}

bool ScoreDisplayUpdate::isRunning() const { return m_running; }

int ScoreDisplayUpdate::start(const TShengYin &settings, QSqlDatabase db) { return start(settings.QDQ_XH, settings.QDQ_COM, db); }

int ScoreDisplayUpdate::start(const QString &buzzerModel, const QString &port, QSqlDatabase db)
{
    const bool every = m_mode == Mode::EveryScore;
    if (isRunning() && !every)
        return 0;
    const int baud = scoreDisplayBaudRate(buzzerModel);
    if (baud == 0)
        return 0;
    if (isRunning()) {
        // Started over with the scores as they are now.
        m_queue->cancel();
        m_sender.close();
        m_running = false;
    }
    QList<DisplayScore> queue;
    for (const DisplayScore &s : displayScores(db)) {
        const auto shown = m_shown.find(s.displayNo);
        if (every || shown == m_shown.end() || shown->second != s.score)
            queue.append(s);
    }
    if (queue.isEmpty())
        return 0;
    // The back office's pass has the port: the main window leaves it be
    // and sends its changes on its next activation.
    if (!every && m_sender.portHeldElsewhere(port))
        return 0;
    if (!m_sender.open(port, baud)) {
        m_sender.close();
        // Asked for by the operator, the failure is told once; on the main
        // window there is no display to blame: nothing is sent and nothing
        // said, and the next return to the main window tries again.
        if (every)
            m_dialogs.notify(QStringLiteral("该选手无设备！"));
        return 0;
    }
    m_running = true;
    for (const DisplayScore &s : queue) {
        // The next frame (or the closing) follows after the display's
        // pause.
        m_queue->frame(
            [this, s] {
                m_shown[s.displayNo] = s.score;
                return m_sender.sendScore(s.displayNo, s.score);
            },
            [this](bool sent) {
                if (!sent)
                    m_dialogs.notify(QStringLiteral("该选手无设备！"));
            });
    }
    m_queue->step([this] { end(); });
    return int(queue.size());
}

void ScoreDisplayUpdate::end()
{
    m_running = false;
    m_sender.close();
    emit finished();
}

void ScoreDisplayUpdate::dropPass()
{
    // Another screen took the port: the frames not sent are dropped and go
    // out with the next pass (their displays are not marked shown).
    if (!m_running)
        return;
    m_queue->cancel();
    end();
}

} // namespace qs
