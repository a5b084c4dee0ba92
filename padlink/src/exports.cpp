// The exported C interface of the keypad library.
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "padlink/padlink.h"
#include "portnames.h"
#include "protocol.h"
#include "trace.h"

namespace padlink {
namespace {

// One open handle: its object, the calls running on it now, and the locks
// that keep concurrent calls on the same handle apart.
struct Slot
{
    explicit Slot(std::unique_ptr<CProtocol> object)
        : protocol(std::move(object))
    {
    }

    std::unique_ptr<CProtocol> protocol;
    int calls = 0;        // exported calls in progress (guarded by the library's mutex)
    std::mutex sendMutex; // one frame at a time on the line
    std::mutex modeMutex; // SetRevMode starts and stops the receive thread
};

// State of the loaded library: the open handles and the port list.
//
// A handle stays valid for the whole of a call that found it: the call
// counts itself in, and ReleaseProtocolObj, after taking the handle out of
// the table (later calls find nothing), waits until the calls in progress
// have returned before it destroys the object.
class Library
{
public:
    ~Library()
    {
        // Unloading with handles still open: their destructors stop the
        // threads and close the ports.
        live_.clear();
    }

    intptr_t add(std::unique_ptr<CProtocol> protocol)
    {
        const intptr_t handle = protocol->handle();
        auto slot = std::make_shared<Slot>(std::move(protocol));
        std::lock_guard lock(mutex_);
        live_[handle] = std::move(slot);
        return handle;
    }

    // The slot of an open handle, counted as in use until leave(); nullptr
    // for 0 and for handles not (or no longer) open.
    std::shared_ptr<Slot> enter(intptr_t handle)
    {
        if (handle == 0)
            return nullptr;
        std::lock_guard lock(mutex_);
        auto it = live_.find(handle);
        if (it == live_.end())
            return nullptr;
        ++it->second->calls;
        return it->second;
    }

    void leave(Slot &slot)
    {
        std::lock_guard lock(mutex_);
        if (--slot.calls == 0)
            idle_.notify_all();
    }

    // Takes the handle out of the table, waits for the calls in progress on
    // it and destroys the object (which stops its thread and closes the
    // port). Refused from the handle's own receive thread: destroying the
    // object there would leave the thread running on freed memory, and
    // waiting for it would wait for itself.
    void release(intptr_t handle)
    {
        std::shared_ptr<Slot> slot;
        {
            std::unique_lock lock(mutex_);
            auto it = live_.find(handle);
            if (it == live_.end())
                return;
            if (it->second->protocol->onReceiveThread()) {
                trace("ReleaseProtocolObj  %jX called from its callback: ignored", uintmax_t(handle));
                return;
            }
            slot = std::move(it->second);
            live_.erase(it);
            idle_.wait(lock, [&slot] { return slot->calls == 0; });
        }
        trace("ReleaseProtocolObj  %jX ", uintmax_t(handle));
        slot->protocol.reset();
    }

    // The port list is built when found empty and kept afterwards.
    int portCount()
    {
        std::lock_guard lock(mutex_);
        fillPortsIfEmpty();
        return int(ports_.size());
    }

    bool portInfo(int index, ComPortInfo *info)
    {
        std::lock_guard lock(mutex_);
        fillPortsIfEmpty();
        if (!info || index < 0 || index >= int(ports_.size()))
            return false;
        *info = ports_[size_t(index)];
        return true;
    }

private:
    void fillPortsIfEmpty()
    {
        if (!ports_.empty())
            return;
        for (const SerialPortEntry &entry : listSerialPorts(programDirectory())) {
            ComPortInfo info {};
            std::strncpy(info.FriendlyName, entry.friendlyName.c_str(), sizeof info.FriendlyName - 1);
            info.PortNumber = entry.portNumber;
            ports_.push_back(info);
        }
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    std::unordered_map<intptr_t, std::shared_ptr<Slot>> live_;
    std::vector<ComPortInfo> ports_;
};

Library &library()
{
    static Library instance;
    return instance;
}

// The slot of a handle for the length of one exported call.
class HandleUse
{
public:
    explicit HandleUse(intptr_t handle)
        : slot_(library().enter(handle))
    {
    }
    ~HandleUse()
    {
        if (slot_)
            library().leave(*slot_);
    }
    HandleUse(const HandleUse &) = delete;
    HandleUse &operator=(const HandleUse &) = delete;

