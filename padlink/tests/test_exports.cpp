// The exported interface against real pseudo-terminals: the test holds the
// master side, the library opens the slave through ports/COM7.
#include <atomic>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "padlink/padlink.h"
#include "test_support.h"

using namespace std::chrono_literals;
using padlinktest::frameOf;
using padlinktest::frameText;
using padlinktest::waitUntil;

namespace {

// The port number SetUp links to the pty slave; every test opens the library's port by this
// number.
constexpr int kPort = 7;
constexpr int kBaud = 57600;

// The library's callback has no context argument, so the received records
// are collected here.
struct Received
{
    std::mutex mutex;
    std::vector<ProtocolObj> records;

    void clear()
    {
        std::lock_guard lock(mutex);
        records.clear();
    }
    size_t size()
    {
        std::lock_guard lock(mutex);
        return records.size();
    }
    std::vector<ProtocolObj> copy()
    {
        std::lock_guard lock(mutex);
        return records;
    }
};

// Shared by all tests. SetUp clears it, and collect appends to it from the receive thread under
// the mutex.
Received received;

void collect(const ProtocolObj *record)
{
    std::lock_guard lock(received.mutex);
    received.records.push_back(*record);
}

struct Errors
{
    std::mutex mutex;
    std::vector<std::pair<intptr_t, std::string>> messages;
};

// The context is the fixture's Errors, which SetUp registers with SetErrorCallback.
void collectError(intptr_t handle, const char *message, void *context)
{
    auto *errors = static_cast<Errors *>(context);
    std::lock_guard lock(errors->mutex);
    errors->messages.emplace_back(handle, message);
}

// Counts this process's threads through /proc/self/task, which is Linux-specific. Tests use it to
// see whether SetRevMode started or ended a thread.
int threadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto &entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

class ExportsTest : public ::testing::Test
{
protected:
    // The pty must exist before the link, so the port path points at its slave. The error callback
    // is set for each test and cleared in TearDown, so no later report writes into a destroyed
    // Errors.
    void SetUp() override
    {
        ASSERT_TRUE(pty.valid());
        folder.link(kPort, pty.slavePath());
        received.clear();
        SetErrorCallback(collectError, &errors);
    }

    // Releases whatever handle the test left. Tests that release it themselves set it to 0, and
    // the invalid-handle test shows that releasing 0 does nothing.
    void TearDown() override
    {
        ReleaseProtocolObj(handle);
        SetErrorCallback(nullptr, nullptr);
    }

    // -1 is a non-zero mode, so it starts asynchronous reception with collect as the callback.
    void openAsync()
    {
        handle = CreateProtocolObj(kPort, kBaud, collect);
        ASSERT_NE(handle, 0);
        ASSERT_EQ(SetRevMode(handle, -1), 1);
    }

    padlinktest::ProgramFolder folder;
    padlinktest::PseudoTerminal pty;
    Errors errors;
    intptr_t handle = 0;
};

} // namespace

TEST_F(ExportsTest, MissingPortGivesNoHandle)
{
    // Ports 99 and 0 are not linked, and 12345 is not in the rate table, so each open fails.
    EXPECT_EQ(CreateProtocolObj(99, kBaud, collect), 0);
    EXPECT_EQ(CreateProtocolObj(0, kBaud, collect), 0);
    EXPECT_EQ(CreateProtocolObj(kPort, 12345, collect), 0); // no such rate
}

TEST_F(ExportsTest, CallsWithoutAValidHandleDoNothing)
{
    ProtocolObj record {};
    // &record is a non-null address that CreateProtocolObj never returned. Every export must
    // reject it like 0 instead of using it as an object.
    for (intptr_t bad : {intptr_t(0), intptr_t(&record)}) {
        EXPECT_EQ(SetRevMode(bad, -1), 0);
        EXPECT_EQ(IsRevAnsyMode(bad), 0);
        EXPECT_EQ(SendPobj(bad, &record), 0);
        EXPECT_EQ(SendBuf(bad, "x", 1), 0);
        EXPECT_EQ(SendHexStr(bad, "23", 2), 0);
        EXPECT_EQ(RevPobj(bad, &record, sizeof record, 0), 0);
        ReleaseProtocolObj(bad);
    }
    // A released handle is rejected too, although its value was once valid.
    const intptr_t released = CreateProtocolObj(kPort, kBaud, collect);
    ASSERT_NE(released, 0);
    ReleaseProtocolObj(released);
    EXPECT_EQ(SetRevMode(released, -1), 0);
}

