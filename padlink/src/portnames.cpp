/*
 * Maps serial port numbers and names to device paths. listSerialPorts first collects the COMn
 * entries of the program folder's ports directory, then scans the tty class folder for ttyS,
 * ttyACM and ttyUSB devices that also exist under the device root, skips those already reached
 * through a link, and numbers the rest. devicePathForPort tries the link first, then that list,
 * then ttyS<n-1>. Filesystem failures are taken as error codes, so a missing folder yields an
 * empty result, and no state is kept between calls: each lookup scans again.
 */
#include "portnames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace padlink {

namespace {

std::string_view trimmed(std::string_view text)
{
    // The cast to unsigned char keeps isspace defined for bytes above 127.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Value of a non-empty run of decimal digits; 0 when not all digits or too large.
int decimalValue(std::string_view text)
{
    // The six-digit cap keeps the value below 1,000,000, so the int cannot overflow; "1234567" and
    // "12a" both give 0, as does empty text.
    if (text.empty() || text.size() > 6)
        return 0;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Number of a device name with the given prefix ("ttyS3" -> 3), or -1.
int deviceIndex(const std::string &name, std::string_view prefix)
{
    // The name must be longer than the prefix, so a bare "ttyS" gives -1 rather than 0.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return -1;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    // The digit check is needed here because decimalValue also returns 0 for bad text, which would
    // be confused with ttyS0's index 0.
    if (rest.size() > 6 || !std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return decimalValue(rest);
}

std::string readFirstLine(const fs::path &path)
{
    std::ifstream in(path);
    std::string line;
    if (in)
        std::getline(in, line);
    // A missing or unreadable file gives an empty string; only the first line is read.
    return std::string(trimmed(line));
}

// Product name of a USB serial device from sysfs, or empty.
std::string usbProductName(const fs::path &ttyClassDir)
{
    std::error_code ec;
    // Resolves the device link to the real sysfs device folder, whose ancestors are then searched.
    fs::path dir = fs::canonical(ttyClassDir / "device", ec);
    if (ec)
        return {};
    // Looks in the device folder and at most two parents, returning the first non-empty product
    // file.
    for (int level = 0; level < 3 && !dir.empty(); ++level) {
        const std::string product = readFirstLine(dir / "product");
        if (!product.empty())
            return product;
        dir = dir.parent_path();
    }
    return {};
}

// Target of ports/COMn: the link's destination (relative links resolved
// against the ports folder), or the entry itself when it is no link.
std::string linkedDevice(const fs::path &entry)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(entry, ec);
    // symlink_status looks at the link itself, so a link whose target is missing is still accepted
    // and its target path returned.
    if (ec || !fs::exists(status))
        return {};
    if (!fs::is_symlink(status))
        return entry.lexically_normal().string();
    fs::path target = fs::read_symlink(entry, ec);
    if (ec)
        return {};
    // A relative target is taken from the ports folder, e.g. ports/COM3 -> ../dev/ttyUSB0
    // normalizes to <program folder>/dev/ttyUSB0.
    if (target.is_relative())
        target = entry.parent_path() / target;
    return target.lexically_normal().string();
}

// Canonical form lets a link target and a device path naming the same device compare equal;
// unresolvable paths compare as written.
std::string sameFileKey(const std::string &path)
{
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    return ec ? path : canonical.string();
}

// kindOrder sorts ttyS before ttyACM before ttyUSB; index is the number after the name prefix.
struct MachineDevice
{
    int kindOrder; // ttyS, ttyACM, ttyUSB
    int index;
    std::string name;
    std::string label;
};

std::vector<MachineDevice> machineDevices(const PortScanRoots &roots)
{
    std::vector<MachineDevice> devices;
    std::error_code ec;
    fs::directory_iterator it(roots.sysClassTty, ec);
    if (ec)
        return devices;
    for (const fs::directory_entry &entry : it) {
        const std::string name = entry.path().filename().string();
        const fs::path classDir = fs::path(roots.sysClassTty) / name;
        std::error_code existsError;
        // Names listed in the tty class folder are kept only when the same name exists under the
        // device root.
        if (!fs::exists(fs::path(roots.dev) / name, existsError))
            continue;
        if (int k = deviceIndex(name, "ttyS"); k >= 0) {
            // Only ports the kernel found: a device link and a port type other than 0.
            if (!fs::exists(classDir / "device", existsError))
                continue;
            const std::string type = readFirstLine(classDir / "type");
            // A missing type file reads as empty and is accepted; only an explicit "0" is
            // rejected.
            if (type == "0")
                continue;
            devices.push_back({0, k, name, "Serial port"});
        } else if (int a = deviceIndex(name, "ttyACM"); a >= 0) {
            const std::string product = usbProductName(classDir);
            devices.push_back({1, a, name, product.empty() ? "USB modem" : product});
        } else if (int u = deviceIndex(name, "ttyUSB"); u >= 0) {
            const std::string product = usbProductName(classDir);
            devices.push_back({2, u, name, product.empty() ? "USB serial" : product});
        }
    }
    // E.g. ttyUSB0, ttyS2, ttyS0 become ttyS0, ttyS2, ttyUSB0; this order decides which unnumbered
    // device gets the lower number later.
    std::sort(devices.begin(), devices.end(), [](const MachineDevice &a, const MachineDevice &b) {
        return a.kindOrder != b.kindOrder ? a.kindOrder < b.kindOrder : a.index < b.index;
    });
    return devices;
}

std::string friendlyName(const std::string &label, const std::string &devicePath, int portNumber)
{
    // E.g. "Serial port /dev/ttyS0 (COM1)".
    std::string name = label + " " + devicePath + " (COM" + std::to_string(portNumber) + ")";
    return name;
}

} // namespace

std::string programDirectory()
{
    if (const char *home = std::getenv("QS_HOME"); home && *home) {
        std::string dir(home);
        // The size check keeps a bare "/" instead of emptying it.
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        return dir;
    }
#if defined(_WIN32)
    return ".";
#else
    std::error_code ec;
    // The /proc/self/exe link names the running executable; when it cannot be read, "." means the
    // current directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return ".";
    return exe.parent_path().string();
#endif
}

int portNumberFromName(std::string_view name)
{
    name = trimmed(name);
    // Case-insensitive, and only when something follows the prefix: " com12 " gives 12, "COM 5"
    // gives 5, and "COM" alone reaches decimalValue whole and gives 0.
    if (name.size() > 3 && std::toupper(static_cast<unsigned char>(name[0])) == 'C'
        && std::toupper(static_cast<unsigned char>(name[1])) == 'O' && std::toupper(static_cast<unsigned char>(name[2])) == 'M')
        name.remove_prefix(3);
    return decimalValue(trimmed(name));
}

std::vector<SerialPortEntry> listSerialPorts(const std::string &programDir, const PortScanRoots &roots)
{
    std::vector<SerialPortEntry> linked;
    std::error_code ec;
    const fs::path portsDir = fs::path(programDir) / "ports";
    fs::directory_iterator it(portsDir, ec);
    if (!ec) {
        for (const fs::directory_entry &entry : it) {
            const std::string name = entry.path().filename().string();
            // Unlike portNumberFromName, the prefix must be upper case here; "COM" with no digits
            // is skipped.
            if (name.size() < 4 || name.compare(0, 3, "COM") != 0)
                continue;
            const int number = decimalValue(std::string_view(name).substr(3));
            // COM0 and names with non-digit suffixes are skipped.
            if (number < 1)
                continue;
            const std::string device = linkedDevice(entry.path());
            if (device.empty())
                continue;
            linked.push_back({friendlyName("Linked port", device, number), number, device, true});
        }
    }
    std::sort(linked.begin(), linked.end(),
              [](const SerialPortEntry &a, const SerialPortEntry &b) { return a.portNumber < b.portNumber; });

    // Numbers and device identities taken by links, consulted when numbering the machine's
    // devices.
    std::set<int> used;
    std::set<std::string> linkedTargets;
    for (const SerialPortEntry &port : linked) {
        used.insert(port.portNumber);
        linkedTargets.insert(sameFileKey(port.devicePath));
    }

    std::vector<MachineDevice> devices = machineDevices(roots);
    std::vector<SerialPortEntry> machine;
    std::vector<const MachineDevice *> unnumbered;
    for (const MachineDevice &device : devices) {
        const std::string path = (fs::path(roots.dev) / device.name).string();
        // A device reached through a link is left out so it is not listed twice.
        if (linkedTargets.count(sameFileKey(path)))
            continue; // already listed under its link
        // ttyS<k> keeps k+1 only when free; with a link COM1, ttyS0 goes to the unnumbered group.
        if (device.kindOrder == 0 && !used.count(device.index + 1)) {
            used.insert(device.index + 1);
            machine.push_back({friendlyName(device.label, path, device.index + 1), device.index + 1, path, false});
        } else {
            unnumbered.push_back(&device);
        }
    }
    // Numbers continue after the highest in use without filling gaps: links COM1 and COM4 with
    // ttyS1 (gets 2) leave ttyUSB0 number 5.
    int next = used.empty() ? 1 : *used.rbegin() + 1;
    for (const MachineDevice *device : unnumbered) {
        const std::string path = (fs::path(roots.dev) / device->name).string();
        machine.push_back({friendlyName(device->label, path, next), next, path, false});
        ++next;
    }
    std::sort(machine.begin(), machine.end(),
              [](const SerialPortEntry &a, const SerialPortEntry &b) { return a.portNumber < b.portNumber; });

    // Linked entries come first, so the whole list is ordered by number only within each group.
    linked.insert(linked.end(), machine.begin(), machine.end());
    return linked;
}

std::string devicePathForPort(int portNumber, const std::string &programDir, const PortScanRoots &roots)
{
    if (portNumber < 1)
        return {};
#if defined(_WIN32)
    (void)programDir;
    (void)roots;
    // The \\.\COM form is the Windows device name that also works for ports above 9.
    return "\\\\.\\COM" + std::to_string(portNumber);
#else
    // The link is checked directly so rule 1 applies without a full device scan.
    const std::string linked = linkedDevice(fs::path(programDir) / "ports" / ("COM" + std::to_string(portNumber)));
    if (!linked.empty())
        return linked;
    for (const SerialPortEntry &port : listSerialPorts(programDir, roots)) {
        if (port.portNumber == portNumber)
            return port.devicePath;
    }
    // Used even when that device does not exist, e.g. port 3 gives /dev/ttyS2.
    return (fs::path(roots.dev) / ("ttyS" + std::to_string(portNumber - 1))).string();
#endif
}

std::string devicePathForName(std::string_view name, const std::string &programDir, const PortScanRoots &roots)
{
    const std::string_view text = trimmed(name);
    // A path is returned trimmed but unchecked; other text that parses to 0 gets an empty result
    // from devicePathForPort.
    if (!text.empty() && text.front() == '/')
        return std::string(text);
    return devicePathForPort(portNumberFromName(text), programDir, roots);
}

} // namespace padlink
