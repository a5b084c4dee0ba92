// Fuzz target: the judges' and the audience datagram parsers.
#include "input/udpdatagrams.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The target aborts unless a judges' datagram came from at least three bytes, has a 16-bit
    // keypad ID, no more keys than input bytes, and key text no longer than its keys.
    if (const std::optional<qs::JudgeDatagram> d = qs::parseJudgeDatagram(bytes)) {
        if (size < 3 || d->keypadId < 0 || d->keypadId > 0xFFFF)
            std::abort();
        if (d->keys.size() > qsizetype(size))
            std::abort();
        const QString text = d->keyText();
        if (text.size() > d->keys.size())
            std::abort();
        // Rebuilt from its fields, a digit input parses to the same.
        if (d->kind == qs::JudgeDatagram::Digits) {
            // Only digit datagrams are rebuilt; the round trip must keep keys and keypad ID.
            const auto again = qs::parseJudgeDatagram(qs::judgeDatagram(d->kind, d->keypadId, d->keys));
            if (!again || again->keys != d->keys || again->keypadId != d->keypadId)
                std::abort();
        }
    }
    // An audience datagram must come from exactly four bytes, with a 24-bit ID and at most four
    // letters, and rebuild to the same bytes.
    if (const std::optional<qs::AudienceDatagram> d = qs::parseAudienceDatagram(bytes)) {
        if (size != 4 || d->keypadId < 0 || d->keypadId > 0xFFFFFF || d->letters().size() > 4)
            std::abort();
        if (qs::audienceDatagram(d->keypadId, d->choices) != bytes.toByteArray())
            std::abort();
    }
    return 0;
}
