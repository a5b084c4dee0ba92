/*
 * Implements the three link factories. DeviceLinks builds real serial, keypad and UDP links from
 * its copy of the program folder and its reference to the dialogs. GivenLinkFactory hands over
 * links it was given at construction. FakeLinks builds fake links, keeping guarded pointers and
 * counters so a test or the tour can reach them later. Callers own every link returned.
 */
#include "linkfactory.h"

#include "keypadreceiver.h"

namespace qs {

// m_dialogs is a reference, so the Dialogs object must outlive this factory and every keypad
// receiver it makes.
DeviceLinks::DeviceLinks(const ProgramFolder &folder, Dialogs &dialogs)
    : m_folder(folder)
    , m_dialogs(dialogs)
{
}

std::unique_ptr<SerialLink> DeviceLinks::makeSerialLink() { return std::make_unique<QtSerialLink>(m_folder); }

std::unique_ptr<KeypadLink> DeviceLinks::makeKeypadLink() { return std::make_unique<KeypadReceiver>(m_dialogs); }

std::unique_ptr<UdpHandsetLink> DeviceLinks::makeUdpLink() { return std::make_unique<QtUdpHandsetLink>(); }

GivenLinkFactory::GivenLinkFactory(std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad,
                                   std::unique_ptr<UdpHandsetLink> udp)
    : m_serial(std::move(serial))
    , m_keypad(std::move(keypad))
    , m_udp(std::move(udp))
{
}

GivenLinkFactory::~GivenLinkFactory() = default;

std::unique_ptr<SerialLink> FakeLinks::makeSerialLink()
{
    auto link = std::make_unique<FakeSerialLink>();
    // failOpen is set before the hook runs, so onSerial can still change it. serial and serials
    // already point at the new link when the hook sees it.
    link->failOpen = serialFailOpen;
    serial = link.get();
    serials.append(link.get());
    ++serialLinksMade;
    if (onSerial)
        onSerial(*link);
    return link;
}

std::unique_ptr<KeypadLink> FakeLinks::makeKeypadLink()
{
    auto link = std::make_unique<FakeKeypadLink>();
    link->failOpen = keypadFailOpen;
    keypad = link.get();
    keypads.append(link.get());
    ++keypadLinksMade;
    if (onKeypad)
        onKeypad(*link);
    return link;
}

std::unique_ptr<UdpHandsetLink> FakeLinks::makeUdpLink()
{
    // UDP links get no last-made pointer, counter or hook; they are reachable only through udps
    // and udpAt.
    auto link = std::make_unique<FakeUdpHandsetLink>();
    link->failOpen = udpFailOpen;
    udps.append(link.get());
    return link;
}

} // namespace qs
