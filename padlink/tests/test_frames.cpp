// Frame conversion in both directions and the receive buffer's framing.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frames.h"
#include "test_support.h"

using padlink::CreateObjBuf;
using padlink::CreateProtocolBuf;
using padlink::readByte;
using padlink::readFloat;
using padlink::readInt32;
using padlinktest::frameOf;

namespace {

// Copies length raw bytes from offset bytes into the record's memory, so that payload text with
// embedded NUL bytes can be compared as it is.
std::string payloadText(const ProtocolObj &record, int offset, int length)
{
    return std::string(reinterpret_cast<const char *>(&record) + offset, size_t(length));
}

ProtocolObj decoded(const std::vector<uint8_t> &frame, bool *ok = nullptr)
{
    ProtocolObj record;
    // Pre-filling with 0xEE makes any byte that CreateObjBuf leaves unwritten stand out;
    // ClearsTheRecordToItsSize depends on this.
    std::memset(&record, 0xEE, sizeof record);
    // A result of 1 means the frame was accepted; the record is still returned when it was
    // rejected, so callers must check ok.
    const int result = CreateObjBuf(&record, frame.data(), int(frame.size()));
    if (ok)
        *ok = result == 1;
    return record;
}

} // namespace

// ---- receiving: frame -> record

TEST(Frames, BuzzFrameFromTheReceiver)
{
    // The two checksum characters are '0' plus each nibble of 0xED (237): 14 gives '>' and 13
    // gives '=', followed by the CR terminator.
    const std::string bytes = "#7012>=\r"; // checksum of "#7012" is 0xED
    bool ok = false;
    const ProtocolObj record = decoded(std::vector<uint8_t>(bytes.begin(), bytes.end()), &ok);
    ASSERT_TRUE(ok);
    // A frame with no data decodes to a 36-byte record, and the three digits "012" become tid 12.
    EXPECT_EQ(record.Size, 36);
    EXPECT_EQ(record.ptype, '#');
    EXPECT_EQ(record.pcmd, '7');
    EXPECT_EQ(record.tid, 12);
    EXPECT_EQ(std::string(record.Signature, 16), std::string("KTQProtocolOBJ0\0", 16));
}

// One accepted frame and the record it should produce; the body has no checksum or CR, because
// frameOf appends them.
struct ReceivedCase
{
    const char *name;
    std::string body;
    int size;
    int ptype;
    int pcmd;
    int tid;
    // Optional extra checks on the decoded payload; left empty when class, command, tid and size
    // are all that matter.
    std::function<void(const ProtocolObj &)> checkPayload;
};

class ReceivedFrames : public ::testing::TestWithParam<ReceivedCase>
{
};

TEST_P(ReceivedFrames, ConvertToRecord)
{
    const ReceivedCase &c = GetParam();
    bool ok = false;
    const ProtocolObj record = decoded(frameOf(c.body), &ok);
    ASSERT_TRUE(ok) << c.body;
    EXPECT_EQ(record.Size, c.size);
    EXPECT_EQ(record.ptype, c.ptype);
    EXPECT_EQ(record.pcmd, c.pcmd);
    // The tid is compared only for records of 36 bytes or more, or of size 0, so the 35-byte
    // NibbleBytes case, whose data sits at offsets 32 to 34, is not checked for it.
    if (c.size >= 36 || c.size == 0) {
        EXPECT_EQ(record.tid, c.tid);
    }
    if (c.checkPayload)
        c.checkPayload(record);
}

