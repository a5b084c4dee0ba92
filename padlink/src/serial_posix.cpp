// Serial port on POSIX terminals (termios), non-blocking I/O with poll.
#include "serial.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "trace.h"

namespace padlink {

namespace {

// Finds the termios speed constant for a numeric rate by linear search through the table. Any rate
// not listed returns false, so open() refuses, for example, 12345 before it touches the device.
// The two highest rates are in the table only where the platform defines their constants.
bool speedConstant(int baudRate, speed_t &speed)
{
    struct Rate
    {
        int baud;
        speed_t constant;
    };
    static constexpr Rate rates[]
        = { {50, B50},
            {75, B75},
            {110, B110},
            {134, B134},
            {150, B150},
            {200, B200},
            {300, B300},
            {600, B600},
            {1200, B1200},
            {1800, B1800},
            {2400, B2400},
            {4800, B4800},
            {9600, B9600},
            {19200, B19200},
            {38400, B38400},
            {57600, B57600},
            {115200, B115200},
            {230400, B230400},
#if defined(B460800)
            {460800, B460800},
#endif
#if defined(B921600)
            {921600, B921600},
#endif
          };
    for (const Rate &rate : rates) {
        if (rate.baud == baudRate) {
            speed = rate.constant;
            return true;
        }
    }
    return false;
}

// Adds O_NONBLOCK to the descriptor's current status flags. If reading the flags fails, the
// descriptor is left as it was.
void setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

} // namespace

// ---- StopEvent: a self-pipe; readable while set.

StopEvent::~StopEvent() { close(); }

// A second call keeps the existing pipe. Both ends are non-blocking for two reasons: set() on a
// full pipe fails with EAGAIN instead of blocking, and the pipe is readable then anyway. Also,
// reset() can drain the pipe until EAGAIN. Close-on-exec keeps both ends out of child processes.
bool StopEvent::create()
{
    if (readFd_ >= 0)
        return true;
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    for (int fd : fds) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        setNonBlocking(fd);
    }
    readFd_ = fds[0];
    writeFd_ = fds[1];
    return true;
}

void StopEvent::close()
{
    if (readFd_ >= 0)
        ::close(readFd_);
    if (writeFd_ >= 0)
        ::close(writeFd_);
    readFd_ = writeFd_ = -1;
}

// One byte makes the read end readable, and that is the condition waitForData polls for. Repeated
// calls only add bytes, which reset() drains. Only EINTR is retried.
void StopEvent::set()
{
    if (writeFd_ < 0)
        return;
    const char signal = 1;
    while (::write(writeFd_, &signal, 1) < 0 && errno == EINTR) { }
}

// Reads until the pipe is empty (EAGAIN) or closed, not just once. A single 64-byte read would
// leave bytes behind after more than 64 set() calls, and the event would still read as set.
void StopEvent::reset()
{
    if (readFd_ < 0)
        return;
    char drain[64];
    for (;;) {
        const ssize_t n = ::read(readFd_, drain, sizeof drain);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        break;
    }
}

// ---- CSerial

CSerial::~CSerial() { close(); }

// Rejects an empty path or an unknown rate before opening anything. O_NONBLOCK keeps open and
// every later read and write from blocking. O_NOCTTY keeps the port from becoming the controlling
// terminal.
bool CSerial::open(const std::string &devicePath, int baudRate)
{
    if (fd_ >= 0)
        return true;
    speed_t speed;
    if (devicePath.empty() || !speedConstant(baudRate, speed)) {
        trace("CSerial::open %s: unsupported rate %d", devicePath.c_str(), baudRate);
        return false;
    }
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        trace("CSerial::open %s failed, errno %d", devicePath.c_str(), errno);
        return false;
    }
    // Traces the failed step with errno, then closes the descriptor. It returns false, so each
    // later check ends open() in one statement and fd_ stays -1.
    auto fail = [fd, &devicePath](const char *step) {
        trace("CSerial::open %s: %s failed, errno %d", devicePath.c_str(), step, errno);
        ::close(fd);
        return false;
    };
    // Exclusive: one owner per port, also among processes of the same user.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail("lock");
    termios settings {};
    if (::tcgetattr(fd, &settings) != 0)
        return fail("tcgetattr");
    // Sets 8N1: clears the size, parity and two-stop bits, then sets 8 bits. CREAD enables the
    // receiver and CLOCAL ignores modem lines. IXON and CRTSCTS are not touched, so XON/XOFF set
    // on the port beforehand still applies.
    settings.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    // Raw input: no break handling, parity marking, bit stripping or CR/NL translation, so every
    // byte value reaches the frame parser unchanged.
    settings.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | INPCK);
    settings.c_oflag &= ~tcflag_t(OPOST);
    settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // With VMIN 1 and VTIME 0, a blocking read would return as soon as one byte is there. On this
    // non-blocking descriptor a read returns at once either way.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0)
        return fail("cfsetspeed");
    if (::tcsetattr(fd, TCSANOW, &settings) != 0)
        return fail("tcsetattr");
