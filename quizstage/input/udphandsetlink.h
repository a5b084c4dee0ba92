#pragma once
// The network handset receiver's link: datagrams on UDP port 1234 (the
// judges' "KTB-60A" keypads, the audience keypads). Bound only while a
// screen needs it. QtUdpHandsetLink binds a real socket; FakeUdpHandsetLink
// injects datagrams in tests.
#include "udpdatagrams.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QUdpSocket;

namespace qs {

class UdpHandsetLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Binds the local port (0: any free port). False when it cannot (the
    // port is in use): errorString() says why.
    virtual bool open(quint16 port = kHandsetUdpPort) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The bound port (0 when closed).
    virtual quint16 localPort() const = 0;
    virtual QString errorString() const = 0;

signals:
    // One datagram's bytes, on the link's thread, in arrival order.
    void datagramReceived(const QByteArray &bytes);
};

class QtUdpHandsetLink : public UdpHandsetLink
{
    Q_OBJECT
public:
    explicit QtUdpHandsetLink(QObject *parent = nullptr);
    ~QtUdpHandsetLink() override;

    bool open(quint16 port = kHandsetUdpPort) override;
    void close() override;
    bool isOpen() const override;
    quint16 localPort() const override;
    QString errorString() const override { return m_error; }

private:
    void onReadyRead();

    QUdpSocket *m_socket = nullptr;
    QString m_error;
};

class FakeUdpHandsetLink : public UdpHandsetLink
{
    Q_OBJECT
public:
    using UdpHandsetLink::UdpHandsetLink;

    bool open(quint16 port = kHandsetUdpPort) override
    {
        opens.append(port);
        m_open = !failOpen;
        return m_open;
    }
    void close() override
    {
        if (m_open)
            ++closes;
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    quint16 localPort() const override { return m_open ? (opens.isEmpty() ? 0 : opens.last()) : 0; }
    QString errorString() const override { return failOpen ? QStringLiteral("address in use") : QString(); }

    void inject(const QByteArray &bytes) { emit datagramReceived(bytes); }

    QList<quint16> opens;
    int closes = 0;
    bool failOpen = false;

private:
    bool m_open = false;
};

} // namespace qs