// Every class and command the contest program receives, plus the formats
// with unusual layouts.
INSTANTIATE_TEST_SUITE_P(
    Program, ReceivedFrames,
    ::testing::Values(ReceivedCase {"JudgeScore",
                                    "#1005"
                                    "8.5",
                                    40, '#', '1', 5, [](const ProtocolObj &r) { EXPECT_FLOAT_EQ(readFloat(&r, 36), 8.5f); }},
                      ReceivedCase {"JudgeScoreWhole",
                                    "#1011"
                                    "10",
                                    40, '#', '1', 11, [](const ProtocolObj &r) { EXPECT_FLOAT_EQ(readFloat(&r, 36), 10.0f); }},
                      ReceivedCase {"AnswerLettersAC",
                                    "#5003"
                                    "5",
                                    50, '#', '5', 3,
                                    [](const ProtocolObj &r) {
                                        // The answer character is read as a nibble ('5' minus '0'
                                        // is binary 0101), which is expected to give the letters A
                                        // and C, NUL-ended, with the count 2 at offset 46.
                                        EXPECT_EQ(payloadText(r, 36, 3), std::string("AC\0", 3));
                                        EXPECT_EQ(readInt32(&r, 46), 2);
                                    }},
                      ReceivedCase {"AnswerLettersAll",
                                    "#5120"
                                    "?",
                                    50, '#', '5', 120,
                                    [](const ProtocolObj &r) {
                                        // '?' minus '0' is 15, all four bits set, so all four
                                        // letters are expected and the count is 4.
                                        EXPECT_EQ(payloadText(r, 36, 4), "ABCD");
                                        EXPECT_EQ(readInt32(&r, 46), 4);
                                    }},
                      ReceivedCase {"Buzz", "#7012", 36, '#', '7', 12, nullptr},
                      ReceivedCase {"NumberAcknowledged",
                                    "#8071"
                                    "35",
                                    45, '#', '8', 7,
                                    [](const ProtocolObj &r) {
                                        // Here the tid is two digits, "07", and is followed by the
                                        // single character '1' stored at offset 36.
                                        EXPECT_EQ(readByte(&r, 36), '1');
                                        // The two digits "35" are read with one implied decimal
                                        // place, giving 3.5.
                                        EXPECT_FLOAT_EQ(readFloat(&r, 41), 3.5f);
                                    }},
                      ReceivedCase {"QueryAnswer",
                                    "#>07"
                                    "AB12",
                                    42, '#', '>', 7,
                                    [](const ProtocolObj &r) { EXPECT_EQ(payloadText(r, 37, 5), std::string("AB12\0", 5)); }},
                      ReceivedCase {"RangeStatus",
                                    "&1012"
                                    "1",
                                    40, '&', '1', 12, [](const ProtocolObj &r) { EXPECT_EQ(readInt32(&r, 36), 1); }},
                      ReceivedCase {"VoteFlags",
                                    "#2004"
                                    "1000000001",
                                    47, '#', '2', 4,
                                    [](const ProtocolObj &r) {
                                        // The ten flag characters "1000000001" are expected to
                                        // become the list 9, 10, ended by 0, with the count 2 at
                                        // offset 46.
                                        EXPECT_EQ(readByte(&r, 36), 9);
                                        EXPECT_EQ(readByte(&r, 37), 10);
                                        EXPECT_EQ(readByte(&r, 38), 0);
                                        EXPECT_EQ(readByte(&r, 46), 2);
                                    }},
                      ReceivedCase {"VariableWidthId",
                                    "$2"
                                    "12345",
                                    36, '$', '2', 12345, nullptr},
                      ReceivedCase {"ValueList",
                                    "&3"
                                    "2"
                                    "03"
                                    "001020300",
                                    0, '&', '3', 2,
                                    [](const ProtocolObj &r) {
                                        // This record form has size 0 and no signature: the body
                                        // gives tid "2", count "03" and then three-digit values
                                        // "001", "020" and "300".
                                        EXPECT_EQ(std::string(r.Signature, 16), std::string(16, '\0'));
                                        EXPECT_EQ(readInt32(&r, 36), 3);
                                        EXPECT_EQ(readInt32(&r, 40), 1);
                                        EXPECT_EQ(readInt32(&r, 44), 20);
                                        EXPECT_EQ(readInt32(&r, 48), 300);
                                        EXPECT_EQ(readInt32(&r, 52), 0);
                                        // The last byte of the largest possible record is also
                                        // expected to be zero, so the unused tail is cleared as
                                        // well.
                                        EXPECT_EQ(readByte(&r, PADLINK_MAX_RECORD_SIZE - 1), 0);
                                    }},
                      ReceivedCase {"SpaceClassSetsValid",
                                    " 1"
                                    "4",
                                    40, ' ', '1', 4, [](const ProtocolObj &r) { EXPECT_EQ(r.Valid, 1); }},
                      ReceivedCase {"NibbleBytes",
                                    "#6"
                                    "9:;",
                                    35, '#', '6', 0,
                                    [](const ProtocolObj &r) {
                                        // Each data character minus '0' is stored as a byte, so
                                        // '9', ':' and ';' become 9, 10 and 11.
                                        EXPECT_EQ(readByte(&r, 32), 9);
                                        EXPECT_EQ(readByte(&r, 33), 10);
                                        EXPECT_EQ(readByte(&r, 34), 11);
                                    }}),
    [](const ::testing::TestParamInfo<ReceivedCase> &info) { return std::string(info.param.name); });

