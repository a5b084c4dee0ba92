// The COM name rule and the port list, against a temporary program folder
// and a fake /sys/class/tty + /dev tree.
#include <fstream>

#include <gtest/gtest.h>

#include "portnames.h"
#include "test_support.h"

namespace fs = std::filesystem;
using padlink::devicePathForName;
using padlink::devicePathForPort;
using padlink::listSerialPorts;
using padlink::PortScanRoots;

namespace {

// Builds empty sys and dev trees under the given root; roots then points the port functions at
// these trees instead of the running system's.
class FakeMachine
{
public:
    explicit FakeMachine(const fs::path &root)
    {
        roots.sysClassTty = (root / "sys").string();
        roots.dev = (root / "dev").string();
        fs::create_directories(roots.sysClassTty);
        fs::create_directories(roots.dev);
    }

    // A tty known to sysfs; portType empty: no type file; device: has a device link.
    void addTty(const std::string &name, bool device, const std::string &portType = {}) const
    {
        const fs::path dir = fs::path(roots.sysClassTty) / name;
        fs::create_directories(dir);
        if (device)
            fs::create_directories(dir / "device");
        if (!portType.empty())
            std::ofstream(dir / "type") << portType << "\n";
        // Writes one NUL byte so that the device path exists as a regular file.
        std::ofstream(fs::path(roots.dev) / name).put('\0');
    }

    std::string dev(const std::string &name) const { return (fs::path(roots.dev) / name).string(); }

    PortScanRoots roots;
};

} // namespace

TEST(PortNames, NumberFromName)
{
    // The COM prefix is matched without regard to case, surrounding spaces are trimmed and a bare
    // number is accepted; anything without a number, including a device path, gives 0.
    EXPECT_EQ(padlink::portNumberFromName("COM1"), 1);
    EXPECT_EQ(padlink::portNumberFromName("COM10"), 10);
    EXPECT_EQ(padlink::portNumberFromName("com3"), 3);
    EXPECT_EQ(padlink::portNumberFromName(" 7 "), 7);
    EXPECT_EQ(padlink::portNumberFromName("COM"), 0);
    EXPECT_EQ(padlink::portNumberFromName("COMx"), 0);
    EXPECT_EQ(padlink::portNumberFromName(""), 0);
    EXPECT_EQ(padlink::portNumberFromName("/dev/ttyS0"), 0);
}

TEST(PortNames, ProgramFolderComesFromQsHome)
{
    padlinktest::ProgramFolder folder;
    // programDirectory follows QS_HOME, which ProgramFolder points at its temporary folder.
    EXPECT_EQ(padlink::programDirectory(), folder.path().string());
}

TEST(PortNames, LinkedPortOpensThePseudoTerminal)
{
    padlinktest::ProgramFolder folder;
    padlinktest::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    folder.link(7, pty.slavePath());
    FakeMachine machine(folder.path() / "machine");
    const std::string dir = padlink::programDirectory();

    // A COM link in the ports folder wins over the machine's own devices, for a number as well as
    // for either name form.
    EXPECT_EQ(devicePathForPort(7, dir, machine.roots), pty.slavePath());
    EXPECT_EQ(devicePathForName("COM7", dir, machine.roots), pty.slavePath());
    EXPECT_EQ(devicePathForName("7", dir, machine.roots), pty.slavePath());
    // No link: the machine's ttyS port of that number.
    EXPECT_EQ(devicePathForName("COM3", dir, machine.roots), machine.dev("ttyS2"));
    EXPECT_EQ(devicePathForPort(1, dir, machine.roots), machine.dev("ttyS0"));
    // A device path is used as it is.
    EXPECT_EQ(devicePathForName("/dev/ttyUSB9", dir, machine.roots), "/dev/ttyUSB9");
    // An empty name or port 0 gives an empty path.
    EXPECT_EQ(devicePathForName("", dir, machine.roots), "");
    EXPECT_EQ(devicePathForPort(0, dir, machine.roots), "");
}

TEST(PortNames, RelativeLinkIsResolvedAgainstThePortsFolder)
{
    padlinktest::ProgramFolder folder;
    fs::create_directories(folder.path() / "devices");
    std::ofstream(folder.path() / "devices" / "keypad").put('\0');
    folder.link(4, "../devices/keypad");
    // The link target "../devices/keypad" is taken relative to the ports folder, not to the
    // working directory, and empty roots are enough because the link is found first.
    EXPECT_EQ(devicePathForPort(4, folder.path().string(), {}), (folder.path() / "devices" / "keypad").string());
}

TEST(PortNames, ListShowsLinkedPortsFirstThenTheMachinesDevices)
{
    padlinktest::ProgramFolder folder;
    padlinktest::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    FakeMachine machine(folder.path() / "machine");
    machine.addTty("ttyS0", true, "4"); // a real UART
    machine.addTty("ttyS1", true, "0"); // no UART behind it
    machine.addTty("ttyS2", false);     // not bound to a device
    machine.addTty("ttyS3", true);      // type unknown: listed
    machine.addTty("ttyUSB0", true);
    machine.addTty("ttyACM1", true);
    machine.addTty("tty5", false); // a console, never listed
    folder.link(7, pty.slavePath());
    folder.link(1, pty.slavePath()); // takes ttyS0's own number
    // A folder inside ports that is not a COM link must not show up in the list.
    fs::create_directories(folder.path() / "ports" / "notes");

    const auto ports = listSerialPorts(folder.path().string(), machine.roots);
    std::vector<std::pair<int, std::string>> seen;
    for (const auto &port : ports) {
        seen.emplace_back(port.portNumber, port.devicePath);
        const std::string suffix = "(COM" + std::to_string(port.portNumber) + ")";
        // Every friendly name must end with its "(COMn)" suffix.
        EXPECT_EQ(port.friendlyName.substr(port.friendlyName.size() - suffix.size()), suffix);
    }
    // Links come first (1, 7); ttyS3 keeps its own number 4; ttyS0, whose number 1 a link has
    // taken, and the two USB-style devices get 8, 9 and 10, after the highest number in use, 7;
    // ttyS1, ttyS2 and tty5 are left out.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, pty.slavePath()},      {7, pty.slavePath()},        {4, machine.dev("ttyS3")},
        {8, machine.dev("ttyS0")}, {9, machine.dev("ttyACM1")}, {10, machine.dev("ttyUSB0")},
    };
    EXPECT_EQ(seen, expected);

    // Every listed number opens the listed device.
    for (const auto &port : ports)
        EXPECT_EQ(devicePathForPort(port.portNumber, folder.path().string(), machine.roots), port.devicePath);
}

TEST(PortNames, DeviceBehindALinkIsListedOnce)
{
    padlinktest::ProgramFolder folder;
    FakeMachine machine(folder.path() / "machine");
    machine.addTty("ttyUSB0", true);
    // When a link points at a machine device, that device appears only under its linked number,
    // marked linked.
    folder.link(5, machine.dev("ttyUSB0"));
    const auto ports = listSerialPorts(folder.path().string(), machine.roots);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(ports[0].portNumber, 5);
    EXPECT_TRUE(ports[0].linked);
}