#if defined(TIOCEXCL)
    ::ioctl(fd, TIOCEXCL);
#endif
    // fd_ is set only after every step has succeeded, so isOpen() never reports a half-configured
    // port.
    fd_ = fd;
    trace("CSerial::open %s at %d", devicePath.c_str(), baudRate);
    return true;
}

// Polls the output queue every 5 ms, 100 polls in all for the 500 ms limit. If TIOCOUTQ fails or
// the queue is empty, pending is set to 0, so nothing is flushed.
void CSerial::close()
{
    if (fd_ < 0)
        return;
    int pending = 0;
    for (int waitedMs = 0; waitedMs < closeDrainLimitMs; waitedMs += 5) {
        if (::ioctl(fd_, TIOCOUTQ, &pending) != 0 || pending <= 0) {
            pending = 0;
            break;
        }
        ::usleep(5000);
    }
    if (pending > 0) // the line is stalled: drop the rest so close() does not block
        ::tcflush(fd_, TCOFLUSH);
#if defined(TIOCNXCL)
    ::ioctl(fd_, TIOCNXCL);
#endif
    ::close(fd_);
    fd_ = -1;
}

bool CSerial::isOpen() const { return fd_ >= 0; }

// Writes one byte per call, so the returned count is exactly what the driver accepted. On EAGAIN
// it waits up to byteWriteTimeoutMs for POLLOUT. A timeout, a poll error, a zero-byte write or any
// other errno ends the call with the count so far.
int CSerial::SendData(const uint8_t *bytes, int length)
{
    if (fd_ < 0 || !bytes || length <= 0)
        return 0;
    int written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd_, bytes + written, 1);
        if (n == 1) {
            ++written;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd writable {fd_, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&writable, 1, byteWriteTimeoutMs);
            } while (ready < 0 && errno == EINTR);
            if (ready == 1 && (writable.revents & POLLOUT))
                continue;
        }
        break; // timed out, failed or nothing written
    }
    trace("CSerial::SendData len=%d", written);
    return written;
}

// A failing FIONREAD is reported as 0, the same as a closed port.
int CSerial::bytesWaiting() const
{
    if (fd_ < 0)
        return 0;
    int queued = 0;
    if (::ioctl(fd_, FIONREAD, &queued) != 0)
        return 0;
    return queued;
}

// Waits only when the queue is empty and waitMs is positive. The deadline is fixed before the
// loop, so an EINTR retry polls only for the time left. A timeout or poll error returns 0, and
// readAvailable's -1 is also folded to 0.
int CSerial::read(uint8_t *buffer, int size, int waitMs)
{
    if (fd_ < 0 || !buffer || size <= 0)
        return 0;
    if (bytesWaiting() == 0 && waitMs > 0) {
        pollfd readable {fd_, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            const int ready = ::poll(&readable, 1, int(std::max<int64_t>(0, left.count())));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return 0;
            break;
        }
    }
    const int count = readAvailable(buffer, size);
    return count > 0 ? count : 0;
}

// Blocks with no timeout on both descriptors. The stop pipe is checked first, so a stop wins when
// both are ready, and any event on it counts. An error or hangup on the port while POLLIN is still
// set gives DataReady first; the following read then reports the failure.
CSerial::WaitResult CSerial::waitForData(const StopEvent &stop)
{
    if (fd_ < 0)
        return WaitResult::Failed;
    pollfd fds[2] = {{stop.nativeHandle(), POLLIN, 0}, {fd_, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return WaitResult::Failed;
        }
        if (fds[0].revents)
            return WaitResult::Stopped;
        if (fds[1].revents & POLLIN)
            return WaitResult::DataReady;
        if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            return WaitResult::Failed;
    }
}

// One read of up to size bytes, retried on EINTR. End of file (0) becomes -1, while EAGAIN becomes
// 0, so the receive thread can tell a vanished device from an empty queue.
int CSerial::readAvailable(uint8_t *buffer, int size)
{
    if (fd_ < 0 || !buffer || size <= 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size_t(size));
        if (n > 0)
            return int(n);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return -1; // error, or end of file (the device went away)
    }
}

// TCIFLUSH drops only received bytes that have not been read; output still queued is left alone.
void CSerial::discardInput()
{
    if (fd_ >= 0)
        ::tcflush(fd_, TCIFLUSH);
}

} // namespace padlink
