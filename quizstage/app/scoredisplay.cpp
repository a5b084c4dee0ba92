/*
 * Sends team scores from the database to serial score displays, one frame per display, spaced by a
 * timer. SerialScoreDisplay wraps a SerialLink that opens the port and writes score frames.
 * ScoreDisplayUpdate remembers in m_shown the last score sent to each display. start queues only
 * changed scores, opens the port and sends the first. The timer sends the rest, then the port is
 * closed and finished emitted.
 */
#include "scoredisplay.h"

#include "core/dialogs.h"
#include "core/records.h"
#include "input/serialframes.h"
#include "input/seriallink.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace qs {

SerialScoreDisplay::SerialScoreDisplay(const ProgramFolder &folder)
    : m_link(std::make_unique<QtSerialLink>(folder))
{
}

SerialScoreDisplay::SerialScoreDisplay(std::unique_ptr<SerialLink> link)
    : m_link(std::move(link))
{
}

SerialScoreDisplay::~SerialScoreDisplay() = default;

bool SerialScoreDisplay::open(const QString &port, int baudRate)
{
    return m_link->open(port, baudRate);
}

bool SerialScoreDisplay::sendScore(int displayNo, int score)
{
    return m_link->isOpen() && m_link->write(scoreDisplayFrame(displayNo, score));
}

void SerialScoreDisplay::close()
{
    m_link->close();
}

int scoreDisplayBaudRate(const QString &buzzerModel)
{
    // Only these two model names have a baud rate. Any other model gives 0, which start treats as
    // having no display.
    if (buzzerModel == QStringLiteral("KTB-40型抢答器"))
        return 9600;
    if (buzzerModel == QStringLiteral("KTB-50型抢答器"))
        return 19200;
    return 0;
}

QList<DisplayScore> displayScores(QSqlDatabase db)
{
    QList<DisplayScore> out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT ID, FenShu FROM groupname ORDER BY groupno")))
        return out;
    while (q.next()) {
        const double score = q.value(1).toDouble();
        // Negative scores show as 0, and others round half away from zero, so 12.5 shows as 13.
        out.append({q.value(0).toInt(), score < 0 ? 0 : int(std::lround(score))});
    }
    return out;
}

ScoreDisplayUpdate::ScoreDisplayUpdate(ScoreDisplaySender &sender, Dialogs &dialogs, int gapMs, QObject *parent)
    : QObject(parent)
    , m_sender(sender)
    , m_dialogs(dialogs)
{
    m_timer.setInterval(gapMs);
    connect(&m_timer, &QTimer::timeout, this, &ScoreDisplayUpdate::sendNext);
}

int ScoreDisplayUpdate::start(const TShengYin &settings, QSqlDatabase db)
{
    // Returns how many scores were queued, or 0 when nothing was started.
    if (isRunning())
        return 0;
    const int baud = scoreDisplayBaudRate(settings.QDQ_XH);
    if (baud == 0)
        return 0;
    m_queue.clear();
    m_index = 0;
    // m_shown persists across runs, so a display gets a frame only when its score differs from the
    // last one sent to it. The first run sends every display.
    for (const DisplayScore &s : displayScores(db)) {
        const auto shown = m_shown.find(s.displayNo);
        if (shown == m_shown.end() || shown->second != s.score)
            m_queue.append(s);
    }
    if (m_queue.isEmpty())
        return 0;
    // Without the port there is no display to blame: nothing is sent and
    // nothing said, and the next return to the main window tries again.
    if (!m_sender.open(settings.QDQ_COM, baud)) {
        m_sender.close();
        m_queue.clear();
        return 0;
    }
    sendNext();
    return int(m_queue.size());
}

void ScoreDisplayUpdate::sendNext()
{
    if (m_index >= m_queue.size()) {
        m_timer.stop();
        m_sender.close();
        emit finished();
        return;
    }
    // m_index advances before sending, so each timer tick handles the next queued score.
    const DisplayScore s = m_queue.at(m_index++);
    m_shown[s.displayNo] = s.score;
    m_timer.stop();
    if (!m_sender.sendScore(s.displayNo, s.score))
        m_dialogs.warning(QStringLiteral("该选手无设备！"));
    // The next frame (or the closing) follows after the display's pause,
    // counted from when the operator has seen any message.
    m_timer.start();
}

} // namespace qs
