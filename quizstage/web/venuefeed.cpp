/*
 * Sends the venue's state to connected web sockets: hosts get the host state and every other
 * client the public one, both compacted by VenueState. notifyChanged spaces the pushes it
 * schedules at least kCoalesceMs apart. pushNow sends only when the compacted text differs from
 * the last one. sendBatch then delivers it kBatch clients at a time, with m_next as the cursor and
 * -1 when idle, and drop keeps that cursor in step as clients leave.
 */
#include "venuefeed.h"

#include "venuestate.h"

#include <QWebSocket>
#include <algorithm>

namespace qs {

VenueFeed::VenueFeed(VenueState &state, QObject *parent)
    : QObject(parent)
    , m_state(state)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VenueFeed::pushNow);
    m_batchTimer.setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, &VenueFeed::sendBatch);
}

VenueFeed::~VenueFeed()
{
    for (const Client &c : std::as_const(m_clients)) {
        c.socket->disconnect(this);
        delete c.socket;
    }
}

// Takes ownership by parenting the socket to the feed. A public client joining while no push is
// due gets the cached last state, using the running push's text while one is under way, rather
// than a fresh read and compaction.
void VenueFeed::add(std::unique_ptr<QWebSocket> socket, bool host)
{
    QWebSocket *s = socket.release();
    s->setParent(this);
    m_clients.append({s, host});
    connect(s, &QWebSocket::disconnected, this, [this, s] { drop(s); });
    // Clients only listen; anything they send is ignored. A crowd arriving
    // at once shares the last state sent while no change is pending.
    if (!host && !m_lastPublic.isEmpty() && !m_timer.isActive()) {
        s->sendTextMessage(m_next >= 0 ? m_publicText : QString::fromUtf8(m_lastPublic));
        return;
    }
    const QByteArray state = VenueState::compact(host ? m_state.hostState() : m_state.publicState());
    s->sendTextMessage(QString::fromUtf8(state));
}

void VenueFeed::drop(QWebSocket *socket)
{
    const auto it = std::find_if(m_clients.begin(), m_clients.end(), [socket](const Client &c) { return c.socket == socket; });
    if (it == m_clients.end())
        return;
    // Keeps the cursor on the same next client: with m_next 5 and index 2 removed, the cursor
    // becomes 4, where that client now sits.
    if (m_next > it - m_clients.begin())
        --m_next;
    m_clients.erase(it);
    socket->deleteLater();
}

void VenueFeed::notifyChanged()
{
    if (m_timer.isActive())
        return; // folded into the push already due
    // The first change, or one after a quiet spell of at least kCoalesceMs, is pushed at once with
    // delay 0. A change soon after a push waits out the rest of the window, and any further
    // changes during it fold into that push.
    const qint64 since = m_sinceLast.isValid() ? m_sinceLast.elapsed() : kCoalesceMs;
    m_timer.start(int(std::clamp<qint64>(kCoalesceMs - since, 0, kCoalesceMs)));
}

void VenueFeed::pushNow()
{
    m_timer.stop();
    m_sinceLast.start();
    const bool anyHost = std::any_of(m_clients.cbegin(), m_clients.cend(), [](const Client &c) { return c.host; });
    const QByteArray publicState = VenueState::compact(m_state.publicState());
    const QByteArray hostState = anyHost ? VenueState::compact(m_state.hostState()) : QByteArray();
    // A busy database kept the last groups: try again shortly.
    if (m_state.lastReadFailed())
        m_timer.start(kCoalesceMs);
    const bool publicMoved = publicState != m_lastPublic;
    const bool hostMoved = anyHost && hostState != m_lastHost;
    m_lastPublic = publicState;
    if (anyHost)
        m_lastHost = hostState;
    if (!publicMoved && !hostMoved)
        return;
    // A push still under way starts over with the newer state.
    m_publicText = QString::fromUtf8(publicState);
    m_hostText = QString::fromUtf8(hostState);
    m_sendPublic = publicMoved;
    m_sendHost = hostMoved;
    m_next = 0;
    sendBatch();
}

void VenueFeed::sendBatch()
{
    if (m_next < 0)
        return;
    // At most kBatch clients are served per call. The cursor advances even past skipped clients.
    for (int sent = 0; sent < kBatch && m_next < m_clients.size(); ++sent, ++m_next) {
        const Client &c = m_clients.at(m_next);
        if (c.socket->bytesToWrite() > kMaxBacklogBytes) {
            // Closed after this batch; its disconnection drops it.
            QMetaObject::invokeMethod(c.socket, &QWebSocket::abort, Qt::QueuedConnection);
            continue;
        }
        if (c.host && m_sendHost)
            c.socket->sendTextMessage(m_hostText);
        else if (!c.host && m_sendPublic)
            c.socket->sendTextMessage(m_publicText);
    }
    if (m_next < m_clients.size()) {
        // A zero timer resumes only after the event loop has run, so other events are handled
        // between batches.
        m_batchTimer.start(0);
        return;
    }
    m_next = -1;
    emit pushed();
}

} // namespace qs
