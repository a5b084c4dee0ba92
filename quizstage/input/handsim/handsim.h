#pragma once
// Virtual handsets for rehearsals and tests: a pseudo-terminal linked as
// ports/COMn of a program folder that plays the wired buzzer bus or the
// keypad receiver, and the network receivers of the judges' and audience
// keypads (UDP to the program). Driven by one command per line.
#include "input/buzzermodels.h"
#include "input/serialframes.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class QSocketNotifier;
class QUdpSocket;

namespace qs {

class HandSim : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Wired, Keypad };

    struct Options
    {
        QString home; // program folder (ports/ lives there)
        QString port; // "COM3" or "COM5,COM6" (a receiver each); empty: no serial device
        Mode mode = Mode::Wired;
        QString model; // QDQ_XH text of the wired bus
        QHostAddress udpHost = QHostAddress::LocalHost;
        quint16 udpPort = 1234;
        QString scriptFile; // commands from this file instead of stdin
    };

    explicit HandSim(const Options &options, QObject *parent = nullptr);
    ~HandSim() override;

    // Creates and links the device; false (with a message) on failure.
    bool start();

signals:
    void finished(int exitCode);

private:
    void readStdin();
    void queueLines(const QByteArray &text);
    void runQueue();
    // Runs one command; returns the milliseconds to wait before the next.
    int execute(const QString &line);
    void quit(int exitCode);

    void readDevice();
    void handleWiredBytes(const QByteArray &bytes);
    void handleKeypadBytes(const QByteArray &bytes);
    void handleKeypadFrame(const QByteArray &frame);

    struct Device
    {
        QString name; // "COM5"
        int master = -1;
        int slave = -1;
        QString devicePath;
        QString linkPath;
    };
    bool openDevice(const QString &name, Device &device);
    // unplug / replug: the first device goes away (its pseudo-terminal
    // closed, its link removed) and comes back on a new pseudo-terminal.
    QString plugCommand(const QStringList &words);
    void closeDevice(Device &device);
    void watchFirstDevice();
    bool writeDevice(const QByteArray &bytes);
    bool writeDeviceAt(int device, const QByteArray &bytes);
    // keypad storm / udp audience-storm: many keypads spread over a time.
    QString stormCommand(const QStringList &words, bool udp);
    static QByteArray keypadFrame(const QByteArray &body);

    QString wiredCommand(const QStringList &words);
    QString keypadCommand(const QStringList &words);
    QString udpCommand(const QStringList &words);

    void print(const QString &line);

    Options m_options;
    SerialFormat m_format = SerialFormat::Ktb50;
    int m_master = -1;
    int m_slave = -1;
    QString m_devicePath;
    QString m_linkPath;
    QSocketNotifier *m_deviceNotifier = nullptr;
    QSocketNotifier *m_stdinNotifier = nullptr;
    QUdpSocket *m_udp = nullptr;
    SentFrameReader m_wiredReader;
    QByteArray m_keypadBuffer;
    QByteArray m_stdinBuffer;
    QStringList m_queue;
    bool m_inputEnded = false;
    bool m_waiting = false;
    bool m_quitting = false;
    int m_errors = 0;
    QHash<int, QByteArray> m_shownNumbers; // handset -> last four digits shown
    QSet<int> m_silentHandsets;
    std::vector<Device> m_devices; // the first is m_master's
    int m_pendingWaitMs = 0;       // a storm's time, waited before the next command
};

} // namespace qs
