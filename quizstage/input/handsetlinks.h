#pragma once
// Where a handset hub gets its links: the real ones, links made beforehand
// by a screen, or fakes for tests. The hub takes the factory as a plain
// interface, so whoever builds a screen decides which links it runs on.
#include "keypadlink.h"
#include "seriallink.h"
#include "udphandsetlink.h"

#include "core/programfolder.h"

#include <QList>
#include <QPointer>
#include <memory>

namespace qs {

class Dialogs;

// Makes the links a hub opens.
class HandsetLinkFactory
{
public:
    virtual ~HandsetLinkFactory() = default;
    virtual std::unique_ptr<SerialLink> makeSerialLink() = 0;
    virtual std::unique_ptr<KeypadLink> makeKeypadLink() = 0;
    virtual std::unique_ptr<UdpHandsetLink> makeUdpLink() = 0;
};

// The real links: QtSerialLink (ports/COMn under the folder),
// KeypadReceiver, QtUdpHandsetLink.
class QtHandsetLinkFactory : public HandsetLinkFactory
{
public:
    QtHandsetLinkFactory(const ProgramFolder &folder, Dialogs &dialogs) : m_folder(folder), m_dialogs(dialogs) {}
    std::unique_ptr<SerialLink> makeSerialLink() override;
    std::unique_ptr<KeypadLink> makeKeypadLink() override;
    std::unique_ptr<UdpHandsetLink> makeUdpLink() override;

private:
    ProgramFolder m_folder;
    Dialogs &m_dialogs;
};

// Links made beforehand (a screen's injected links): each is handed out
// once; later calls make nothing.
class GivenLinkFactory : public HandsetLinkFactory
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

// Fakes for tests; keeps a pointer to every link it made (null once the
// hub deleted it).
class FakeHandsetLinkFactory : public HandsetLinkFactory
{
public:
    std::unique_ptr<SerialLink> makeSerialLink() override;
    std::unique_ptr<KeypadLink> makeKeypadLink() override;
    std::unique_ptr<UdpHandsetLink> makeUdpLink() override;

    FakeSerialLink *serial(int i = 0) const;
    FakeKeypadLink *keypad(int i = 0) const;
    FakeUdpHandsetLink *udp(int i = 0) const;

    // Applied to each link as it is made.
    bool serialFailOpen = false;
    bool keypadFailOpen = false;
    bool udpFailOpen = false;

    QList<QPointer<FakeSerialLink>> serials;
    QList<QPointer<FakeKeypadLink>> keypads;
    QList<QPointer<FakeUdpHandsetLink>> udps;
};

} // namespace qs