TEST(Frames, ClearsTheRecordToItsSize)
{
    bool ok = false;
    const ProtocolObj record = decoded(frameOf("#7012"), &ok); // record pre-filled with 0xEE
    ASSERT_TRUE(ok);
    // Valid reads 0 instead of the 0xEE fill, which shows that the first 36 bytes (the record's
    // Size) were cleared before they were filled in.
    EXPECT_EQ(record.Valid, 0);
    EXPECT_EQ(readByte(&record, 36), 0xEE); // beyond the record: untouched
}

// The parameter pairs a test name with the raw frame bytes, checksum and CR included.
class RejectedFrames : public ::testing::TestWithParam<std::pair<const char *, std::vector<uint8_t>>>
{
};

TEST_P(RejectedFrames, ConvertToNothing)
{
    const std::vector<uint8_t> &frame = GetParam().second;
    ProtocolObj record;
    // CreateObjBuf returns 0 for every frame that it rejects.
    EXPECT_EQ(CreateObjBuf(&record, frame.data(), int(frame.size())), 0);
}

std::vector<uint8_t> withBadChecksum(std::vector<uint8_t> frame)
{
    // The byte at size minus 2 is the second checksum character (the last byte is the CR), so
    // flipping its low bit turns "#7012"'s '=' into '<'.
    frame[frame.size() - 2] ^= 1;
    return frame;
}

INSTANTIATE_TEST_SUITE_P(Malformed, RejectedFrames,
                         ::testing::Values(std::make_pair("BadChecksum", withBadChecksum(frameOf("#7012"))),
                                           std::make_pair("UnknownClass", frameOf("X7012")),
                                           std::make_pair("UnknownCommand", frameOf("#Z012")),
                                           std::make_pair("TooShortForItsFields", frameOf("#7")),
                                           std::make_pair("VoteFlagsCutShort", frameOf("#2004100")),
                                           std::make_pair("ValueListShorterThanCount",
                                                          frameOf("&3"
                                                                  "1"
                                                                  "05"
                                                                  "001")),
                                           std::make_pair("SpaceClassWrongLength",
                                                          frameOf(" 1"
                                                                  "45")),
                                           std::make_pair("RangeStatusWrongLength",
                                                          frameOf("&1012"
                                                                  "10")),
                                           std::make_pair("ShorterThanAnyFrame", std::vector<uint8_t> {'#', '7', 0x0D})),
                         [](const auto &info) { return std::string(info.param.first); });

// ---- sending: record -> frame

struct SentCase
{
    const char *name;
    std::function<void(ProtocolObj &)> fill;
    // The name is used as the gtest case name, and fill sets up the record before it is converted.
    std::string expectedBody; // empty: no frame
};

class SentFrames : public ::testing::TestWithParam<SentCase>
{
};

TEST_P(SentFrames, BuildFrame)
{
    const SentCase &c = GetParam();
    ProtocolObj record;
    c.fill(record);
    uint8_t frame[PADLINK_BUFFER_SIZE];
    // An empty expectedBody means CreateProtocolBuf must return 0 and write no frame.
    const int length = CreateProtocolBuf(&record, frame, sizeof frame);
    if (c.expectedBody.empty()) {
        EXPECT_EQ(length, 0);
        return;
    }
    // frameText appends the checksum and CR to the expected body, so the whole frame is compared
    // byte for byte.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(frame), size_t(length)), padlinktest::frameText(c.expectedBody));
}

