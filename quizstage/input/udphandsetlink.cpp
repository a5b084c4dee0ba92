/*
 * Binds an IPv4 UDP socket and forwards each received datagram's bytes through datagramReceived.
 * open() always starts from a closed link, close() tears the socket down, and onReadyRead drains
 * every pending datagram on each notification.
 */
#include "udphandsetlink.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QUdpSocket>

namespace qs {

QtUdpHandsetLink::QtUdpHandsetLink(QObject *parent)
    : UdpHandsetLink(parent)
{
}

QtUdpHandsetLink::~QtUdpHandsetLink() { close(); }

bool QtUdpHandsetLink::open(quint16 port)
{
    // Reopening drops any earlier socket first, so at most one socket is bound at a time.
    close();
    m_socket = new QUdpSocket(this);
    // No ShareAddress / ReuseAddressHint: a second receiver on the same
    // port must fail rather than split the datagrams.
    if (!m_socket->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress)) {
        m_error = m_socket->errorString();
        delete m_socket;
        m_socket = nullptr;
        return false;
    }
    m_error.clear();
    connect(m_socket, &QUdpSocket::readyRead, this, &QtUdpHandsetLink::onReadyRead);
    return true;
}

void QtUdpHandsetLink::close()
{
    if (!m_socket)
        return;
    // Disconnecting and deferring deletion let close() be called from a datagramReceived handler,
    // which runs inside onReadyRead, without destroying the socket in the middle of its loop.
    m_socket->disconnect(this);
    m_socket->close();
    m_socket->deleteLater();
    m_socket = nullptr;
}

bool QtUdpHandsetLink::isOpen() const { return m_socket && m_socket->state() == QAbstractSocket::BoundState; }

quint16 QtUdpHandsetLink::localPort() const { return m_socket ? m_socket->localPort() : 0; }

void QtUdpHandsetLink::onReadyRead()
{
    // A handler may delete this link or close it, so both the link and m_socket are checked again
    // before each read.
    QPointer<QtUdpHandsetLink> self(this);
    while (self && m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        if (!datagram.isValid())
            break;
        emit datagramReceived(datagram.data());
    }
}

} // namespace qs
