/*
 * Ties a serial port to the frame codec and delivers received frames either on request or from a
 * background thread. SetRevMode with a nonzero mode starts OnReadData, which waits on the port or
 * the stop event, fills the receive buffer and passes each frame through MakeOBJ to the callback;
 * mode 0 or the destructor stops it by setting the stop event and joining. RevPobj reads
 * synchronously and refuses while the thread runs. SendPobj encodes a record, SendBuf sends raw
 * bytes and SendHexStr sends hex text with checksum and carriage return added. Each call first
 * requires the opened port.
 */
#include "protocol.h"

#include <chrono>

#include "portnames.h"
#include "trace.h"

namespace padlink {

namespace {

// -1 marks a character that is no hex digit, so callers can reject the text.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

CProtocol::CProtocol(PadlinkCallback callback)
    : callback_(callback)
{
}

CProtocol::~CProtocol()
{
    // Joining the receive thread from within itself is impossible, so in that case stopReceiving
    // leaves it running and it is detached below.
    stopReceiving();
    if (thread_.joinable()) // only when destroyed from its own callback
        thread_.detach();
    port_.close();
}

bool CProtocol::open(int portNumber, int baudRate)
{
    return openDevice(devicePathForPort(portNumber, programDirectory()), baudRate);
}

bool CProtocol::openDevice(const std::string &devicePath, int baudRate)
{
    // The stop event is made before the port is opened, so the receive thread always has an event
    // to wait on.
    if (!stopEvent_.create())
        return false;
    return port_.open(devicePath, baudRate);
}

bool CProtocol::onReceiveThread() const { return receiveThreadId_.load() == std::this_thread::get_id(); }

int CProtocol::SetRevMode(int mode)
{
    if (!port_.isOpen())
        return 0;
    if (mode == 0)
        return stopReceiving() ? 1 : 0;
    if (!callback_)
        return 0;
    // A joinable thread whose running flag is cleared ended on a read error; it must be joined
    // because assigning to a joinable std::thread terminates the program.
    if (thread_.joinable()) {
        if (threadRunning_.load())
            return 1;
        if (onReceiveThread())
            return 0;
        thread_.join(); // ended after a read error; start afresh
    }
    // Leftover bytes, the stop signal and unread input are cleared so the new thread starts on
    // fresh data.
    receiveBuffer_.clear();
    stopEvent_.reset();
    port_.discardInput();
    // Both flags are set before the thread starts, so its loop runs from the first check and
    // RevPobj refuses at once.
    asynchronous_ = true;
    threadRunning_ = true;
    try {
        thread_ = std::thread(&CProtocol::OnReadData, this);
    } catch (...) {
        asynchronous_ = false;
        threadRunning_ = false;
        return 0;
    }
    return 1;
}

bool CProtocol::stopReceiving()
{
    if (!thread_.joinable())
        return true;
    if (onReceiveThread()) {
        trace("SetRevMode/ReleaseProtocolObj called from the receive callback: ignored");
        return false;
    }
    // The flag ends the loop after the current pass and the event wakes a pending wait; both are
    // needed for a prompt stop.
    asynchronous_ = false;
    stopEvent_.set();
    thread_.join();
    stopEvent_.reset();
    port_.discardInput();
    return true;
}

void CProtocol::OnReadData()
{
    // Recorded so onReceiveThread can detect calls made from the callback.
    receiveThreadId_ = std::this_thread::get_id();
    // Marks the end of the thread on every way out.
    struct Finished
    {
        CProtocol *protocol;
        ~Finished()
        {
            protocol->threadRunning_ = false;
            protocol->receiveThreadId_ = std::thread::id();
        }
    } finished {this};

    if (!port_.isOpen()) {
        threadRunning_ = false;
        reportError(handle(), "设备没有打开");
        return;
    }
    // Frames are handed over on this thread while still inside the receive buffer, before commit
    // removes them.
    const auto deliver = [this](const uint8_t *frame, int length) { MakeOBJ(frame, length); };
    while (asynchronous_.load(std::memory_order_relaxed)) {
        if (receiveBuffer_.discardOlderHalfIfFull())
            trace("Waring RevBuf OverOut....");
        const CSerial::WaitResult waited = port_.waitForData(stopEvent_);
        if (waited == CSerial::WaitResult::Stopped) {
            trace("切换模式事件......");
            break;
        }
        // Any wait result besides DataReady and Stopped counts as a read error.
        const int count = waited == CSerial::WaitResult::DataReady
            ? port_.readAvailable(receiveBuffer_.freeSpace(), receiveBuffer_.freeCount())
            : -1;
        // The thread ends but stays joinable; the next SetRevMode joins it before starting again.
        if (count < 0) {
            asynchronous_ = false;
            threadRunning_ = false;
            reportError(handle(), "读取设备数据错误");
            return;
        }
        if (count == 0)
            continue;
        receiveBuffer_.commit(count, deliver);
    }
}

void CProtocol::MakeOBJ(const uint8_t *frame, int length)
{
    // Frames that fail to convert are dropped silently; the callback gets the shared
    // objectBuffer_, which the next frame overwrites.
    if (!callback_ || !convertFrame(&objectBuffer_, frame, length))
        return;
    objectBuffer_.Valid = 1;
    callback_(&objectBuffer_);
}

int CProtocol::SendPobj(const ProtocolObj *object)
{
    trace("API SendPobj");
    if (!port_.isOpen() || !object)
        return 0;
    uint8_t frame[PADLINK_BUFFER_SIZE];
    const int length = CreateProtocolBuf(object, frame, sizeof frame);
    if (length == 0)
        return 0;
    traceHex("SendPobj", frame, length);
    // A partial send counts as failure.
    return port_.SendData(frame, length) == length ? 1 : 0;
}

int CProtocol::SendBuf(const uint8_t *bytes, int length)
{
    if (!port_.isOpen() || !bytes || length <= 0)
        return 0;
    traceHex("SendBuf", bytes, length);
    return port_.SendData(bytes, length);
}

int CProtocol::SendHexStr(const char *text, int length)
{
    if (!port_.isOpen() || !text || length <= 0)
        return 0;
    uint8_t frame[PADLINK_BUFFER_SIZE];
    int count = 0;
    // Spaces between bytes are skipped and a NUL ends the text early; e.g. "23 31" gives 0x23
    // 0x31, sum 84, checksum characters '5' '4', then the carriage return.
    for (int i = 0; i < length && text[i] != '\0';) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = i + 1 < length ? hexValue(text[i + 1]) : -1;
        // count + 3 keeps room for the two checksum characters and the carriage return.
        if (high < 0 || low < 0 || count + 3 > int(sizeof frame)) {
            trace("SendHexStr: not a hexadecimal byte at %d", i);
            return 0;
        }
        frame[count++] = uint8_t(high * 16 + low);
        i += 2;
    }
    if (count == 0)
        return 0;
    const uint8_t sum = frameChecksum(frame, count);
    frame[count++] = uint8_t('0' + sum / 16);
    frame[count++] = uint8_t('0' + sum % 16);
    frame[count++] = kFrameEnd;
    traceHex("SendHexStr", frame, count);
    return port_.SendData(frame, count);
}

int CProtocol::RevPobj(ProtocolObj *buffer, int bufferSize, int waitMs)
{
    if (threadRunning_.load()) {
        trace("错误,处于异步模式接收方式,请先切换接受模式");
        return 0;
    }
    if (!port_.isOpen() || !buffer || bufferSize <= 0)
        return 0;

    // Collect what arrives until a frame is complete or the time is up.
    uint8_t bytes[PADLINK_BUFFER_SIZE];
    int count = 0;
    // A negative wait is treated as 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The timeout shrinks with each pass so the total wait stays within waitMs.
        const int got = port_.read(bytes + count, int(sizeof bytes) - count, int(std::max<int64_t>(0, left.count())));
        const bool complete = got > 0 && std::memchr(bytes + count, kFrameEnd, size_t(got));
        count += got;
        // Ends at a carriage return in the new bytes, a read that returned nothing, or a full
        // buffer.
        if (complete || got == 0 || count == int(sizeof bytes))
            break;
    }

    // The last complete frame: the last carriage return and the nearest
    // class character before it.
    int end = count - 1;
    // The search stops above index 0 because a carriage return there has no room for a class
    // character before it; earlier complete frames are discarded.
    while (end > 0 && bytes[end] != kFrameEnd)
        --end;
    if (end <= 0)
        return 0;
    int start = end - 1;
    while (start >= 0 && !isClassChar(bytes[start]))
        --start;
    if (start < 0)
        return 0;
    // Conversion goes into a full local record, and only its extent is copied, so the caller's
    // buffer needs just that many bytes.
    ProtocolObj record;
    const int extent = convertFrame(&record, bytes + start, end - start + 1);
    if (extent == 0 || extent > bufferSize)
        return 0;
    std::memcpy(buffer, &record, size_t(extent));
    buffer->Valid = 1;
    return 1;
}

} // namespace padlink
