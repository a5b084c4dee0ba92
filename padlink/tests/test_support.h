// Helpers of the padlink tests: frames with checksums, pseudo-terminals,
// temporary program folders, waiting without fixed sleeps.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace padlinktest {

// A frame: the body (class, command, data), its two checksum characters, CR.
inline std::vector<uint8_t> frameOf(std::string_view body)
{
    // The checksum is the byte sum of the body modulo 256, split into two nibbles, each added to
    // '0', so nibbles 10 to 15 become ':' to '?'; for example, a sum of 41 gives "29".
    std::vector<uint8_t> frame(body.begin(), body.end());
    unsigned sum = 0;
    for (uint8_t c : frame)
        sum += c;
    sum &= 0xFF;
    frame.push_back(uint8_t('0' + sum / 16));
    frame.push_back(uint8_t('0' + sum % 16));
    frame.push_back(0x0D);
    return frame;
}

// Gives the same bytes as frameOf, as a std::string for comparing with received text.
inline std::string frameText(std::string_view body)
{
    const std::vector<uint8_t> frame = frameOf(body);
    return std::string(frame.begin(), frame.end());
}

// Checks the predicate before each deadline check and sleeps 2 ms between checks; returns false
// only after the timeout has passed with the predicate still false.
template <typename Predicate> bool waitUntil(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A pseudo-terminal: the test holds the master, the library opens the slave.
class PseudoTerminal
{
public:
    PseudoTerminal()
    {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        // If grantpt or unlockpt fails, master_ stays open with no slave path, so valid() is false
        // and the destructor still closes the descriptor.
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        const char *name = ::ptsname(master_);
        if (name)
            slavePath_ = name;
    }
    ~PseudoTerminal() { closeMaster(); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool valid() const { return master_ >= 0 && !slavePath_.empty(); }
    const std::string &slavePath() const { return slavePath_; }
    int masterFd() const { return master_; }

    // XON/XOFF output flow control of the slave side (settings made on
    // the master apply to the slave).
    bool setXonXoff(bool on) const
    {
        termios settings {};
        if (::tcgetattr(master_, &settings) != 0)
            return false;
        // IXON is an input flag: when it is set, received XON/XOFF characters stop and restart
        // output.
        if (on)
            settings.c_iflag |= IXON;
        else
            settings.c_iflag &= ~tcflag_t(IXON);
        return ::tcsetattr(master_, TCSANOW, &settings) == 0;
    }

    // Can be called more than once; it also lets a test close the master before the library is
    // done, and the destructor's later call is then harmless.
    void closeMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    bool write(std::string_view bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // Loops over partial writes; an error or a zero-byte write returns false, with the
            // bytes written so far already sent.
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
    bool write(const std::vector<uint8_t> &bytes) const
    {
        return write(std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    }

    // Reads until `count` bytes arrived or the time is up.
    std::string read(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const
    {
        std::string data;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (data.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd readable {master_, POLLIN, 0};
            // Each poll waits only for the time left; a timeout, a poll error, or a read error or
            // EOF ends the loop and returns what has arrived, which may be shorter than count.
            if (::poll(&readable, 1, int(left.count())) <= 0)
                break;
            char buffer[1024];
            // Never asks for more than the bytes still wanted, so bytes past count stay unread for
            // the next call.
            const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - data.size()));
            if (n <= 0)
                break;
            data.append(buffer, size_t(n));
        }
        return data;
    }

    // True when the master has something to read within the time.
    bool hasData(std::chrono::milliseconds timeout) const
    {
        pollfd readable {master_, POLLIN, 0};
        // Only polls; it does not consume anything.
        return ::poll(&readable, 1, int(timeout.count())) > 0;
    }

private:
    int master_ = -1;
    std::string slavePath_;
};

// A temporary program folder, set as QS_HOME while it lives.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "padlink-test-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place and creates the folder; path_ is set only when that
        // succeeds.
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        // Overwrites any existing QS_HOME for as long as this object lives.
        std::filesystem::create_directories(path_ / "ports");
        ::setenv("QS_HOME", path_.c_str(), 1);
    }
    ~ProgramFolder()
    {
        ::unsetenv("QS_HOME");
        std::error_code ec;
        // The error_code overload keeps cleanup from throwing in the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }

    void link(int portNumber, const std::string &target) const
    {
        // Creates ports/COM<n> as a symlink that stores target as given, so relative targets stay
        // relative to the ports folder.
        std::filesystem::create_symlink(target, path_ / "ports" / ("COM" + std::to_string(portNumber)));
    }

private:
    std::filesystem::path path_;
};

} // namespace padlinktest
