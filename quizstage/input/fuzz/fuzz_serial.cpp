// Fuzz target: the wired buzzer decoder and the reader of sent frames.
//
// Input: byte 0 chooses the set-up (bit 0: KTB-50 frames, bit 1: the buzzer
// model is KTB-40, bits 2-5: host unit, 0 = none); then receive events, each
// a length byte and that many bytes (a length of 0 takes the rest).
#include "input/contestantlookup.h"
#include "input/serialdecoder.h"
#include "input/serialframes.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    qs::SerialDecoderConfig config;
    config.format = (data[0] & 1) ? qs::SerialFormat::Ktb50 : qs::SerialFormat::Ktb40;
    config.buzzerModelIsKtb40 = (data[0] & 2) != 0;
    if (const int host = (data[0] >> 2) & 0x0F)
        config.hostUnit = host;

    qs::FakeContestantLookup lookup;
    lookup.groups = {{1, 11}, {5, 3}, {7, 9}};
    int messages = 0;
    qs::SerialDecoder decoder(config, &lookup, [&messages](const QString &) { ++messages; });
    qs::SentFrameReader reader;

    size_t pos = 1;
    size_t bytesFed = 0;
    qsizetype eventsOut = 0;
    while (pos < size) {
        size_t len = data[pos++];
        if (len == 0 || len > size - pos)
            len = size - pos;
        const QByteArrayView chunk(reinterpret_cast<const char *>(data + pos), qsizetype(len));
        const QVector<qs::BuzzerEvent> events = decoder.feed(chunk);
        eventsOut += events.size();
        for (const qs::BuzzerEvent &e : events) {
            if (e.kind == qs::BuzzerEvent::Kind::HostPress && (!config.hostUnit || e.number != *config.hostUnit))
                std::abort();
            // A KTB-50 press is always a mapped contestant's.
            if (e.kind == qs::BuzzerEvent::Kind::Press && config.format == qs::SerialFormat::Ktb50 && e.number != 11
                && e.number != 3 && e.number != 9)
                std::abort();
        }
        for (const qs::SentFrame &f : reader.feed(chunk)) {
            if (f.kind == qs::SentFrame::Kind::ScoreDisplay && (f.value < 0 || f.value > 255 * 111 || f.bytes.size() != 8))
                std::abort();
        }
        bytesFed += len;
        pos += len;
    }
    // Every event needs at least three bytes; the state stays in the table.
    if (eventsOut * 3 > qsizetype(bytesFed) || decoder.state() < 0 || decoder.state() > 5)
        std::abort();
    // One report per unknown handset.
    if (messages > lookup.lookups || messages != decoder.unknownHandsets().size())
        std::abort();
    return 0;
}
