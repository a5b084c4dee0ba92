// Fuzz target: the receive framing and CreateObjBuf, fed with arbitrary
// bytes in reads of varying size, and every converted record sent back
// through CreateProtocolBuf.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frames.h"

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void convertAndResend(const uint8_t *frame, int length)
{
    check(length >= 1 && length <= padlink::ReceiveBuffer::capacity);
    check(padlink::isClassChar(frame[0]) && frame[length - 1] == padlink::kFrameEnd);
    ProtocolObj record {}; // bytes past the record's extent stay zero
    const int extent = padlink::convertFrame(&record, frame, length);
    check(extent == 0 || (extent >= 33 && extent <= PADLINK_MAX_RECORD_SIZE));
    if (extent == 0)
        return;
    uint8_t out[PADLINK_BUFFER_SIZE];
    const int written = padlink::CreateProtocolBuf(&record, out, sizeof out);
    check(written >= 0 && written <= int(sizeof out));
    if (written > 0)
        check(out[written - 1] == padlink::kFrameEnd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;

    // The whole input as one frame.
    ProtocolObj record;
    padlink::convertFrame(&record, data, int(size < 4096 ? size : 4096));

    // The input as a byte stream arriving in reads of varying size; the
    // first byte seeds the read sizes.
    padlink::ReceiveBuffer buffer;
    uint32_t state = data[0] * 2654435761u + 1;
    size_t at = 1;
    while (at < size) {
        buffer.discardOlderHalfIfFull();
        check(buffer.count() <= padlink::ReceiveBuffer::overflowThreshold);
        state = state * 1103515245u + 12345u;
        size_t chunk = 1 + (state >> 16) % 300;
        chunk = chunk < size - at ? chunk : size - at;
        if (chunk > size_t(buffer.freeCount()))
            chunk = size_t(buffer.freeCount());
        std::memcpy(buffer.freeSpace(), data + at, chunk);
        buffer.commit(int(chunk), convertAndResend);
        check(buffer.count() >= 0 && buffer.count() <= padlink::ReceiveBuffer::capacity);
        at += chunk;
    }
    return 0;
}
