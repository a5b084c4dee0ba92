/*
 * Runs a serial port on its own I/O thread behind QtSerialLink. The link, on its owner's thread,
 * passes open, close and write to a PortWorker through queued or blocking calls, and the worker
 * posts received bytes, loss and restoration back as queued calls. Each opening gets a session
 * number from the link; every result carries it, and the link drops results whose number is no
 * longer current, so nothing from an old opening surfaces after a close or reopen. After an I/O
 * error the worker drops the port and retries on a timer until it opens again or the session ends.
 */
#include "seriallink.h"

#include "core/datamodule.h"
#include "portnames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSerialPort>
#include <QThread>
#include <QTimer>
#include <QtDebug>
#include <utility>

namespace qs {

namespace {
std::string folderDir(const ProgramFolder &folder)
{
    QString dir = folder.isValid() ? folder.exePath() : QCoreApplication::applicationDirPath();
    // Trailing slashes are cut, but a lone "/" is kept so the root stays a path.
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir.toStdString();
}
} // namespace

QString serialDevicePath(const QString &portName, const ProgramFolder &folder)
{
    // An empty result means the name matches no device; openPort reports that as an error before
    // trying to open anything.
    return QString::fromStdString(padlink::devicePathForName(portName.toStdString(), folderDir(folder)));
}

QString serialPortProblemText(int error)
{
    // The int is cast back to the enum. NoError gives an empty string, and a value outside the
    // enum falls through to the unknown-error text.
    switch (QSerialPort::SerialPortError(error)) {
    case QSerialPort::NoError:
        return QString();
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("找不到设备");
    case QSerialPort::PermissionError:
        // Also a port another program holds (its lock).
        return QStringLiteral("权限不足或端口已被占用");
    case QSerialPort::OpenError:
        return QStringLiteral("端口已打开");
    case QSerialPort::NotOpenError:
        return QStringLiteral("端口未打开");
    case QSerialPort::WriteError:
        return QStringLiteral("写入失败");
    case QSerialPort::ReadError:
        return QStringLiteral("读取失败");
    case QSerialPort::ResourceError:
        return QStringLiteral("设备已断开");
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("设备不支持此设置");
    case QSerialPort::TimeoutError:
        return QStringLiteral("超时");
    case QSerialPort::UnknownError:
        break;
    }
    return QStringLiteral("未知错误");
}

int comPortNumber(const QString &portName) { return padlink::portNumberFromName(portName.toStdString()); }

void ListSerialPorts(QStringList &list, const ProgramFolder &folder)
{
    QStringList out;
    for (const padlink::SerialPortEntry &port : padlink::listSerialPorts(folderDir(folder)))
        out << QString::fromStdString(port.friendlyName);
    list = out;
}

// Without DM a default ProgramFolder is passed, and folderDir falls back to the application's
// directory when the folder is not valid.
void ListSerialPorts(QStringList &list) { ListSerialPorts(list, DM ? DM->folder() : ProgramFolder()); }

QString portNameOfListEntry(const QString &entry)
{
    // An entry such as "USB Serial (com7)" gives "COM7"; an entry without a trailing "(COMn)" is
    // returned unchanged.
    static const QRegularExpression ending(QStringLiteral("\\((COM\\d+)\\)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = ending.match(entry);
    return m.hasMatch() ? m.captured(1).toUpper() : entry;
}

// The port and everything done with it, on the link's I/O thread. Results
// go back to the link through queued calls tagged with the opening they
// belong to, so that nothing of an earlier opening reaches a later one.
class QtSerialLink::PortWorker : public QObject
{
public:
    PortWorker(QtSerialLink *link, const ProgramFolder &folder)
        : m_link(link)
        , m_folder(folder)
    {
        // The timer is a child of the worker, so it moves to the I/O thread with it; each timeout
        // tries to reopen the port.
        m_retry.setInterval(kReopenIntervalMs);
        m_retry.setParent(this);
        QObject::connect(&m_retry, &QTimer::timeout, this, [this] { reopen(); });
    }
    ~PortWorker() override { dropPort(); }

    struct Opened
    {
        bool ok = false;
        QString error;
        QString devicePath;
    };

    Opened open(quint64 session, const QString &portName, int baudRate)
    {
        // Any earlier port is closed first, and the session is stored before opening so that
        // readyRead posts made for the new port carry it.
        closePort();
        m_session = session;
        m_portName = portName;
        m_baudRate = baudRate;
        Opened result;
        result.ok = openPort(&result.error, &result.devicePath);
        return result;
    }

    void write(quint64 session, const QByteArray &bytes)
    {
        // Writes for an ended session, with no port, or while a failure is being handled are
        // dropped without a word.
        if (session != m_session || !m_port || m_failing)
            return;
        // Once more than kMaxPendingBytes are waiting, new writes are dropped. The warning is
        // logged once per opening, because openPort resets the flag.
        if (m_port->bytesToWrite() > kMaxPendingBytes) {
            // The device has held its XOFF for a long time: what the stage
            // sends now is older than anything useful.
            if (!m_overflowWarned)
                qWarning("serial link %s: device does not take bytes, dropping writes", qPrintable(m_portName));
            m_overflowWarned = true;
            return;
        }
        m_port->write(bytes);
    }

    // Lets queued bytes leave for a moment, then releases the device.
    void closePort()
    {
        m_retry.stop();
        // The session is zeroed first, so a queued lost or a pending reopen does nothing more for
        // this opening.
        m_session = 0;
        if (m_port && m_port->isOpen() && !m_failing) {
            m_port->flush();
            // The drain waits up to kCloseDrainMs in total, not per wait; whatever is still queued
            // after that is discarded.
            QDeadlineTimer deadline(kCloseDrainMs);
            while (m_port && m_port->bytesToWrite() > 0 && !m_failing && !deadline.hasExpired())
                m_port->waitForBytesWritten(int(deadline.remainingTime()));
            if (m_port && m_port->bytesToWrite() > 0)
                m_port->clear(QSerialPort::Output);
        }
        dropPort();
    }

private:
    bool openPort(QString *error, QString *devicePath)
    {
        const QString path = serialDevicePath(m_portName, m_folder);
        if (devicePath)
            *devicePath = path;
        if (path.isEmpty()) {
            *error = QStringLiteral("没有名为 %1 的串口").arg(m_portName);
            return false;
        }
        // A fresh port object for every opening: nothing queued for a
        // device that went away survives into the next one.
        auto *port = new QSerialPort(this);
        port->setPortName(path);
        if (!port->open(QIODevice::ReadWrite)) {
            *error = serialPortProblemText(port->error());
            delete port;
            return false;
        }
        // The port is set to 8N1 with XON/XOFF. The chain stops at the first setting that fails,
        // and that setting's error is reported.
        const bool configured = port->setBaudRate(m_baudRate) && port->setDataBits(QSerialPort::Data8)
            && port->setParity(QSerialPort::NoParity) && port->setStopBits(QSerialPort::OneStop)
            && port->setFlowControl(QSerialPort::SoftwareControl);
        if (!configured) {
            *error = serialPortProblemText(port->error());
            port->close();
            delete port;
            return false;
        }
        // Modem lines are a courtesy to the bus's power supply; pseudo-terminals
        // and some adapters have none, which is no reason to refuse the port.
        port->setDataTerminalReady(true);
        port->setRequestToSend(true);
        // This leaves port->error() clean for the new opening, whatever the modem-line calls left
        // behind.
        port->clearError();

        m_port = port;
        m_failing = false;
        m_overflowWarned = false;
        QObject::connect(port, &QSerialPort::readyRead, this, [this, port] {
            // These checks ignore a port that has been replaced, and any data after a failure has
            // been flagged.
            if (port != m_port || m_failing)
                return;
            const QByteArray bytes = port->readAll();
            if (bytes.isEmpty())
                return;
            // The session is captured when the bytes are read, so the link can drop them if it has
            // moved on to another opening.
            QMetaObject::invokeMethod(
                m_link, [link = m_link, session = m_session, bytes] { link->onBytes(session, bytes); }, Qt::QueuedConnection);
        });
        QObject::connect(port, &QSerialPort::errorOccurred, this, [this, port](QSerialPort::SerialPortError e) {
            if (port != m_port || m_failing)
                return;
            // Only these errors are taken to mean the device is gone; others, such as a timeout,
            // are ignored.
            switch (e) {
            case QSerialPort::ReadError:
            case QSerialPort::WriteError:
            case QSerialPort::ResourceError:
            case QSerialPort::UnknownError:
                break;
            default:
                return;
            }
            // Handled once the port's own notification has returned: the
            // port is not closed from inside its notifier.
            m_failing = true;
            const QString reason = serialPortProblemText(e);
            QMetaObject::invokeMethod(
                this, [this, port, reason] { lost(port, reason); }, Qt::QueuedConnection);
        });
        return true;
    }

    // Nothing happens if this port has already been replaced or dropped. With session zero
    // (closed) only the port is dropped; otherwise the link is told and the retry timer starts.
    void lost(QSerialPort *port, const QString &reason)
    {
        if (port != m_port)
            return;
        dropPort();
        if (m_session == 0)
            return;
        QMetaObject::invokeMethod(
            m_link, [link = m_link, session = m_session, reason] { link->onLost(session, reason); }, Qt::QueuedConnection);
        m_retry.start();
    }

    void reopen()
    {
        // A link that has been closed stops retrying.
        if (m_session == 0) {
            m_retry.stop();
            return;
        }
        QString error;
        QString path;
        // A failed attempt is silent; the timer tries again after kReopenIntervalMs.
        if (!openPort(&error, &path))
            return;
        m_retry.stop();
        QMetaObject::invokeMethod(
            m_link, [link = m_link, session = m_session, path] { link->onRestored(session, path); }, Qt::QueuedConnection);
    }

    // Closes the device at once; bytes still queued are dropped with it.
    void dropPort()
    {
        // m_port is cleared and the signals are disconnected before closing, so a lost call still
        // queued for this port finds it stale and returns.
        QSerialPort *port = std::exchange(m_port, nullptr);
        m_failing = false;
        if (!port)
            return;
        port->disconnect(this);
        if (port->isOpen())
            port->close();
        // deleteLater lets any notification of this port that is still running finish before the
        // object is destroyed.
        port->deleteLater();
    }

    QtSerialLink *m_link;
    ProgramFolder m_folder;
    QTimer m_retry;
    QSerialPort *m_port = nullptr;
    quint64 m_session = 0;
    QString m_portName;
    int m_baudRate = 0;
    bool m_failing = false;
    bool m_overflowWarned = false;
};

QtSerialLink::QtSerialLink(const ProgramFolder &folder, QObject *parent)
    : SerialLink(parent)
    , m_thread(new QThread)
    , m_worker(new PortWorker(this, folder))
{
    // The worker is created on this thread and moved before the thread starts, so its timer and
    // every port it creates belong to the I/O thread.
    m_thread->setObjectName(QStringLiteral("serial I/O"));
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

QtSerialLink::~QtSerialLink()
{
    close();
    // The worker comes back to this thread, with its port (if any) closed,
    // and goes with the link.
    QThread *home = thread();
    // This call blocks while the worker closes its port on the I/O thread and moves itself back
    // here, so it can be deleted after the thread has stopped.
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, home] {
            worker->closePort();
            worker->moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    delete m_worker;
}

bool QtSerialLink::open(const QString &portName, int baudRate)
{
    close();
    m_error.clear();
    // close has already bumped the counter; this second increment makes the number newer than any
    // earlier opening's.
    const quint64 session = ++m_session;
    PortWorker::Opened opened;
    // The by-reference capture of opened and portName relies on this call blocking until the
    // worker has tried the port.
    QMetaObject::invokeMethod(
        m_worker, [&, worker = m_worker] { opened = worker->open(session, portName.trimmed(), baudRate); },
        Qt::BlockingQueuedConnection);
    // The device path is kept even on failure, so the caller can see which device was tried.
    m_devicePath = opened.devicePath;
    if (!opened.ok) {
        m_error = opened.error;
        return false;
    }
    m_open = true;
    m_wanted = true;
    return true;
}

void QtSerialLink::close()
{
    // Only a link that was open, or waiting to be reopened, makes a blocking call to the worker;
    // otherwise close just bumps the session.
    const bool active = m_open || m_wanted;
    m_open = false;
    m_wanted = false;
    ++m_session; // whatever the worker still posts for the old opening is ignored
    if (active)
        QMetaObject::invokeMethod(
            m_worker, [worker = m_worker] { worker->closePort(); }, Qt::BlockingQueuedConnection);
}

bool QtSerialLink::write(const QByteArray &bytes)
{
    // true means only that the bytes were queued; a write the worker drops later is not reported.
    if (!m_open)
        return false;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, session = m_session, bytes] { worker->write(session, bytes); }, Qt::QueuedConnection);
    return true;
}

void QtSerialLink::onBytes(quint64 session, const QByteArray &bytes)
{
    // Bytes are emitted only for the current session and only while the link counts as open.
    if (session == m_session && m_open)
        emit bytesReceived(bytes);
}

void QtSerialLink::onLost(quint64 session, const QString &reason)
{
    // Stale sessions and repeated losses are ignored: only the first loss of a wanted, open link
    // is reported.
    if (session != m_session || !m_wanted || !m_open)
        return;
    m_open = false;
    m_error = reason;
    emit linkLost(reason);
}

void QtSerialLink::onRestored(quint64 session, const QString &devicePath)
{
    // A restore counts only for the current, still-wanted session while a loss has marked it
    // closed.
    if (session != m_session || !m_wanted || m_open)
        return;
    m_open = true;
    m_error.clear();
    m_devicePath = devicePath;
    emit linkRestored();
}

} // namespace qs
