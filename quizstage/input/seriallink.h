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

class QSerialPort;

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
    // Writes the bytes; returns true when all of them went out.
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

class QtSerialLink : public SerialLink
{
    Q_OBJECT
public:
    // `folder` is where ports/COMn links are looked up.
    explicit QtSerialLink(const ProgramFolder &folder, QObject *parent = nullptr);
    ~QtSerialLink() override;

    bool open(const QString &portName, int baudRate) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &bytes) override;
    QString errorString() const override { return m_error; }

    // The device the last open used.
    QString devicePath() const { return m_devicePath; }

    static constexpr int kWriteTimeoutMs = 1000;

private:
    void onReadyRead();

    ProgramFolder m_folder;
    QSerialPort *m_port = nullptr;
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
    int closes = 0;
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

// The serial ports, linked ports first, then the machine's devices; each a
// friendly name ending in "(COMn)". Replaces the contents of `list`.
void ListSerialPorts(QStringList &list, const ProgramFolder &folder);
// The same for the program folder of the data module (or the running
// program's folder when there is none).
void ListSerialPorts(QStringList &list);
// "... (COM7)" -> "COM7"; the text itself when it has no such ending.
QString portNameOfListEntry(const QString &entry);

} // namespace qs