TEST_F(ExportsTest, PortIsOpenedExclusively)
{
    handle = CreateProtocolObj(kPort, kBaud, collect);
    ASSERT_NE(handle, 0);
    // The second open of the same device fails at flock with LOCK_EX | LOCK_NB. This happens even
    // within one process, because each open() makes its own open file description.
    EXPECT_EQ(CreateProtocolObj(kPort, kBaud, collect), 0);
}

// Both frames arrive in one write, so the parser must split them and deliver them in order.
TEST_F(ExportsTest, TwoFramesInOneWriteArriveInOrder)
{
    openAsync();
    ASSERT_TRUE(pty.write(frameText("#7012")
                          + frameText("#5003"
                                      "5")));
    ASSERT_TRUE(waitUntil([] { return received.size() >= 2; }));
    const auto records = received.copy();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pcmd, '7');
    EXPECT_EQ(records[0].tid, 12);
    EXPECT_EQ(records[0].Size, 36);
    EXPECT_EQ(records[0].Valid, 1);
    EXPECT_EQ(records[1].pcmd, '5');
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(records[1].Payload), 2), "AC");
}

// The 50 ms pause lets the receive thread read the first four bytes on their own; a partial frame
// must not produce a record.
TEST_F(ExportsTest, FrameSplitAcrossReadsArrivesOnce)
{
    openAsync();
    const std::string frame = frameText("#1005"
                                        "9.5");
    ASSERT_TRUE(pty.write(frame.substr(0, 4)));
    std::this_thread::sleep_for(50ms); // let the first part be read on its own
    EXPECT_EQ(received.size(), 0u);
    ASSERT_TRUE(pty.write(frame.substr(4)));
    ASSERT_TRUE(waitUntil([] { return received.size() >= 1; }));
    // A later frame proves nothing else was delivered in between.
    ASSERT_TRUE(pty.write(frameText("#7001")));
    ASSERT_TRUE(waitUntil([] { return received.size() >= 2; }));
    const auto records = received.copy();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].pcmd, '1');
    EXPECT_EQ(records[0].tid, 5);
    EXPECT_EQ(records[1].pcmd, '7');
}

TEST_F(ExportsTest, ManyFramesAreDeliveredOnceAndInOrder)
{
    openAsync();
    std::string stream;
    // Builds 300 frames with tid 000 to 299 as three digits. They are then written in 97-byte
    // pieces, which do not line up with frame boundaries.
    for (int tid = 0; tid < 300; ++tid) {
        char body[8];
        std::snprintf(body, sizeof body, "#7%03d", tid);
        stream += frameText(body);
    }
    // Written in uneven pieces so that frames straddle reads.
    for (size_t at = 0; at < stream.size(); at += 97)
        ASSERT_TRUE(pty.write(stream.substr(at, 97)));
    ASSERT_TRUE(waitUntil([] { return received.size() >= 300; }));
    const auto records = received.copy();
    ASSERT_EQ(records.size(), 300u);
    for (int tid = 0; tid < 300; ++tid)
        EXPECT_EQ(records[size_t(tid)].tid, tid);
}

TEST_F(ExportsTest, LongNoiseDoesNotBlockLaterFrames)
{
    openAsync();
    // 3000 bytes with no frame come first; the frame that follows must still be found and
    // delivered.
    ASSERT_TRUE(pty.write(std::string(3000, 'x')));
    ASSERT_TRUE(pty.write(frameText("#7042")));
    ASSERT_TRUE(waitUntil([] { return received.size() >= 1; }));
    EXPECT_EQ(received.copy().front().tid, 42);
}

TEST_F(ExportsTest, SecondSetRevModeStartsNoSecondThread)
{
    handle = CreateProtocolObj(kPort, kBaud, collect);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(IsRevAnsyMode(handle), 0);
    EXPECT_EQ(SetRevMode(handle, -1), 1);
    // Counted after the first start, so a second start while the thread runs must leave the count
    // unchanged.
    const int running = threadCount();
    EXPECT_EQ(SetRevMode(handle, -1), 1);
    EXPECT_EQ(threadCount(), running);
    EXPECT_EQ(IsRevAnsyMode(handle), 1);
    EXPECT_EQ(SetRevMode(handle, 0), 1);
    EXPECT_EQ(IsRevAnsyMode(handle), 0);
    // The thread has ended (the kernel may list it for a moment longer).
    EXPECT_TRUE(waitUntil([running] { return threadCount() == running - 1; }));
    // And it starts again.
    EXPECT_EQ(SetRevMode(handle, 1), 1);
    ASSERT_TRUE(pty.write(frameText("#7003")));
    ASSERT_TRUE(waitUntil([] { return received.size() >= 1; }));
}

