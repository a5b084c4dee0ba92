// CProtocol: one open keypad receiver port with its buffers, callback and
// receive thread. The exported handle is the object's address.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "frames.h"
#include "serial.h"

namespace padlink {

class CProtocol
{
public:
    explicit CProtocol(PadlinkCallback callback);
    ~CProtocol(); // stops the receive thread and closes the port
    CProtocol(const CProtocol &) = delete;
    CProtocol &operator=(const CProtocol &) = delete;

    // Opens the device of a port number (see portnames.h).
    bool open(int portNumber, int baudRate);
    bool openDevice(const std::string &devicePath, int baudRate);

    intptr_t handle() const { return reinterpret_cast<intptr_t>(this); }

    // mode != 0: start asynchronous reception; 0: stop it. 1 / 0.
    int SetRevMode(int mode);
    // True while the receive thread runs.
    bool isReceiving() const { return threadRunning_.load(); }
    // True when called from this object's receive thread (inside the callback).
    bool onReceiveThread() const;

    int SendPobj(const ProtocolObj *object);
    int SendBuf(const uint8_t *bytes, int length);
    int SendHexStr(const char *text, int length);
    int RevPobj(ProtocolObj *buffer, int bufferSize, int waitMs);

private:
    void OnReadData();
    void MakeOBJ(const uint8_t *frame, int length);
    bool stopReceiving();

    CSerial port_;
    ReceiveBuffer receiveBuffer_;
    ProtocolObj objectBuffer_ {}; // the record handed to the callback
    PadlinkCallback callback_;
    std::atomic<bool> asynchronous_ {false};
    std::atomic<bool> threadRunning_ {false};
    std::atomic<std::thread::id> receiveThreadId_ {};
    std::thread thread_;
    StopEvent stopEvent_;
};

} // namespace padlink
