#pragma once
// Where screens get their handset links: the serial port (wired buzzers,
// score displays) and the keypad receiver. The stage context carries one
// factory, chosen once where the context is made: DeviceLinks in the live
// program, FakeLinks on the tour and in tests. A screen never picks real or
// stand-in links itself, so no registration order can put a live show on
// stand-ins or a tour on a real port.
#include "core/programfolder.h"

#include <functional>
#include <memory>

namespace qs {

class Dialogs;
class FakeKeypadLink;
class FakeSerialLink;
class KeypadLink;
class SerialLink;

class LinkFactory
{
public:
    virtual ~LinkFactory() = default;
    // A new, closed link; the caller owns and opens it.
    virtual std::unique_ptr<SerialLink> makeSerialLink() = 0;
    virtual std::unique_ptr<KeypadLink> makeKeypadLink() = 0;
};

// The real devices: QtSerialLink on the program folder's ports, the keypad
// library's receiver reporting through the dialogs.
class DeviceLinks : public LinkFactory
{
public:
    DeviceLinks(const ProgramFolder &folder, Dialogs &dialogs);

    std::unique_ptr<SerialLink> makeSerialLink() override;
    std::unique_ptr<KeypadLink> makeKeypadLink() override;

private:
    ProgramFolder m_folder;
    Dialogs &m_dialogs;
};

// Stand-ins that record what a screen sends and let a test or the tour inject
// what handsets would send. `serial` and `keypad` point at the links made
// last (owned by the screen that asked: valid while it is open).
class FakeLinks : public LinkFactory
{
public:
    std::unique_ptr<SerialLink> makeSerialLink() override;
    std::unique_ptr<KeypadLink> makeKeypadLink() override;

    // Called with each new link before it is handed out.
    std::function<void(FakeSerialLink &)> onSerial;
    std::function<void(FakeKeypadLink &)> onKeypad;

    FakeSerialLink *serial = nullptr;
    FakeKeypadLink *keypad = nullptr;
    int serialLinksMade = 0;
    int keypadLinksMade = 0;
};

} // namespace qs
