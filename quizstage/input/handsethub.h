#pragma once
// A screen's handsets in one place. The hub opens the links the buzzer
// model calls for on that screen (the serial port, one or more keypad
// receivers, the UDP receiver), owns them while the screen is open, drives
// the link lamps, and turns everything that arrives into HandsetEvents on
// one signal, in arrival order. What goes out is queued on its
// HandsetSendQueue.
//
// Ports are claimed through the PortRegistry: the newest hub owns a port at
// once; an older hub is told, closes its link and holds its queue until the
// port comes back.
//
// A lost device (the link's linkLost) turns the lamps off and tells the
// operator once; the link reopens the port by itself, and on linkRestored
// the lamps come on and presses are read again. A serial port that cannot
// be opened is told once and tried again every second while the screen is
// open. Links come from a LinkFactory, so tests run on fakes.
#include "buzzermodels.h"
#include "handsetevent.h"
#include "handsetsendqueue.h"
#include "keypadlink.h"
#include "linkfactory.h"
#include "portregistry.h"
#include "serialdecoder.h"
#include "seriallink.h"
#include "udpdatagrams.h"
#include "udphandsetlink.h"

#include "core/programfolder.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

namespace qs {

class Dialogs;
class GroupDirectory;
class KeypadLink;
class SerialLink;
class UdpHandsetLink;
struct KeypadEvent;
struct TShengYin;

// How a screen's hub opens, from the settings.
struct HandsetHubSettings
{
    enum class UdpFormat { None, Judge, Audience };

    PortUse use = PortUse::QuestionScreen;
    QString buzzerModel;     // QDQ_XH
    QString votingModel;     // TPQ_XH
    QString port;            // QDQ_COM
    QStringList keypadPorts; // voting: the TPQ_Com list (up to five); others: empty (port is used)
    QString hostUnit;        // QDQ_ZKIDH
    // The UDP receiver: judges' datagrams with "KTB-60A" on the judging
    // screen; audience datagrams when a screen asks for them.
    UdpFormat udp = UdpFormat::None;
    quint16 udpPort = kHandsetUdpPort;
    // > 0: open the serial port at this speed whatever the model (a screen
    // that sets the speed itself); 0: by the model and the use.
    int serialBaud = 0;

    static HandsetHubSettings fromShengYin(const TShengYin &settings, PortUse use);
    static constexpr int kMaxVotingReceivers = 5;
};

class HandsetHub : public QObject, private PortClaimant
{
    Q_OBJECT
public:
    static constexpr int kRetryMs = 1000;

    HandsetHub(LinkFactory &factory, Scheduler &scheduler, Dialogs &dialogs, PortRegistry &ports = PortRegistry::shared(),
               QObject *parent = nullptr);
    ~HandsetHub() override;

    // The group list for handset numbers (the decoder's KTB-50 numbers and
    // the keypads' buzzes); none: events carry no group.
    void setGroups(GroupDirectory *groups) { m_groups = groups; }

    // Opens what the model calls for on this screen. True when every link
    // it needed opened (a screen whose model needs no link: true).
    bool open(const HandsetHubSettings &settings);
    void close();
    bool isOpen() const { return m_open; }
    const HandsetHubSettings &settings() const { return m_settings; }

    bool usesSerial() const { return m_serial != nullptr; }
    bool usesKeypad() const { return !m_keypads.empty(); }
    SerialLink *serial() const { return m_serial.get(); }
    KeypadLink *keypad(int receiver = 0) const;
    int keypadCount() const { return int(m_keypads.size()); }
    UdpHandsetLink *udp() const { return m_udp.get(); }

    // The link lamp (Shape1): the screen's link is open and its port ours.
    bool linkLamp() const { return m_linkLamp; }
    // The device lamp (Shape2): the receiver reported its link (a keypad
    // link lights it with the link lamp).
    bool deviceLamp() const { return m_deviceLamp; }
    // Whether the lamps show at all (a failed keypad link hides them).
    bool lampsShown() const { return m_lampsShown; }
    // A keypad receiver's lamp (voting: receiver n drives lamp n).
    bool receiverLamp(int receiver) const;
    // The port was taken over by another screen and not yet given back.
    bool isTakenOver() const { return m_takenOver; }

    // Immediate writes on the screen's links; false when nothing went out.
    bool writeFrame(const QByteArray &bytes);
    bool sendRecord(const QByteArray &record, int receiver = 0);

    HandsetSendQueue &queue() { return m_queue; }
    // Queued: a serial frame, then the pause.
    void queueFrame(const QByteArray &bytes, HandsetSendQueue::Done done = {});
    // Queued: a keypad record, then its reply (same command and handset) or
    // the time-out.
    void queueQuery(const QByteArray &record, HandsetSendQueue::Reply reply, int receiver = 0);

    // A new question: unknown handsets are told again.
    void newQuestion();
    // A handset number that belongs to no group: one notice per number per
    // question.
    void reportUnknownHandset(int handsetId);

    static QString portLostMessage(const QString &port, const QString &reason);
    static QString openFailedMessage(const QString &port, const QString &reason);
    static QString udpInUseMessage(quint16 port, const QString &reason);
    static QString unknownHandsetMessage(int handsetId);

signals:
    void handsetEvent(const qs::HandsetEvent &event);
    void lampsChanged();
    // Another screen took the port; the queue holds.
    void portTakenOver();
    // The port came back; the link is open again and the queue runs on.
    void portGivenBack();

private:
    void portTaken(const QString &port) override;
    void portReturned(const QString &port) override;

    void openSerial();
    void trySerial();
    void openKeypads();
    void openUdp();
    void onSerialBytes(const QByteArray &bytes);
    void onKeypadEvent(int receiver, const KeypadEvent &event);
    void onDatagram(const QByteArray &bytes);
    void onLost(const QString &port, const QString &reason);
    void onRestored();
    void emitEvent(HandsetEvent event);
    void notice(const QString &text);
    void updateLamps();
    void setDeviceLamp(bool on);

    LinkFactory &m_factory;
    Scheduler &m_scheduler;
    Dialogs &m_dialogs;
    PortRegistry &m_ports;
    GroupDirectory *m_groups = nullptr;
    HandsetSendQueue m_queue;
    HandsetHubSettings m_settings;
    bool m_open = false;
    bool m_takenOver = false;

    std::unique_ptr<SerialLink> m_serial;
    std::unique_ptr<SerialDecoder> m_decoder;
    int m_serialBaud = 0;
    bool m_serialLost = false;
    bool m_openFailTold = false;
    qsizetype m_unknownSeen = 0; // handsets of the decoder's unknown list already told

    struct Receiver
    {
        QString port;
        std::unique_ptr<KeypadLink> link;
        bool lost = false;
    };
    std::vector<Receiver> m_keypads;
    std::unique_ptr<UdpHandsetLink> m_udp;

    bool m_linkLamp = false;
    bool m_deviceLamp = false;
    bool m_lampsShown = false;
    bool m_shownReported = false;
    QSet<int> m_unknownTold;
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};

} // namespace qs