    explicit operator bool() const { return slot_ != nullptr; }
    Slot &slot() const { return *slot_; }
    CProtocol &protocol() const { return *slot_->protocol; }

private:
    std::shared_ptr<Slot> slot_;
};

} // namespace
} // namespace padlink

using padlink::CProtocol;
using padlink::HandleUse;
using padlink::library;
using padlink::trace;

extern "C" {

PADLINK_API int GetProtocolVersion(void) { return 1; }

PADLINK_API int GetComPortCount(void)
{
    try {
        return library().portCount();
    } catch (...) {
        return 0;
    }
}

PADLINK_API int GetComPortInfo(int index, ComPortInfo *info)
{
    try {
        return library().portInfo(index, info) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

PADLINK_API intptr_t CreateProtocolObj(int portNumber, int baudRate, PadlinkCallback callback)
{
    try {
        auto protocol = std::make_unique<CProtocol>(callback);
        if (!protocol->open(portNumber, baudRate)) {
            trace("CreateProtocolObj COM%d failed", portNumber);
            return 0;
        }
        const intptr_t handle = library().add(std::move(protocol));
        trace("CreateProtocolObj  %jX ", uintmax_t(handle));
        return handle;
    } catch (...) {
        return 0;
    }
}

PADLINK_API void ReleaseProtocolObj(intptr_t handle)
{
    trace("API ReleaseProtocolObj");
    library().release(handle);
}

PADLINK_API int SetRevMode(intptr_t handle, int mode)
{
    HandleUse use(handle);
    if (!use)
        return 0;
    CProtocol &protocol = use.protocol();
    // From the callback the thread is neither started nor stopped (the
    // object refuses a stop there), and another thread may be holding the
    // lock while it waits for this very thread to end.
    if (protocol.onReceiveThread())
        return protocol.SetRevMode(mode);
    std::lock_guard lock(use.slot().modeMutex);
    return protocol.SetRevMode(mode);
}

PADLINK_API int IsRevAnsyMode(intptr_t handle)
{
    HandleUse use(handle);
    return use && use.protocol().isReceiving() ? 1 : 0;
}

PADLINK_API int SendPobj(intptr_t handle, const ProtocolObj *object)
{
    HandleUse use(handle);
    if (!use)
        return 0;
    std::lock_guard lock(use.slot().sendMutex);
    return use.protocol().SendPobj(object);
}

PADLINK_API int SendBuf(intptr_t handle, const void *bytes, int length)
{
    HandleUse use(handle);
    if (!use)
        return 0;
    std::lock_guard lock(use.slot().sendMutex);
    return use.protocol().SendBuf(static_cast<const uint8_t *>(bytes), length);
}

PADLINK_API int SendHexStr(intptr_t handle, const char *text, int length)
{
    HandleUse use(handle);
    if (!use)
        return 0;
    std::lock_guard lock(use.slot().sendMutex);
    return use.protocol().SendHexStr(text, length);
}

PADLINK_API int RevPobj(intptr_t handle, ProtocolObj *buffer, int bufferSize, int waitMs)
{
    HandleUse use(handle);
    return use ? use.protocol().RevPobj(buffer, bufferSize, waitMs) : 0;
}

PADLINK_API void SetErrorCallback(PadlinkErrorCallback callback, void *context) { padlink::setErrorCallback(callback, context); }

} // extern "C"
