#include "linkfactory.h"

#include "keypadlink.h"
#include "keypadreceiver.h"
#include "seriallink.h"

namespace qs {

DeviceLinks::DeviceLinks(const ProgramFolder &folder, Dialogs &dialogs)
    : m_folder(folder)
    , m_dialogs(dialogs)
{
}

std::unique_ptr<SerialLink> DeviceLinks::makeSerialLink()
{
    return std::make_unique<QtSerialLink>(m_folder);
}

std::unique_ptr<KeypadLink> DeviceLinks::makeKeypadLink()
{
    return std::make_unique<KeypadReceiver>(m_dialogs);
}

std::unique_ptr<SerialLink> FakeLinks::makeSerialLink()
{
    auto link = std::make_unique<FakeSerialLink>();
    serial = link.get();
    ++serialLinksMade;
    if (onSerial)
        onSerial(*link);
    return link;
}

std::unique_ptr<KeypadLink> FakeLinks::makeKeypadLink()
{
    auto link = std::make_unique<FakeKeypadLink>();
    keypad = link.get();
    ++keypadLinksMade;
    if (onKeypad)
        onKeypad(*link);
    return link;
}

} // namespace qs
