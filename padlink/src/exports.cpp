// The exported C interface of the keypad library.
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "padlink/padlink.h"
#include "portnames.h"
#include "protocol.h"
#include "trace.h"

namespace padlink {
namespace {

// State of the loaded library: the open protocol objects and the port list.
class Library
{
public:
    ~Library()
    {
        // Unloading with handles still open: stop their threads first.
        for (CProtocol* protocol : live_)
            delete protocol;
    }

    void add(CProtocol* protocol)
    {
        std::lock_guard lock(mutex_);
        live_.insert(protocol);
    }

    // The object of a handle; nullptr for 0 and for handles not (or no
    // longer) open.
    CProtocol* find(intptr_t handle)
    {
        if (handle == 0)
            return nullptr;
        std::lock_guard lock(mutex_);
        auto it = live_.find(reinterpret_cast<CProtocol*>(handle));
        return it == live_.end() ? nullptr : *it;
    }

    void remove(CProtocol* protocol)
    {
        std::lock_guard lock(mutex_);
        live_.erase(protocol);
    }

    // The port list is built when found empty and kept afterwards.
    int portCount()
    {
        std::lock_guard lock(mutex_);
        fillPortsIfEmpty();
        return int(ports_.size());
    }

    bool portInfo(int index, ComPortInfo* info)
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
        for (const SerialPortEntry& entry : listSerialPorts(programDirectory())) {
            ComPortInfo info{};
            std::strncpy(info.FriendlyName, entry.friendlyName.c_str(), sizeof info.FriendlyName - 1);
            info.PortNumber = entry.portNumber;
            ports_.push_back(info);
        }
    }

    std::mutex mutex_;
    std::unordered_set<CProtocol*> live_;
    std::vector<ComPortInfo> ports_;
};

Library& library()
{
    static Library instance;
    return instance;
}

} // namespace
} // namespace padlink

using padlink::CProtocol;
using padlink::library;
using padlink::trace;

extern "C" {

PADLINK_API int GetProtocolVersion(void)
{
    return 1;
}

PADLINK_API int GetComPortCount(void)
{
    try {
        return library().portCount();
    } catch (...) {
        return 0;
    }
}

PADLINK_API int GetComPortInfo(int index, ComPortInfo* info)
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
        const intptr_t handle = protocol->handle();
        library().add(protocol.release());
        trace("CreateProtocolObj  %jX ", uintmax_t(handle));
        return handle;
    } catch (...) {
        return 0;
    }
}

PADLINK_API void ReleaseProtocolObj(intptr_t handle)
{
    trace("API ReleaseProtocolObj");
    CProtocol* protocol = library().find(handle);
    if (!protocol)
        return;
    if (protocol->onReceiveThread()) {
        trace("ReleaseProtocolObj  %jX called from its callback: ignored", uintmax_t(handle));
        return;
    }
    library().remove(protocol);
    trace("ReleaseProtocolObj  %jX ", uintmax_t(handle));
    delete protocol;
}

PADLINK_API int SetRevMode(intptr_t handle, int mode)
{
    CProtocol* protocol = library().find(handle);
    return protocol ? protocol->SetRevMode(mode) : 0;
}

PADLINK_API int IsRevAnsyMode(intptr_t handle)
{
    CProtocol* protocol = library().find(handle);
    return protocol && protocol->isReceiving() ? 1 : 0;
}

PADLINK_API int SendPobj(intptr_t handle, const ProtocolObj* object)
{
    CProtocol* protocol = library().find(handle);
    return protocol ? protocol->SendPobj(object) : 0;
}

PADLINK_API int SendBuf(intptr_t handle, const void* bytes, int length)
{
    CProtocol* protocol = library().find(handle);
    return protocol ? protocol->SendBuf(static_cast<const uint8_t*>(bytes), length) : 0;
}

PADLINK_API int SendHexStr(intptr_t handle, const char* text, int length)
{
    CProtocol* protocol = library().find(handle);
    return protocol ? protocol->SendHexStr(text, length) : 0;
}

PADLINK_API int RevPobj(intptr_t handle, ProtocolObj* buffer, int bufferSize, int waitMs)
{
    CProtocol* protocol = library().find(handle);
    return protocol ? protocol->RevPobj(buffer, bufferSize, waitMs) : 0;
}

PADLINK_API void SetErrorCallback(PadlinkErrorCallback callback, void* context)
{
    padlink::setErrorCallback(callback, context);
}

} // extern "C"