// The returned callable captures its arguments by value and runs initRecord first, so that 'more'
// can overwrite payload fields of an initialised record.
std::function<void(ProtocolObj &)> fill(int ptype, int pcmd, int tid, std::function<void(ProtocolObj &)> more = {})
{
    return [=](ProtocolObj &r) {
        padlink::initRecord(&r, ptype, pcmd, tid);
        if (more)
            more(r);
    };
}

INSTANTIATE_TEST_SUITE_P(
    Program, SentFrames,
    ::testing::Values(
        SentCase {"ShowNumber", fill('#', '8', 7, [](ProtocolObj &r) { std::memcpy(r.Payload, "0042", 4); }), "#8070042"},
        SentCase {"Accepted",
                  fill('#', ';', 7,
                       [](ProtocolObj &r) {
                           // An indication sends the character at Payload[0] and then the value at
                           // offset 37 as a single digit, giving "#;07" then "1" then "3".
                           r.Payload[0] = '1';
                           padlink::writeInt32(&r, 37, 3);
                       }),
                  "#;0713"},
        SentCase {"Rejected",
                  fill('#', '<', 12,
                       [](ProtocolObj &r) {
                           r.Payload[0] = '1';
                           padlink::writeInt32(&r, 37, 3);
                       }),
                  "#<1213"},
        SentCase {"Query", fill('#', '>', 3, [](ProtocolObj &r) { r.Payload[0] = '1'; }), "#>031"},
        SentCase {"ColonWithValue",
                  fill('#', ':', 3,
                       [](ProtocolObj &r) {
                           // With '1' the colon command appends the value as three digits ("042");
                           // with '2' no value is sent.
                           r.Payload[0] = '1';
                           padlink::writeInt32(&r, 37, 42);
                       }),
                  "#:031042"},
        SentCase {"ColonWithoutValue", fill('#', ':', 3, [](ProtocolObj &r) { r.Payload[0] = '2'; }), "#:032"},
        SentCase {"ThreeDigitId", fill('$', '1', 5), "$1005"}, SentCase {"LowByteOfTid", fill('$', '5', 0x141), "$5A"},
        SentCase {"KeypadRange",
                  fill('&', '1', 12,
                       [](ProtocolObj &r) {
                           // The minimum is sent before the maximum, each times 10 in four digits:
                           // 0.7 gives "0007" even though 0.7f times 10 is just under 7, so the
                           // value is rounded rather than truncated.
                           padlink::writeFloat(&r, 36, 12.5f); // maximum
                           padlink::writeFloat(&r, 40, 0.7f);  // minimum: 0.7f * 10 is 6.99...
                       }),
                  "&1012"
                  "0007"
                  "0125"},
        SentCase {"KeypadRangeTop",
                  fill('&', '1', 1,
                       [](ProtocolObj &r) {
                           // 999.9 times 10 is 9999, the largest value that four digits can hold,
                           // while 100.0 gives "1000".
                           padlink::writeFloat(&r, 36, 999.9f);
                           padlink::writeFloat(&r, 40, 100.0f);
                       }),
                  "&1001"
                  "1000"
                  "9999"},
        SentCase {"ValueList",
                  fill('&', '2', 1,
                       [](ProtocolObj &r) {
                           // Payload[0] is the count, sent as two digits, and each int at offsets
                           // 40 and 44 is sent as three digits, after a one-digit tid.
                           r.Payload[0] = 2;
                           padlink::writeInt32(&r, 40, 5);
                           padlink::writeInt32(&r, 44, 999);
                       }),
                  "&21"
                  "02"
                  "005"
                  "999"},
        SentCase {"NoData", fill('(', '1', 0), "(1"},
        // Objects without a frame, or with a field that does not fit its width.
        SentCase {"UnknownCommand", fill('#', '7', 1), ""}, SentCase {"UnknownClass", fill('Z', '1', 1), ""},
        SentCase {"IdOverThreeDigits", fill('$', '1', 1000), ""},
        SentCase {"IdOverTwoDigits", fill('#', '8', 100, [](ProtocolObj &r) { std::memcpy(r.Payload, "0001", 4); }), ""},
        SentCase {"NegativeId", fill('#', '>', -1, [](ProtocolObj &r) { r.Payload[0] = '1'; }), ""},
        SentCase {"RangeAbove999_9", fill('&', '1', 1, [](ProtocolObj &r) { padlink::writeFloat(&r, 36, 1000.0f); }), ""},
        SentCase {"RangeHuge", fill('&', '1', 1, [](ProtocolObj &r) { padlink::writeFloat(&r, 36, 3.7e20f); }), ""},
        SentCase {"RangeNegative", fill('&', '1', 1, [](ProtocolObj &r) { padlink::writeFloat(&r, 40, -1.0f); }), ""},
        SentCase {"RangeNaN", fill('&', '1', 1, [](ProtocolObj &r) { padlink::writeFloat(&r, 36, std::nanf("")); }), ""},
        SentCase {"IndicationValueOverOneDigit",
                  fill('#', ';', 1,
                       [](ProtocolObj &r) {
                           r.Payload[0] = '1';
                           // An indication value has only one digit, so 10 gives no frame.
                           padlink::writeInt32(&r, 37, 10);
                       }),
                  ""},
        SentCase {"ValueListCountOver99", fill('&', '2', 1, [](ProtocolObj &r) { r.Payload[0] = 100; }), ""}),
    [](const ::testing::TestParamInfo<SentCase> &info) { return std::string(info.param.name); });

