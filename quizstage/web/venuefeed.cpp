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
}

VenueFeed::~VenueFeed()
{
    for (const Client &c : std::as_const(m_clients)) {
        c.socket->disconnect(this);
        delete c.socket;
    }
}

void VenueFeed::add(std::unique_ptr<QWebSocket> socket, bool host)
{
    QWebSocket *s = socket.release();
    s->setParent(this);
    m_clients.append({s, host});
    connect(s, &QWebSocket::disconnected, this, [this, s] { drop(s); });
    // Clients only listen; anything they send is ignored.
    const QByteArray state = VenueState::compact(host ? m_state.hostState() : m_state.publicState());
    s->sendTextMessage(QString::fromUtf8(state));
}

void VenueFeed::drop(QWebSocket *socket)
{
    const auto it = std::find_if(m_clients.begin(), m_clients.end(), [socket](const Client &c) { return c.socket == socket; });
    if (it == m_clients.end())
        return;
    m_clients.erase(it);
    socket->deleteLater();
}

void VenueFeed::notifyChanged()
{
    if (m_timer.isActive())
        return; // folded into the push already due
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
    const bool publicMoved = publicState != m_lastPublic;
    const bool hostMoved = anyHost && hostState != m_lastHost;
    m_lastPublic = publicState;
    if (anyHost)
        m_lastHost = hostState;
    if (!publicMoved && !hostMoved)
        return;
    const QString publicText = QString::fromUtf8(publicState);
    const QString hostText = QString::fromUtf8(hostState);
    for (const Client &c : std::as_const(m_clients)) {
        if (c.host && hostMoved)
            c.socket->sendTextMessage(hostText);
        else if (!c.host && publicMoved)
            c.socket->sendTextMessage(publicText);
    }
    emit pushed();
}

} // namespace qs
