// Loads the built library by file name, as the contest program does, and
// binds every export by name. This executable does not link the library.
#include <atomic>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "padlink/padlink.h"
#include "test_support.h"

using padlinktest::frameText;
using padlinktest::waitUntil;

namespace {

// Written by the callback on the receive thread and polled by the test thread, hence atomic. -1
// means no record has arrived yet.
std::atomic<int> lastTid {-1};

void onRecord(const ProtocolObj *record) { lastTid = record->tid; }

// dlsym returns an untyped pointer. Casting it to the export's function type is how the test calls
// each export without linking the library.
template <typename Function> Function bind(void *library, const char *name)
{
    return reinterpret_cast<Function>(::dlsym(library, name));
}

} // namespace

// Looks up every export by name, then checks that an internal C++ symbol is not exported. It then
// runs one round trip through the bound pointers: port 7 is linked to the pty slave, a frame
// written to the master reaches the callback, and SendPobj's bytes are read back from the master.
TEST(LoadByName, EveryExportIsFoundAndWorks)
{
    padlinktest::ProgramFolder folder;
    padlinktest::PseudoTerminal pty;
    ASSERT_TRUE(pty.valid());
    folder.link(7, pty.slavePath());

    void *library = ::dlopen(PADLINK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    for (const char *name :
         {"CreateProtocolObj", "ReleaseProtocolObj", "SetRevMode", "IsRevAnsyMode", "SendBuf", "SendPobj", "SendHexStr",
          "RevPobj", "GetComPortCount", "GetComPortInfo", "GetProtocolVersion", "SetErrorCallback"})
        EXPECT_NE(::dlsym(library, name), nullptr) << name;
    // Internal symbols stay hidden.
    EXPECT_EQ(::dlsym(library, "_ZN7padlink12CreateObjBufEP11ProtocolObjPKhi"), nullptr);

    auto version = bind<PadlinkGetProtocolVersionFn>(library, "GetProtocolVersion");
    auto portCount = bind<PadlinkGetComPortCountFn>(library, "GetComPortCount");
    auto portInfo = bind<PadlinkGetComPortInfoFn>(library, "GetComPortInfo");
    auto create = bind<PadlinkCreateProtocolObjFn>(library, "CreateProtocolObj");
    auto release = bind<PadlinkReleaseProtocolObjFn>(library, "ReleaseProtocolObj");
    auto setRevMode = bind<PadlinkSetRevModeFn>(library, "SetRevMode");
    auto sendPobj = bind<PadlinkSendPobjFn>(library, "SendPobj");
    ASSERT_TRUE(version && portCount && portInfo && create && release && setRevMode && sendPobj);

    EXPECT_EQ(version(), 1);

    // The linked port comes first in the list, named "... (COM7)".
    ASSERT_GE(portCount(), 1);
    ComPortInfo info {};
    ASSERT_EQ(portInfo(0, &info), 1);
    EXPECT_EQ(info.PortNumber, 7);
    const std::string name = info.FriendlyName;
    EXPECT_NE(name.find(pty.slavePath()), std::string::npos) << name;
    EXPECT_EQ(name.substr(name.size() - 6), "(COM7)");

    // Only port 7 is linked in the folder, so port 99 gives handle 0.
    EXPECT_EQ(create(99, 57600, onRecord), 0);
    const intptr_t handle = create(7, 57600, onRecord);
    ASSERT_NE(handle, 0);
    ASSERT_EQ(setRevMode(handle, -1), 1);
    ASSERT_TRUE(pty.write(frameText("#7012")));
    EXPECT_TRUE(waitUntil([] { return lastTid.load() == 12; }));

    ProtocolObj query {};
    query.Size = 42;
    std::memcpy(query.Signature, PADLINK_SIGNATURE, 16);
    query.ptype = '#';
    query.pcmd = '>';
    query.tid = 3;
    query.Payload[0] = '1';
    EXPECT_EQ(sendPobj(handle, &query), 1);
    EXPECT_EQ(pty.read(8), frameText("#>031"));

    // Released before dlclose, so no receive thread is still running inside the library when it is
    // unloaded.
    release(handle);
    EXPECT_EQ(::dlclose(library), 0);
}
