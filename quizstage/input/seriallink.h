#pragma once
// The serial link of the wired buzzers and score displays. Screens talk to
// the SerialLink interface; QtSerialLink drives a real port, FakeSerialLink
// records what was written and injects received bytes in tests.
#include "core/programfolder.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QThread;

namespace qs {

class SerialLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the port ("COM3", or a device path) at the given speed with the
    // buzzer bus settings: 8 data bits, no parity, 1 stop bit, DTR and RTS
    // on, XON/XOFF flow control.
    virtual bool open(const QString &portName, int baudRate) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Hands the bytes to the device; false when the link is not open.
    virtual bool write(const QByteArray &bytes) = 0;
    virtual QString errorString() const = 0;

signals:
    // One receive event's bytes, on the thread the link lives in.
    void bytesReceived(const QByteArray &bytes);
    // The device went away (hang-up, resource error): the port is closed,
    // queued bytes are dropped and the link keeps trying to reopen it.
    void linkLost(const QString &reason);
    // A lost port was opened again; presses are read once more.
    void linkRestored();
};

// The real link. The port lives on an I/O thread of its own: write()
// queues the bytes and returns at once (a device that holds XOFF delays its
// bytes, never the stage); received bytes are copied there and delivered to
// this object's thread in arrival order. A device that goes away (hang-up,
// resource, read or write error) is closed at once, its queued bytes are
// dropped, linkLost is emitted once, and the port name is tried again every
// second until it opens (linkRestored) or close() is called.
class QtSerialLink : public SerialLink
{
    Q_OBJECT
public:
    // `folder` is where ports/COMn links are looked up.
    explicit QtSerialLink(const ProgramFolder &folder, QObject *parent = nullptr);
    ~QtSerialLink() override;

    bool open(const QString &portName, int baudRate) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    // Queues the bytes for the I/O thread; false only when the link is not
    // open. Bytes that cannot go out because the device is gone are dropped
    // and reported through linkLost.
    bool write(const QByteArray &bytes) override;
    QString errorString() const override { return m_error; }

    // The device the last open used.
    QString devicePath() const { return m_devicePath; }
    // Whether a lost port is being tried again.
    bool isReopening() const { return m_wanted && !m_open; }

    // Interval of the attempts to reopen a lost port.
    static constexpr int kReopenIntervalMs = 1000;
    // How long close() lets queued bytes leave before dropping them.
    static constexpr int kCloseDrainMs = 100;
    // Bytes held for a stalled device beyond which new writes are dropped.
    static constexpr qint64 kMaxPendingBytes = 64 * 1024;

private:
    class PortWorker;
    void onLost(quint64 session, const QString &reason);
    void onRestored(quint64 session, const QString &devicePath);
    void onBytes(quint64 session, const QByteArray &bytes);

    QThread *m_thread = nullptr;
    PortWorker *m_worker = nullptr;
    quint64 m_session = 0;
    bool m_open = false;
    bool m_wanted = false;
    QString m_error;
    QString m_devicePath;
};

class FakeSerialLink : public SerialLink
{
    Q_OBJECT
public:
    using SerialLink::SerialLink;

    bool open(const QString &portName, int baudRate) override
    {
        opens.append({portName, baudRate});
        m_open = !failOpen;
        return m_open;
    }
    void close() override
    {
        ++closeCalls;
        if (m_open)
            ++closes;
        m_open = false;
    }
    bool isOpen() const override { return m_open; }
    bool write(const QByteArray &bytes) override
    {
        if (!m_open || failWrite)
            return false;
        writes.append(bytes);
        return true;
    }
    QString errorString() const override { return m_open ? QString() : QStringLiteral("not open"); }

    // Delivers bytes as one receive event.
    void inject(const QByteArray &bytes) { emit bytesReceived(bytes); }
    // The device goes away, and comes back.
    void simulateLoss(const QString &reason)
    {
        m_open = false;
        emit linkLost(reason);
    }
    void simulateRestore()
    {
        m_open = true;
        emit linkRestored();
    }
    QByteArray written() const
    {
        QByteArray all;
        for (const QByteArray &w : writes)
            all += w;
        return all;
    }

    struct Open
    {
        QString portName;
        int baudRate = 0;
    };
    QVector<Open> opens;
    QVector<QByteArray> writes;
    int closes = 0;     // closes of an open link
    int closeCalls = 0; // every close(), open or not
    bool failOpen = false;
    bool failWrite = false;

private:
    bool m_open = false;
};

// The device a port name opens under the program folder's rule: a device
// path as it is; "COMn" through <folder>/ports/COMn, else the machine's
// serial device numbered n, else /dev/ttyS<n-1>. Empty for other names.
QString serialDevicePath(const QString &portName, const ProgramFolder &folder);

// "COM12" -> 12, "com3" -> 3; 0 when the name carries no number.
int comPortNumber(const QString &portName);

// What went wrong with a port (a QSerialPort::SerialPortError), in the
// operator's words: "权限不足或端口已被占用", "找不到设备", ...; empty for no error.
QString serialPortProblemText(int serialPortError);

// The serial ports, linked ports first, then the machine's devices; each a
// friendly name ending in "(COMn)". Replaces the contents of `list`.
void ListSerialPorts(QStringList &list, const ProgramFolder &folder);
// The same for the program folder of the data module (or the running
// program's folder when there is none).
void ListSerialPorts(QStringList &list);
// "... (COM7)" -> "COM7"; the text itself when it has no such ending.
QString portNameOfListEntry(const QString &entry);

} // namespace qs
