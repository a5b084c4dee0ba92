#pragma once
// The live push of the venue state: WebSocket clients of /api/events get
// the state object on connecting and again after every change, at most one
// push per kCoalesceMs (changes in between are folded into the next push),
// and only when the object differs from the last one sent. Host clients
// get the host object instead. Many clients are served kBatch at a time,
// one batch an event-loop turn, so a push never stalls the stage.
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>
#include <memory>

class QWebSocket;

namespace qs {

class VenueState;

class VenueFeed : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCoalesceMs = 50;
    static constexpr int kBatch = 32;
    // A client that lets this much pile up unsent has stopped reading: it
    // is closed rather than holding the service's memory.
    static constexpr qint64 kMaxBacklogBytes = 512 * 1024;

    explicit VenueFeed(VenueState &state, QObject *parent = nullptr);
    ~VenueFeed() override;

    // Takes a connected client; it gets the current state at once.
    void add(std::unique_ptr<QWebSocket> socket, bool host);
    int clientCount() const { return int(m_clients.size()); }
    // Something on stage or in the database changed: a push follows.
    void notifyChanged();
    // Builds and sends now (tests and the coalescing timer).
    void pushNow();

signals:
    // After a push reached every socket's send queue.
    void pushed();

private:
    struct Client
    {
        QWebSocket *socket = nullptr;
        bool host = false;
    };
    void drop(QWebSocket *socket);
    void sendBatch();

    VenueState &m_state;
    QList<Client> m_clients;
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    QByteArray m_lastPublic;
    QByteArray m_lastHost;
    // The push being sent: its texts and the next client to get it.
    QString m_publicText;
    QString m_hostText;
    bool m_sendPublic = false;
    bool m_sendHost = false;
    qsizetype m_next = -1; // -1: no push under way
    QTimer m_batchTimer;
};

} // namespace qs