TEST(Frames, AcceptedIndicationMatchesTheReceiverExample)
{
    ProtocolObj record;
    padlink::initRecord(&record, '#', ';', 7);
    record.Payload[0] = '1';
    padlink::writeInt32(&record, 37, 3);
    // initRecord gives the ';' command a 41-byte record.
    EXPECT_EQ(record.Size, 41);
    uint8_t frame[64];
    const int length = CreateProtocolBuf(&record, frame, sizeof frame);
    // The body bytes sum to 297, which wraps to 41 (0x29) in a byte, so the checksum characters
    // are '2' and '9'.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(frame), size_t(length)), "#;071329\r");
}

TEST(Frames, ProgramRecordSizes)
{
    EXPECT_EQ(padlink::sendRecordSize('#', '8'), 45);
    EXPECT_EQ(padlink::sendRecordSize('#', ';'), 41);
    EXPECT_EQ(padlink::sendRecordSize('#', '<'), 41);
    EXPECT_EQ(padlink::sendRecordSize('#', '>'), 42);
}

TEST(Frames, TooSmallFrameBufferGivesNoFrame)
{
    ProtocolObj record;
    padlink::initRecord(&record, '#', '8', 7);
    std::memcpy(record.Payload, "0042", 4);
    // "#8070042" is 8 characters, plus 2 checksum characters and the CR, which makes 11 bytes.
    uint8_t frame[10]; // needs 11
    EXPECT_EQ(CreateProtocolBuf(&record, frame, sizeof frame), 0);
}

// Indications the program sends come back from the receiver in the same layout.
TEST(Frames, IndicationRoundTrip)
{
    // Both indication commands must decode back to the same 41-byte record, with the tid, command
    // and first payload character kept.
    for (int command : {';', '<'}) {
        ProtocolObj sent;
        padlink::initRecord(&sent, '#', command, 42);
        sent.Payload[0] = '1';
        padlink::writeInt32(&sent, 37, 3);
        uint8_t frame[64];
        const int length = CreateProtocolBuf(&sent, frame, sizeof frame);
        ASSERT_GT(length, 0);
        ProtocolObj received;
        ASSERT_EQ(CreateObjBuf(&received, frame, length), 1);
        EXPECT_EQ(received.pcmd, command);
        EXPECT_EQ(received.tid, 42);
        EXPECT_EQ(received.Payload[0], '1');
        EXPECT_EQ(received.Size, 41);
    }
}

// ---- receive buffer

