#include "seriallink.h"

#include "core/datamodule.h"
#include "portnames.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSerialPort>

namespace qs {

namespace {
std::string folderDir(const ProgramFolder &folder)
{
    QString dir = folder.isValid() ? folder.exePath() : QCoreApplication::applicationDirPath();
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir.toStdString();
}
} // namespace

QString serialDevicePath(const QString &portName, const ProgramFolder &folder)
{
    return QString::fromStdString(padlink::devicePathForName(portName.toStdString(), folderDir(folder)));
}

int comPortNumber(const QString &portName)
{
    return padlink::portNumberFromName(portName.toStdString());
}

void ListSerialPorts(QStringList &list, const ProgramFolder &folder)
{
    QStringList out;
    for (const padlink::SerialPortEntry &port : padlink::listSerialPorts(folderDir(folder)))
        out << QString::fromStdString(port.friendlyName);
    list = out;
}

void ListSerialPorts(QStringList &list)
{
    ListSerialPorts(list, DM ? DM->folder() : ProgramFolder());
}

QString portNameOfListEntry(const QString &entry)
{
    static const QRegularExpression ending(QStringLiteral("\\((COM\\d+)\\)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = ending.match(entry);
    return m.hasMatch() ? m.captured(1).toUpper() : entry;
}

QtSerialLink::QtSerialLink(const ProgramFolder &folder, QObject *parent)
    : SerialLink(parent), m_folder(folder), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &QtSerialLink::onReadyRead);
}

QtSerialLink::~QtSerialLink()
{
    close();
}

bool QtSerialLink::open(const QString &portName, int baudRate)
{
    close();
    m_error.clear();
    m_devicePath = serialDevicePath(portName.trimmed(), m_folder);
    if (m_devicePath.isEmpty()) {
        m_error = QStringLiteral("no serial port named '%1'").arg(portName);
        return false;
    }
    m_port->setPortName(m_devicePath);
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_error = m_port->errorString();
        return false;
    }
    const bool configured = m_port->setBaudRate(baudRate) && m_port->setDataBits(QSerialPort::Data8)
        && m_port->setParity(QSerialPort::NoParity) && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::SoftwareControl);
    if (!configured) {
        m_error = m_port->errorString();
        m_port->close();
        return false;
    }
    // Modem lines are a courtesy to the bus's power supply; pseudo-terminals
    // and some adapters have none, which is no reason to refuse the port.
    m_port->setDataTerminalReady(true);
    m_port->setRequestToSend(true);
    m_port->clearError();
    return true;
}

void QtSerialLink::close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool QtSerialLink::isOpen() const
{
    return m_port->isOpen();
}

bool QtSerialLink::write(const QByteArray &bytes)
{
    if (!m_port->isOpen())
        return false;
    if (m_port->write(bytes) != bytes.size())
        return false;
    while (m_port->bytesToWrite() > 0) {
        if (!m_port->waitForBytesWritten(kWriteTimeoutMs)) {
            m_error = m_port->errorString();
            return false;
        }
    }
    return true;
}

void QtSerialLink::onReadyRead()
{
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    // Delivered from the event loop, in arrival order: a write that waits for
    // its bytes to leave may read meanwhile, and what it read must not be
    // handled inside the caller of that write.
    QMetaObject::invokeMethod(
        this, [this, bytes] { emit bytesReceived(bytes); }, Qt::QueuedConnection);
}

} // namespace qs