TEST_F(ExportsTest, AsynchronousModeNeedsACallback)
{
    handle = CreateProtocolObj(kPort, kBaud, nullptr);
    ASSERT_NE(handle, 0);
    // Without a callback, an asynchronous start is refused. A stop (mode 0) still returns 1
    // because nothing is running.
    EXPECT_EQ(SetRevMode(handle, -1), 0);
    EXPECT_EQ(SetRevMode(handle, 0), 1);
}

std::atomic<intptr_t> reentrantHandle {0};
std::atomic<int> reentrantResult {-1};

// Runs on the receive thread. Both calls must notice this and refuse, because joining the receive
// thread from inside it would never return.
void stopFromInside(const ProtocolObj *)
{
    const intptr_t handle = reentrantHandle.load();
    ReleaseProtocolObj(handle); // must not wait for its own thread
    reentrantResult = SetRevMode(handle, 0);
}

TEST_F(ExportsTest, StoppingFromInsideTheCallbackIsRefusedWithoutDeadlock)
{
    handle = CreateProtocolObj(kPort, kBaud, stopFromInside);
    ASSERT_NE(handle, 0);
    reentrantHandle = handle;
    ASSERT_EQ(SetRevMode(handle, -1), 1);
    ASSERT_TRUE(pty.write(frameText("#7001")));
    ASSERT_TRUE(waitUntil([] { return reentrantResult.load() != -1; }));
    // 0 means SetRevMode refused the stop. The release was refused too, because the handle still
    // answers IsRevAnsyMode with 1.
    EXPECT_EQ(reentrantResult.load(), 0);
    EXPECT_EQ(IsRevAnsyMode(handle), 1); // still running, still open
}

TEST_F(ExportsTest, ReleaseWhileAReadIsPendingReturns)
{
    openAsync();
    ASSERT_TRUE(pty.write(frameText("#7001")));
    ASSERT_TRUE(waitUntil([] { return received.size() >= 1; })); // the thread is now waiting for data
    // Release runs on another thread, so a hang shows up as a timeout instead of blocking the
    // test. handle is cleared so TearDown does not release it a second time.
    auto released = std::async(std::launch::async, [h = handle] { ReleaseProtocolObj(h); });
    handle = 0;
    EXPECT_EQ(released.wait_for(10s), std::future_status::ready);
}

TEST_F(ExportsTest, SendPobjWritesTheFrame)
{
    handle = CreateProtocolObj(kPort, kBaud, nullptr);
    ASSERT_NE(handle, 0);
    ProtocolObj record {};
    record.Size = 41;
    std::memcpy(record.Signature, PADLINK_SIGNATURE, 16);
    record.ptype = '#';
    record.pcmd = ';';
    record.tid = 7;
    record.Payload[0] = '1';
    const int32_t three = 3;
    std::memcpy(record.Payload + 1, &three, 4);
    EXPECT_EQ(SendPobj(handle, &record), 1);
    EXPECT_EQ(pty.read(9), "#;071329\r");

    record.pcmd = '7'; // no frame for this command
    // Command '7' has no outgoing frame, so SendPobj returns 0 and nothing reaches the pty within
    // 100 ms.
    EXPECT_EQ(SendPobj(handle, &record), 0);
    EXPECT_FALSE(pty.hasData(100ms));
}

TEST_F(ExportsTest, SendWhileReceiving)
{
    openAsync();
    const std::string frame = frameText("#7011");
    // Sends and receives interleave 20 times. The write side works while the receive thread reads,
    // and all 20 sent frames and all 20 records must arrive whole.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(SendBuf(handle, frame.data(), int(frame.size())), int(frame.size()));
        ASSERT_TRUE(pty.write(frameText("#7012")));
    }
    EXPECT_EQ(pty.read(frame.size() * 20).size(), frame.size() * 20);
    ASSERT_TRUE(waitUntil([] { return received.size() >= 20; }));
}

