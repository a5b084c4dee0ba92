#pragma once
// The keypad library's records (protocol objects) as the program reads and
// builds them. A record is a packed little-endian struct: a 36-byte header
// (size, signature, valid flag, class, command, handset number) and a
// payload whose layout depends on class and command. The structs below pin
// every offset the program touches.
#include "padlink/padlink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qs {

constexpr int kKeypadClassHandset = 35; // '#'
constexpr int kKeypadClassRange = 38;   // '&'

// Commands of class '#'.
namespace keypadcmd {
constexpr int Score = 49;  // '1' a judge's score
constexpr int Vote = 50;   // '2'
constexpr int Elect = 51;  // '3'
constexpr int Answer = 53; // '5' answer letters
constexpr int Buzz = 55;   // '7'
constexpr int Number = 56; // '8' number on the handset / its acknowledgement
constexpr int Accept = 59; // ';'
constexpr int Reject = 60; // '<'
constexpr int Query = 62;  // '>'
} // namespace keypadcmd
// Command of class '&': status of setting a scoring keypad's range.
constexpr int kKeypadRangeStatus = 49;

#pragma pack(push, 1)
struct KeypadRecordHeader
{
    int32_t Size;
    char Signature[16];
    int32_t Valid;
    int32_t ptype;
    int32_t pcmd;
    int32_t tid;
};

// received '#' '1'
struct KeypadScoreRecord
{
    KeypadRecordHeader h;
    float score;
};
// received '#' '5'
struct KeypadAnswerRecord
{
    KeypadRecordHeader h;
    char letters[10];
    int32_t count;
};
// received '#' '7'
struct KeypadBuzzRecord
{
    KeypadRecordHeader h;
};
// sent '#' '8': four digits at +36; received: '1' at +36 and a value at +41
struct KeypadNumberRecord
{
    KeypadRecordHeader h;
    char text[5];
    float value;
};
// sent '#' ';' and '<'
struct KeypadIndicationRecord
{
    KeypadRecordHeader h;
    char flag;
    int32_t value;
};
// sent '#' '>' (flag), received '#' '>' (five characters from +37)
struct KeypadQueryRecord
{
    KeypadRecordHeader h;
    char flag;
    char reply[5];
};
// received '&' '1'
struct KeypadRangeStatusRecord
{
    KeypadRecordHeader h;
    int32_t status;
};
#pragma pack(pop)

static_assert(sizeof(KeypadRecordHeader) == 36 && sizeof(KeypadRecordHeader) == PADLINK_PAYLOAD_OFFSET);
static_assert(offsetof(KeypadRecordHeader, Signature) == 4);
static_assert(offsetof(KeypadRecordHeader, Valid) == 20);
static_assert(offsetof(KeypadRecordHeader, ptype) == 24);
static_assert(offsetof(KeypadRecordHeader, pcmd) == 28);
static_assert(offsetof(KeypadRecordHeader, tid) == 32);
static_assert(offsetof(KeypadScoreRecord, score) == 36 && sizeof(KeypadScoreRecord) == 40);
static_assert(offsetof(KeypadAnswerRecord, letters) == 36 && offsetof(KeypadAnswerRecord, count) == 46
              && sizeof(KeypadAnswerRecord) == 50);
static_assert(sizeof(KeypadBuzzRecord) == 36);
static_assert(offsetof(KeypadNumberRecord, text) == 36 && offsetof(KeypadNumberRecord, value) == 41
              && sizeof(KeypadNumberRecord) == 45);
static_assert(offsetof(KeypadIndicationRecord, flag) == 36 && offsetof(KeypadIndicationRecord, value) == 37
              && sizeof(KeypadIndicationRecord) == 41);
static_assert(offsetof(KeypadQueryRecord, flag) == 36 && offsetof(KeypadQueryRecord, reply) == 37
              && sizeof(KeypadQueryRecord) == 42);
static_assert(offsetof(KeypadRangeStatusRecord, status) == 36 && sizeof(KeypadRangeStatusRecord) == 40);
static_assert(sizeof(ProtocolObj) == PADLINK_MAX_RECORD_SIZE);

// One received record, decoded.
struct KeypadEvent
{
    enum class Kind {
        Score,  // value = the judge's score
        Answer, // text = answer letters ("AC")
        Buzz,
        NumberAck,   // took = '1' at +36; value = the single at +41
        QueryReply,  // text = up to five characters
        RangeStatus, // status
        Other,       // a class or command the program ignores
    };
    Kind kind = Kind::Other;
    int recordClass = 0;
    int command = 0;
    int handset = 0; // tid: the keypad's hardware ID
    float value = 0;
    QString text;
    bool took = false;
    int status = 0;
};

// Largest number of bytes a received record can span.
constexpr int kKeypadMaxRecordSize = PADLINK_MAX_RECORD_SIZE;

// Bytes to copy from a record the library delivers: its Size when that is
// a plausible record size, else the largest record size.
int keypadRecordCopySize(const void *record);

// Decodes a record held in `bytes`. nullopt when the buffer is shorter than
// the header, than the record's own Size, or than the fields its class and
// command carry.
std::optional<KeypadEvent> parseKeypadRecord(QByteArrayView bytes);

// Records to send (the bytes of the packed struct, Size set, signature
// "KTQProtocolOBJ00", class '#').
// Number on a handset: four digits, right-aligned, zero-padded; the number
// is clamped to 0..9999.
QByteArray keypadNumberRecord(int handset, int number);
QByteArray keypadAcceptRecord(int handset);
QByteArray keypadRejectRecord(int handset);
QByteArray keypadQueryRecord(int handset);

// A record of any class and command with a 32-bit handset number and the
// given payload (for tools and tests).
QByteArray keypadRecord(int recordClass, int command, int handset, QByteArrayView payload = {});

// "class=35 cmd=55 tid=12 ..." for logs and tools.
QString describe(const KeypadEvent &event);

} // namespace qs
