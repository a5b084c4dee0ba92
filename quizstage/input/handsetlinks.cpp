/*
 * Makes the hub's links three ways: the real Qt links, a fresh one per call; links a screen made
 * beforehand, each handed out once; and test fakes, each taking the factory's fail-open flag for
 * its kind as it is made.
 */
#include "handsetlinks.h"

#include "keypadreceiver.h"

namespace qs {

std::unique_ptr<SerialLink> QtHandsetLinkFactory::makeSerialLink()
{
    return std::make_unique<QtSerialLink>(m_folder);
}

std::unique_ptr<KeypadLink> QtHandsetLinkFactory::makeKeypadLink()
{
    return std::make_unique<KeypadReceiver>(m_dialogs);
}

std::unique_ptr<UdpHandsetLink> QtHandsetLinkFactory::makeUdpLink()
{
    return std::make_unique<QtUdpHandsetLink>();
}

GivenLinkFactory::GivenLinkFactory(std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad,
                                   std::unique_ptr<UdpHandsetLink> udp)
    : m_serial(std::move(serial))
    , m_keypad(std::move(keypad))
    , m_udp(std::move(udp))
{
}

GivenLinkFactory::~GivenLinkFactory() = default;

std::unique_ptr<SerialLink> FakeHandsetLinkFactory::makeSerialLink()
{
    // The hub owns the returned link, while the factory keeps only a QPointer to it, so the entry
    // reads null once the hub deletes the link.
    auto link = std::make_unique<FakeSerialLink>();
    link->failOpen = serialFailOpen;
    serials.append(link.get());
    return link;
}

std::unique_ptr<KeypadLink> FakeHandsetLinkFactory::makeKeypadLink()
{
    auto link = std::make_unique<FakeKeypadLink>();
    link->failOpen = keypadFailOpen;
    keypads.append(link.get());
    return link;
}

std::unique_ptr<UdpHandsetLink> FakeHandsetLinkFactory::makeUdpLink()
{
    auto link = std::make_unique<FakeUdpHandsetLink>();
    link->failOpen = udpFailOpen;
    udps.append(link.get());
    return link;
}

// An index at or past the number of links made gives null, as does a link the hub has already
// deleted.
FakeSerialLink *FakeHandsetLinkFactory::serial(int i) const { return i < serials.size() ? serials[i].data() : nullptr; }
FakeKeypadLink *FakeHandsetLinkFactory::keypad(int i) const { return i < keypads.size() ? keypads[i].data() : nullptr; }
FakeUdpHandsetLink *FakeHandsetLinkFactory::udp(int i) const { return i < udps.size() ? udps[i].data() : nullptr; }

} // namespace qs