TEST_F(ExportsTest, SendHexStrAddsChecksumAndTerminator)
{
    handle = CreateProtocolObj(kPort, kBaud, nullptr);
    ASSERT_NE(handle, 0);
    const char text[] = "23 37 30 31";
    // Four hex pairs go out as a 7-byte frame, so 3 bytes are added to the 4 bytes the text
    // encodes.
    EXPECT_EQ(SendHexStr(handle, text, int(sizeof text - 1)), 7);
    EXPECT_EQ(pty.read(7), frameText("#701"));
    // "3G" is not hex and "233" has an odd number of digits. Both are refused and nothing is
    // written.
    EXPECT_EQ(SendHexStr(handle, "23 3G", 5), 0);
    EXPECT_EQ(SendHexStr(handle, "233", 3), 0);
    EXPECT_FALSE(pty.hasData(100ms));
}

TEST_F(ExportsTest, StalledPortStopsAtTheFirstByteThatTimesOut)
{
    ASSERT_TRUE(pty.setXonXoff(true)); // kept when the library opens the port
    handle = CreateProtocolObj(kPort, kBaud, nullptr);
    ASSERT_NE(handle, 0);
    const char bytes[] = "0123456789A";
    EXPECT_EQ(SendBuf(handle, bytes, 11), 11);
    EXPECT_EQ(pty.read(11), "0123456789A");
    // XOFF from the other side stops our output (the port's XON/XOFF
    // setting is kept as it was).
    ASSERT_TRUE(pty.write(std::string(1, '\x13')));
    // Gives the terminal time to act on the XOFF before the next send.
    std::this_thread::sleep_for(20ms);
    // With output stopped, the first byte's wait of byteWriteTimeoutMs runs out, so the call
    // returns 0 after about a second.
    EXPECT_EQ(SendBuf(handle, bytes, 11), 0);
    // XON resumes output, so the whole buffer goes out on the next call.
    ASSERT_TRUE(pty.write(std::string(1, '\x11')));
    EXPECT_EQ(SendBuf(handle, bytes, 11), 11);
    EXPECT_EQ(pty.read(11), "0123456789A");
}

TEST_F(ExportsTest, SynchronousReceptionTakesTheLastFrame)
{
    handle = CreateProtocolObj(kPort, kBaud, nullptr);
    ASSERT_NE(handle, 0);
    ProtocolObj record {};
    EXPECT_EQ(RevPobj(handle, &record, sizeof record, 0), 0); // nothing there

    // Three whole frames and an incomplete "#70" are written. RevPobj returns the last whole
    // frame, so tid is 3 and not 1 or 2.
    ASSERT_TRUE(pty.write(frameText("#7001") + frameText("#7002") + frameText("#7003") + "#70"));
    EXPECT_EQ(RevPobj(handle, &record, sizeof record, 2000), 1);
    EXPECT_EQ(record.tid, 3);
    EXPECT_EQ(record.Valid, 1);

    // A frame that arrives while waiting.
    auto later = std::async(std::launch::async, [this] {
        std::this_thread::sleep_for(100ms);
        return pty.write(frameText("&1012"
                                   "1"));
    });
    EXPECT_EQ(RevPobj(handle, &record, sizeof record, 5000), 1);
    EXPECT_TRUE(later.get());
    EXPECT_EQ(record.ptype, '&');
    EXPECT_EQ(record.Size, 40);

    // A buffer too small for the record is not written.
    ASSERT_TRUE(pty.write(frameText("#7004")));
    ProtocolObj small {};
    // 20 bytes is less than a record, so RevPobj returns 0 and leaves small untouched, with Size
    // still 0.
    EXPECT_EQ(RevPobj(handle, &small, 20, 2000), 0);
    EXPECT_EQ(small.Size, 0);
}

TEST_F(ExportsTest, SynchronousReceptionIsRefusedInAsynchronousMode)
{
    openAsync();
    ProtocolObj record {};
    // While the receive thread is doing the reading, synchronous reception returns 0.
    EXPECT_EQ(RevPobj(handle, &record, sizeof record, 10), 0);
}

TEST_F(ExportsTest, ReadErrorIsReportedAndReceptionCanRestart)
{
    openAsync();
    // Closing the master makes the slave hang up. The receive thread's read fails, it reports the
    // error with this handle and ends, so IsRevAnsyMode reads 0.
    pty.closeMaster(); // the device goes away
    ASSERT_TRUE(waitUntil([this] {
        std::lock_guard lock(errors.mutex);
        return !errors.messages.empty();
    }));
    {
        std::lock_guard lock(errors.mutex);
        EXPECT_EQ(errors.messages.front().first, handle);
        EXPECT_EQ(errors.messages.front().second, "读取设备数据错误");
    }
    EXPECT_EQ(IsRevAnsyMode(handle), 0);
    // The handle stays valid; a new SetRevMode starts a new thread (which
    // fails again here, since the device is gone).
    EXPECT_EQ(SetRevMode(handle, -1), 1);
    ASSERT_TRUE(waitUntil([this] {
        std::lock_guard lock(errors.mutex);
        return errors.messages.size() >= 2;
    }));
}

