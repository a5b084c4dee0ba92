// One serial port of the keypad library, with a read side (used by the
// receive thread or by synchronous reception) and a write side (used by the
// send calls) that may run on different threads at the same time.
//
// The implementation is chosen by the build: serial_posix.cpp (termios) or
// serial_win32.cpp.
#pragma once

#include <cstdint>
#include <string>

namespace padlink {

// Manual-reset event that wakes the receive thread, also while it waits
// for data.
class StopEvent
{
public:
    StopEvent() = default;
    ~StopEvent();
    StopEvent(const StopEvent &) = delete;
    StopEvent &operator=(const StopEvent &) = delete;

    bool create();
    void close();
    void set();
    void reset();

#if defined(_WIN32)
    void *nativeHandle() const { return handle_; }

private:
    void *handle_ = nullptr;
#else
    int nativeHandle() const { return readFd_; }

private:
    int readFd_ = -1;
    int writeFd_ = -1;
#endif
};

class CSerial
{
public:
    // Wait limit of one byte in SendData.
    static constexpr int byteWriteTimeoutMs = 1000;
    // How long close() lets queued output leave before dropping it.
    static constexpr int closeDrainLimitMs = 500;

    enum class WaitResult { DataReady, Stopped, Failed };

    CSerial() = default;
    ~CSerial();
    CSerial(const CSerial &) = delete;
    CSerial &operator=(const CSerial &) = delete;

    // Opens the device exclusively: 8 data bits, no parity, one stop bit at
    // the given rate, raw; flow control and the other settings stay as the
    // port had them. Returns true at once when already open.
    bool open(const std::string &devicePath, int baudRate);
    // Lets queued output leave (at most closeDrainLimitMs, so a stalled
    // line never blocks), then closes the port.
    void close();
    bool isOpen() const;

    // Writes byte by byte; a byte that cannot be written within
    // byteWriteTimeoutMs ends the call. Returns the bytes written.
    int SendData(const uint8_t *bytes, int length);

    // Bytes in the input queue (0 when closed).
    int bytesWaiting() const;

    // Synchronous read: reads the queued bytes (at most size); when none are
    // queued, waits up to waitMs for the first ones. Returns the count.
    int read(uint8_t *buffer, int size, int waitMs);

    // Receive thread: blocks until data arrives, the stop event is set, or
    // the port fails. The stop event wins over data.
    WaitResult waitForData(const StopEvent &stop);

    // Reads what is available without waiting: count, 0 when nothing,
    // -1 when the port failed (error or end of file).
    int readAvailable(uint8_t *buffer, int size);

    // Discards unread input. Unsent output is left to go out: a frame sent
    // just before switching modes or releasing the port is not cut off.
    void discardInput();

private:
#if defined(_WIN32)
    void *handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

} // namespace padlink
