// Fuzz target: keypad records read from arbitrary buffers.
#include "input/keypadrecords.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<qs::KeypadEvent> e = qs::parseKeypadRecord(bytes)) {
        if (size < 36 || e->text.size() > 10)
            std::abort();
    }
    // The copy size of a delivered record never exceeds the largest record.
    if (size >= 4) {
        std::vector<uint8_t> record(qs::kKeypadMaxRecordSize, 0);
        std::copy(data, data + std::min<size_t>(size, record.size()), record.begin());
        const int n = qs::keypadRecordCopySize(record.data());
        if (n < 36 || n > qs::kKeypadMaxRecordSize)
            std::abort();
    }
    return 0;
}
