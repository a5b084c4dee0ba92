// Frame conversion speed: object -> frame, frame -> object, and the receive
// framing of a byte stream. Reports heap allocations per frame (expected 0).
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "frames.h"

namespace {

// Incremented by the replacement operator new at the end of the file. Each benchmark reads it
// before and after its loop, so the difference is the number of heap allocations made while
// timing.
std::atomic<long long> allocations {0};

// Builds a complete receive frame from its body: the body bytes, then the checksum as two
// characters ('0' plus the high nibble, '0' plus the low nibble), then the end byte. A sum of
// 0xAB, for example, gives '0'+10 = ':' and '0'+11 = ';'.
std::vector<uint8_t> frameOf(const std::string &body)
{
    std::vector<uint8_t> frame(body.begin(), body.end());
    // The checksum covers the body only, as in convertFrame, which sums every byte before the last
    // three.
    const uint8_t sum = padlink::frameChecksum(frame.data(), int(frame.size()));
    frame.push_back(uint8_t('0' + sum / 16));
    frame.push_back(uint8_t('0' + sum % 16));
    frame.push_back(padlink::kFrameEnd);
    return frame;
}

// The records the contest program sends.
std::vector<ProtocolObj> programRecords()
{
    // One record per class and command pair. initRecord clears each record and sets Size from
    // sendRecordSize, so only the payload fields need writing here.
    std::vector<ProtocolObj> records(5);
    padlink::initRecord(&records[0], '#', '8', 7);
    // Four payload characters at +36, which CreateProtocolBuf copies unchanged for '#' '8'.
    std::memcpy(records[0].Payload, "0042", 4);
    padlink::initRecord(&records[1], '#', ';', 12);
    records[1].Payload[0] = '1';
    // The value at +37 goes out as a single decimal digit for ';' and '<', so it must stay within
    // 0..9.
    padlink::writeInt32(&records[1], 37, 3);
    padlink::initRecord(&records[2], '#', '<', 13);
    records[2].Payload[0] = '1';
    padlink::writeInt32(&records[2], 37, 3);
    padlink::initRecord(&records[3], '#', '>', 3);
    records[3].Payload[0] = '1';
    padlink::initRecord(&records[4], '&', '1', 21);
    // For '&' '1', CreateProtocolBuf writes the float at +40 before the one at +36, each as four
    // digits of tenths: 0.5 gives "0005" and 10.0 gives "0100".
    padlink::writeFloat(&records[4], 36, 10.0f);
    padlink::writeFloat(&records[4], 40, 0.5f);
    return records;
}

// The frames the contest program receives.
std::vector<std::vector<uint8_t>> programFrames()
{
    // Each body begins with a pair that receivedLayout knows. With its three trailer bytes added,
    // each frame reaches that pair's minimum length, and "&10121" is exactly the nine bytes that
    // '&' '1' requires.
    return {frameOf("#7012"), frameOf("#50035"), frameOf("#10058.5"), frameOf("#807135"), frameOf("#>07AB12"), frameOf("&10121")};
}

// Publishes the allocations made since before as a counter averaged over iterations. Each
// iteration handles one frame, so the figure is allocations per frame.
void reportAllocations(benchmark::State &state, long long before)
{
    state.counters["allocs_per_frame"]
        = benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void ObjectToFrame(benchmark::State &state)
{
    const std::vector<ProtocolObj> records = programRecords();
    uint8_t frame[PADLINK_BUFFER_SIZE];
    // Index of the record to convert next. It cycles so that every program record is measured in
    // turn.
    size_t next = 0;
    const long long before = allocations.load();
    // DoNotOptimize and ClobberMemory keep the conversion and its writes into frame from being
    // optimised away.
    for (auto _ : state) {
        const int length = padlink::CreateProtocolBuf(&records[next], frame, sizeof frame);
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
        next = next + 1 == records.size() ? 0 : next + 1;
    }
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ObjectToFrame);

void FrameToObject(benchmark::State &state)
{
    const std::vector<std::vector<uint8_t>> frames = programFrames();
    ProtocolObj record;
    size_t next = 0;
    // Read after the frames are built, so their vectors' allocations are not counted.
    const long long before = allocations.load();
    for (auto _ : state) {
        const std::vector<uint8_t> &frame = frames[next];
        // Decodes each frame into the same reused record. The result is kept only so the call is
        // not removed.
        const int ok = padlink::CreateObjBuf(&record, frame.data(), int(frame.size()));
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
        next = next + 1 == frames.size() ? 0 : next + 1;
    }
    reportAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FrameToObject);

// A stream of program frames cut into reads of state.range(0) bytes, framed
// by the receive buffer and converted; items are frames.
void ReceiveStream(benchmark::State &state)
{
    // Forty copies of the six program frames, 240 frames in all, joined into one stream before
    // counting starts.
    std::vector<uint8_t> stream;
    int framesInStream = 0;
    for (int i = 0; i < 40; ++i)
        for (const auto &frame : programFrames()) {
            stream.insert(stream.end(), frame.begin(), frame.end());
            ++framesInStream;
        }
    const size_t readSize = size_t(state.range(0));
    padlink::ReceiveBuffer buffer;
    ProtocolObj record;
    long long delivered = 0;
    // Called by commit for each complete frame. convertFrame returns 0 for a rejected frame, so
    // only accepted frames are marked Valid and counted.
    const auto deliver = [&](const uint8_t *frame, int length) {
        if (padlink::convertFrame(&record, frame, length)) {
            record.Valid = 1;
            benchmark::DoNotOptimize(record);
            ++delivered;
        }
    };
    const long long before = allocations.load();
    for (auto _ : state) {
        for (size_t at = 0; at < stream.size();) {
            // Makes room before each read. The chunk is then the smallest of the read size, the
            // rest of the stream and the buffer's free space, so a copy never exceeds the free
            // space.
            buffer.discardOlderHalfIfFull();
            const size_t chunk = std::min({readSize, stream.size() - at, size_t(buffer.freeCount())});
            std::memcpy(buffer.freeSpace(), stream.data() + at, chunk);
            buffer.commit(int(chunk), deliver);
            at += chunk;
        }
    }
    // Allocations are divided by the 240 frames of one pass and then averaged over iterations,
    // which gives allocations per frame.
    state.counters["allocs_per_frame"]
        = benchmark::Counter(double(allocations.load() - before) / framesInStream, benchmark::Counter::kAvgIterations);
    // Items are the frames delivered over all iterations, not the iterations themselves.
    state.SetItemsProcessed(delivered);
}
BENCHMARK(ReceiveStream)->Arg(1)->Arg(16)->Arg(256);

} // namespace

// Counting replacement of the global allocation functions. Kept out of
// line so the compiler does not pair an inlined malloc with free.
[[gnu::noinline]] void *operator new(std::size_t size)
{
    // Counted before malloc, so a failed request is counted too. A zero size is asked for as one
    // byte so that success returns a non-null pointer; failure throws, as operator new must.
    ++allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Both delete forms free with std::free, matching the std::malloc above.
[[gnu::noinline]] void operator delete(void *p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void *p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