TEST_F(ExportsTest, ComPortInfoPastTheEndLeavesTheBufferAlone)
{
    const int count = GetComPortCount();
    ComPortInfo info;
    // The 0x5A fill shows that GetComPortInfo wrote nothing for index count or for -1.
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(GetComPortInfo(count, &info), 0);
    EXPECT_EQ(GetComPortInfo(-1, &info), 0);
    EXPECT_EQ(info.PortNumber, 0x5A5A5A5A);
    EXPECT_EQ(GetProtocolVersion(), 1);
}

namespace {

// Reads and drops what the library writes, so that sends never stall.
class Drain
{
public:
    // Reads the master side in 20 ms slices until destroyed. This keeps the library's output queue
    // from filling, so SendBuf never waits out byteWriteTimeoutMs.
    explicit Drain(const padlinktest::PseudoTerminal &pty)
        : thread_([this, &pty] {
            while (running_.load())
                if (pty.read(4096, 20ms).empty())
                    std::this_thread::sleep_for(1ms); // no reader on the far side yet
        })
    {
    }
    ~Drain()
    {
        running_ = false;
        thread_.join();
    }

private:
    std::atomic<bool> running_ {true};
    std::thread thread_;
};

} // namespace

TEST_F(ExportsTest, ReleaseWhileAnotherThreadSendsAndReceives)
{
    Drain drain(pty);
    // Each round races Release against a thread that keeps sending and receiving on the same
    // handle. round % 5 sets how many calls, 1 to 5, must run before the release.
    for (int round = 0; round < 20; ++round) {
        const intptr_t released = CreateProtocolObj(kPort, kBaud, nullptr);
        ASSERT_NE(released, 0);
        std::atomic<int> calls {0};
        std::thread user([released, &calls] {
            ProtocolObj record {};
            const char frame[] = "#7001";
            for (;;) {
                const int sent = SendBuf(released, frame, 5);
                RevPobj(released, &record, sizeof record, 1);
                SendHexStr(released, "23 37", 5);
                ++calls;
                // SendBuf returns 0 only once the handle is invalid; while it works, the loop goes
                // on.
                if (sent == 0)
                    return; // the handle is gone
            }
        });
        EXPECT_TRUE(waitUntil([&calls, round] { return calls.load() > round % 5; }));
        ReleaseProtocolObj(released);
        user.join();
        // After release, the old value must act as an invalid handle.
        EXPECT_EQ(SendBuf(released, "x", 1), 0);
        EXPECT_EQ(IsRevAnsyMode(released), 0);
    }
}

std::atomic<intptr_t> echoHandle {0};
std::atomic<int> echoCount {0};

// Uses the handle from the receive thread: a send, a mode query, and a start while already
// running. None of these may deadlock with a Release running on another thread.
void echoBack(const ProtocolObj *)
{
    const intptr_t handle = echoHandle.load();
    SendBuf(handle, "ack", 3);
    IsRevAnsyMode(handle);
    SetRevMode(handle, 1);
    ++echoCount;
}

TEST_F(ExportsTest, ReleaseWhileTheCallbackAndAnotherThreadUseTheHandle)
{
    Drain drain(pty);
    for (int round = 0; round < 10; ++round) {
        const intptr_t released = CreateProtocolObj(kPort, kBaud, echoBack);
        ASSERT_NE(released, 0);
        echoHandle = released;
        echoCount = 0;
        ASSERT_EQ(SetRevMode(released, 1), 1);
        std::atomic<bool> running {true};
        std::thread keypads([this, &running] {
            for (int i = 0; i < 300 && running.load(); ++i) {
                pty.write(frameText("#7001"));
                std::this_thread::sleep_for(1ms);
            }
        });
        std::thread user([released] {
            // Loops while the handle still works. After release, SendBuf or SetRevMode fails and
            // the thread ends.
            while (SendBuf(released, "#70", 3) != 0 && SetRevMode(released, 1) == 1) { }
        });
        EXPECT_TRUE(waitUntil([round] { return echoCount.load() > round % 3; }));
        ReleaseProtocolObj(released);
        user.join();
        running = false;
        keypads.join();
        // After release, even a start request on the old value returns 0.
        EXPECT_EQ(SetRevMode(released, 1), 0);
    }
    echoHandle = 0;
}
