// Serial port names shared by the keypad library and the contest program.
//
// A port number n (or the name "COMn") means:
//   1. the device that <program folder>/ports/COMn points to (a symbolic
//      link made by the installer or the operator), else
//   2. the machine's serial device that the port list numbers n
//      (a USB adapter, or a ttyS port whose own number is taken by a link), else
//   3. /dev/ttyS<n-1>.
// A name that is already a device path (starts with '/') is used as it is.
// The program folder is $QS_HOME when set, else the directory of the
// running executable.
//
// No dependencies beyond the standard library and POSIX, so the program can
// compile this file in as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace padlink {

struct SerialPortEntry
{
    std::string friendlyName; // ends in "(COMn)"
    int portNumber = 0;
    std::string devicePath;
    bool linked = false; // from <program folder>/ports
};

// Where the machine's serial devices are looked up; tests point these at a
// temporary tree.
struct PortScanRoots
{
    std::string sysClassTty = "/sys/class/tty";
    std::string dev = "/dev";
};

// $QS_HOME when set and not empty, else the directory of the running
// executable (no trailing slash).
std::string programDirectory();

// "COM12", "com3", " 7 " -> 12, 3, 7; 0 when the text is no port number.
int portNumberFromName(std::string_view name);

// The ports in list order: linked ports (sorted by number), then the
// machine's serial devices (ttyS ports known to the kernel, ttyACM, ttyUSB),
// sorted by number. ttyS<k> is numbered k+1 unless a link takes that number;
// other devices get the numbers after the highest one in use.
std::vector<SerialPortEntry> listSerialPorts(const std::string &programDir, const PortScanRoots &roots = {});

// The device a port number opens; empty for numbers below 1.
std::string devicePathForPort(int portNumber, const std::string &programDir, const PortScanRoots &roots = {});

// The device a port name opens ("COM7", "7" or a device path); empty when
// the name is none of these.
std::string devicePathForName(std::string_view name, const std::string &programDir, const PortScanRoots &roots = {});

} // namespace padlink
