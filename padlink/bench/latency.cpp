// padlink_latency: delay from writing a frame into a pseudo-terminal to the
// library's callback, through the exported interface.
//
//   padlink_latency [ITERATIONS]
//
// The clock starts just before the write() of the whole frame (so the
// figure includes the write call) and stops at the start of the callback.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "padlink/padlink.h"

namespace {

using Clock = std::chrono::steady_clock;
// Zero means no callback has run yet. The main loop resets it before each write, and the callback
// stores a steady-clock tick count.
std::atomic<long long> callbackAt {0};

void onRecord(const ProtocolObj *)
{
    // The release store pairs with the acquire load in main, and notify_one wakes the blocked
    // waiter.
    callbackAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    callbackAt.notify_one();
}

// Same layout as the library's frames: the body, its byte sum modulo 256 as '0' plus each nibble,
// then a carriage return.
std::string frameOf(const std::string &body)
{
    unsigned sum = 0;
    for (unsigned char c : body)
        sum += c;
    sum &= 0xFF;
    return body + char('0' + sum / 16) + char('0' + sum % 16) + '\r';
}

} // namespace

int main(int argc, char **argv)
{
    // A missing argument gives 2000 measured frames. A non-numeric argument, or one below one,
    // gives one.
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return 1;
    }
    // Raw mode, so the terminal layer passes the frame bytes through unchanged.
    termios raw {};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);

    // mkdtemp replaces the trailing XXXXXX in place, which is why the string's own buffer is
    // passed to it.
    std::string folder = (std::filesystem::temp_directory_path() / "padlink-latency-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    std::filesystem::create_directories(folder + "/ports");
    // Links the slave side as ports/COM1 inside the new folder, and QS_HOME is pointed at that
    // folder; the handle below is opened on port 1.
    std::filesystem::create_symlink(::ptsname(master), folder + "/ports/COM1");
    ::setenv("QS_HOME", folder.c_str(), 1);

    const intptr_t handle = CreateProtocolObj(1, 57600, onRecord);
    // Stops the run if either the open or the mode change returns 0.
    if (!handle || !SetRevMode(handle, -1)) {
        std::fprintf(stderr, "cannot open the pseudo-terminal through padlink\n");
        return 1;
    }

    const std::string frame = frameOf("#7012");
    std::vector<double> delaysUs;
    delaysUs.reserve(size_t(iterations));
    // The first 50 frames are warm-up and are not recorded.
    for (int i = 0; i < iterations + 50; ++i) {
        callbackAt.store(0);
        const auto start = Clock::now();
        if (::write(master, frame.data(), frame.size()) != ssize_t(frame.size())) {
            std::perror("write");
            return 1;
        }
        // Block (not spin) so the receive thread has the CPU to itself.
        while (callbackAt.load(std::memory_order_acquire) == 0)
            callbackAt.wait(0, std::memory_order_acquire);
        // Rebuilds the callback's time point from its tick count. Both readings come from the same
        // steady clock.
        const auto end = Clock::time_point(Clock::duration(callbackAt.load()));
        if (i >= 50) // warm-up
            delaysUs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // A pause between frames, so each measurement starts with the line idle.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ReleaseProtocolObj(handle);
    ::close(master);
    std::filesystem::remove_all(folder);

    std::sort(delaysUs.begin(), delaysUs.end());
    // Nearest-rank percentile on the sorted delays, clamped to the last index. With 2000 delays, q
    // = 0.99 picks index 1980.
    const auto at = [&](double q) { return delaysUs[std::min(delaysUs.size() - 1, size_t(q * double(delaysUs.size())))]; };
    std::printf("frames: %d\nmedian: %.1f us\np99:    %.1f us\nmax:    %.1f us\n", iterations, at(0.5), at(0.99),
                delaysUs.back());
    return 0;
}
