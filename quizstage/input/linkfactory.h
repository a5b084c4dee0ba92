#pragma once
// Where screens and handset hubs get their links: the serial port (wired
// buzzers, score displays), the keypad receiver and the UDP handsets. The
// stage context carries one factory, chosen once where the context is made:
// DeviceLinks in the live program, FakeLinks on the tour and in tests. A
// screen never picks real or stand-in links itself, so no registration order
// can put a live show on stand-ins or a tour on a real port.
#include "keypadlink.h"
#include "seriallink.h"
#include "udphandsetlink.h"

#include "core/programfolder.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

namespace qs {

class Dialogs;

class LinkFactory
{
public:
    virtual ~LinkFactory() = default;
    // A new, closed link; the caller owns and opens it.
    virtual std::unique_ptr<SerialLink> makeSerialLink() = 0;
    virtual std::unique_ptr<KeypadLink> makeKeypadLink() = 0;
    virtual std::unique_ptr<UdpHandsetLink> makeUdpLink() = 0;
};

// The real devices: QtSerialLink on the program folder's ports, the keypad
// library's receiver reporting through the dialogs, a UDP socket.
class DeviceLinks : public LinkFactory
{
public:
    DeviceLinks(const ProgramFolder &folder, Dialogs &dialogs);

    std::unique_ptr<SerialLink> makeSerialLink() override;
    std::unique_ptr<KeypadLink> makeKeypadLink() override;
    std::unique_ptr<UdpHandsetLink> makeUdpLink() override;

private:
    ProgramFolder m_folder;
    Dialogs &m_dialogs;
};

// Links a screen made beforehand: each is handed out once; later calls make
// nothing.
class GivenLinkFactory : public LinkFactory
{
public:
    GivenLinkFactory(std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad,
                     std::unique_ptr<UdpHandsetLink> udp = nullptr);
    ~GivenLinkFactory() override;

    std::unique_ptr<SerialLink> makeSerialLink() override { return std::move(m_serial); }
    std::unique_ptr<KeypadLink> makeKeypadLink() override { return std::move(m_keypad); }
    std::unique_ptr<UdpHandsetLink> makeUdpLink() override { return std::move(m_udp); }

private:
    std::unique_ptr<SerialLink> m_serial;
    std::unique_ptr<KeypadLink> m_keypad;
    std::unique_ptr<UdpHandsetLink> m_udp;
};

// Stand-ins that record what a screen sends and let a test or the tour inject
// what handsets would send. `serial` and `keypad` point at the links made
// last; serialAt(i) and the lists keep every link made (null once its owner
// deleted it).
class FakeLinks : public LinkFactory
{
public:
    std::unique_ptr<SerialLink> makeSerialLink() override;
    std::unique_ptr<KeypadLink> makeKeypadLink() override;
    std::unique_ptr<UdpHandsetLink> makeUdpLink() override;

    FakeSerialLink *serialAt(int i = 0) const { return i < serials.size() ? serials[i].data() : nullptr; }
    FakeKeypadLink *keypadAt(int i = 0) const { return i < keypads.size() ? keypads[i].data() : nullptr; }
    FakeUdpHandsetLink *udpAt(int i = 0) const { return i < udps.size() ? udps[i].data() : nullptr; }

    // Called with each new link before it is handed out.
    std::function<void(FakeSerialLink &)> onSerial;
    std::function<void(FakeKeypadLink &)> onKeypad;
    // Applied to each link as it is made.
    bool serialFailOpen = false;
    bool keypadFailOpen = false;
    bool udpFailOpen = false;

    FakeSerialLink *serial = nullptr;
    FakeKeypadLink *keypad = nullptr;
    int serialLinksMade = 0;
    int keypadLinksMade = 0;
    QList<QPointer<FakeSerialLink>> serials;
    QList<QPointer<FakeKeypadLink>> keypads;
    QList<QPointer<FakeUdpHandsetLink>> udps;
};

} // namespace qs