class ReceiveBufferTest : public ::testing::Test
{
protected:
    void feed(std::string_view bytes)
    {
        // commit consumes bytes that were copied into freeSpace, so the fixture checks for room
        // first and then hands every complete frame to the callback in arrival order.
        ASSERT_LE(int(bytes.size()), buffer.freeCount());
        std::memcpy(buffer.freeSpace(), bytes.data(), bytes.size());
        buffer.commit(int(bytes.size()), [this](const uint8_t *frame, int length) {
            frames.emplace_back(reinterpret_cast<const char *>(frame), size_t(length));
        });
    }

    padlink::ReceiveBuffer buffer;
    std::vector<std::string> frames;
};

TEST_F(ReceiveBufferTest, TwoFramesInOneReadArriveInOrder)
{
    const std::string first = padlinktest::frameText("#7012");
    const std::string second = padlinktest::frameText("#7013");
    feed(first + second);
    EXPECT_EQ(frames, (std::vector<std::string> {first, second}));
    // Once both frames are delivered, nothing is left in the buffer.
    EXPECT_EQ(buffer.count(), 0);
}

TEST_F(ReceiveBufferTest, SplitFrameIsDeliveredOnceAfterTheSecondRead)
{
    const std::string frame = padlinktest::frameText("#5003"
                                                     "5");
    // Every split point is tried, and the three-byte start of another frame is appended to show
    // that an incomplete frame is held back, not delivered.
    for (size_t cut = 1; cut < frame.size(); ++cut) {
        frames.clear();
        feed(frame.substr(0, cut));
        EXPECT_TRUE(frames.empty());
        feed(frame.substr(cut) + padlinktest::frameText("#7001").substr(0, 3));
        EXPECT_EQ(frames, std::vector<std::string> {frame}) << "cut at " << cut;
        // clear resets the buffer so that the leftover partial frame does not affect the next cut.
        buffer.clear();
    }
}

TEST_F(ReceiveBufferTest, NoiseWithoutClassCharacterIsDroppedWithItsTerminator)
{
    const std::string frame = padlinktest::frameText("#7012");
    feed("xyz\r" + frame + "\r" + "90");
    // "xyz\r" has no class character and is dropped along with its CR; the stray CR after the
    // frame is dropped too.
    EXPECT_EQ(frames, std::vector<std::string> {frame});
    // "90" stays buffered because no CR has ended it yet.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(buffer.data()), size_t(buffer.count())), "90");
}

TEST_F(ReceiveBufferTest, NoiseBeforeAFrameStartIsCutAtTheClassCharacter)
{
    const std::string frame = padlinktest::frameText("#7012");
    feed("123" + frame);
    // The leading "123" is skipped up to the '#' class character, and only the frame is delivered.
    EXPECT_EQ(frames, std::vector<std::string> {frame});
}

TEST_F(ReceiveBufferTest, OverflowKeepsTheNewestHalf)
{
    const std::string frame = padlinktest::frameText("#7012");
    // 700 bytes of noise end with the start of a frame.
    feed(std::string(695, 'x') + frame.substr(0, 5));
    // 700 bytes are held, so the newest 350 are kept; the frame start at bytes 695 to 699 moves to
    // 345 to 349.
    EXPECT_TRUE(buffer.discardOlderHalfIfFull());
    EXPECT_EQ(buffer.count(), 350);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(buffer.data()) + 345, 5), frame.substr(0, 5));
    // The rest of the frame completes the start that was kept, and the frame is delivered whole.
    feed(frame.substr(5));
    EXPECT_EQ(frames, std::vector<std::string> {frame});
}

TEST_F(ReceiveBufferTest, OverflowDiscardsTheOlderHalf)
{
    const std::string frame = padlinktest::frameText("#7012");
    // A frame start followed by 600 bytes of noise: the start is lost.
    feed(frame.substr(0, frame.size() - 1) + std::string(600, 'x'));
    EXPECT_TRUE(buffer.discardOlderHalfIfFull());
    feed("\r");
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(buffer.count(), 0);
}

TEST_F(ReceiveBufferTest, AtMostHalfFullIsKept)
{
    feed(std::string(512, 'x'));
    // 512 bytes do not count as full, so nothing is discarded and false is returned.
    EXPECT_FALSE(buffer.discardOlderHalfIfFull());
    EXPECT_EQ(buffer.count(), 512);
}
