/*
 * Converts between the keypad library's packed records and the program's own types.
 * parseKeypadRecord checks a received buffer against the header, then against the struct that its
 * class and command select, and copies the fields into a KeypadEvent; describe turns that event
 * into one log line. Each builder starts from blankRecord, sets its payload fields and returns the
 * struct's raw bytes through bytesOf. keypadRecordCopySize tells a caller how many bytes to copy
 * out of a library-owned record before parsing it. Received bytes reach typed fields only by
 * memcpy into a local struct, after a length check.
 */
#include "keypadrecords.h"

#include <algorithm>
#include <cstring>

namespace qs {

namespace {

constexpr char kSignature[16] = {'K', 'T', 'Q', 'P', 'r', 'o', 't', 'o', 'c', 'o', 'l', 'O', 'B', 'J', '0', '0'};

// The memset zeroes padding and every payload byte the caller leaves unset, and Valid stays 0.
// Size is the whole struct, e.g. 45 for KeypadNumberRecord.
template <typename Record> Record blankRecord(int recordClass, int command, int handset)
{
    Record r;
    std::memset(&r, 0, sizeof r);
    r.h.Size = int32_t(sizeof r);
    std::memcpy(r.h.Signature, kSignature, sizeof kSignature);
    r.h.ptype = recordClass;
    r.h.pcmd = command;
    r.h.tid = handset;
    return r;
}

// The array copies exactly sizeof bytes in the packed layout that the header's static_asserts fix.
template <typename Record> QByteArray bytesOf(const Record &r)
{
    return QByteArray(reinterpret_cast<const char *>(&r), int(sizeof r));
}

// Copies the record struct out of the buffer when it is long enough.
template <typename Record> bool take(QByteArrayView bytes, Record &r)
{
    if (bytes.size() < qsizetype(sizeof r))
        return false;
    // memcpy rather than a pointer cast, because the view's data may sit at any alignment.
    std::memcpy(&r, bytes.data(), sizeof r);
    return true;
}

// Characters up to the first NUL, at most `max`.
QString textOf(const char *chars, int max)
{
    // Stops at max even without a NUL. A field filled to the end with no terminator therefore
    // yields max characters, each byte read as one Latin-1 character.
    int n = 0;
    while (n < max && chars[n] != '\0')
        ++n;
    return QString::fromLatin1(chars, n);
}

} // namespace

// Reads the first four bytes as Size, so at least four must be readable. Any value below the
// 36-byte header or above the maximum, negative ones included, falls back to the maximum; e.g.
// Size 20 gives kKeypadMaxRecordSize.
int keypadRecordCopySize(const void *record)
{
    int32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    if (size >= int32_t(sizeof(KeypadRecordHeader)) && size <= kKeypadMaxRecordSize)
        return size;
    return kKeypadMaxRecordSize;
}

std::optional<KeypadEvent> parseKeypadRecord(QByteArrayView bytes)
{
    KeypadRecordHeader h;
    if (!take(bytes, h))
        return std::nullopt;
    // A record never claims more bytes than it has.
    if (h.Size > 0 && h.Size > bytes.size())
        return std::nullopt;

    // Header fields go into the event before the payload is checked, so an Other event still
    // carries class, command and handset. A Size of zero or below skipped the length check above.
    KeypadEvent e;
    e.recordClass = h.ptype;
    e.command = h.pcmd;
    e.handset = h.tid;

    if (h.ptype == kKeypadClassHandset) {
        switch (h.pcmd) {
        case keypadcmd::Score: {
            KeypadScoreRecord r;
            // A 40-byte buffer passes the header check but fails here for Answer, because
            // KeypadAnswerRecord needs 50 bytes.
            if (!take(bytes, r))
                return std::nullopt;
            e.kind = KeypadEvent::Kind::Score;
            e.value = r.score;
            return e;
        }
        case keypadcmd::Answer: {
            KeypadAnswerRecord r;
            if (!take(bytes, r))
                return std::nullopt;
            e.kind = KeypadEvent::Kind::Answer;
            const int32_t stored = r.count; // a copy: the packed field may sit unaligned
            // The clamp keeps textOf within the 10 letter bytes. Count 2 over "AC…" gives "AC",
            // count 20 reads up to 10 characters, and a negative count gives empty text.
            const int count = std::clamp<int>(stored, 0, int(sizeof r.letters));
            e.text = textOf(r.letters, count);
            return e;
        }
        // Buzz carries nothing past the header, so the header check already covered it.
        case keypadcmd::Buzz:
            e.kind = KeypadEvent::Kind::Buzz;
            return e;
        case keypadcmd::Number: {
            KeypadNumberRecord r;
            if (!take(bytes, r))
                return std::nullopt;
            e.kind = KeypadEvent::Kind::NumberAck;
            // took is true only for a '1' in the first text byte; value is the float at +41.
            e.took = r.text[0] == '1';
            e.value = r.value;
            return e;
        }
        case keypadcmd::Query: {
            KeypadQueryRecord r;
            if (!take(bytes, r))
                return std::nullopt;
            e.kind = KeypadEvent::Kind::QueryReply;
            e.text = textOf(r.reply, int(sizeof r.reply));
            return e;
        }
        default:
            break;
        }
    } else if (h.ptype == kKeypadClassRange && h.pcmd == kKeypadRangeStatus) {
        KeypadRangeStatusRecord r;
        if (!take(bytes, r))
            return std::nullopt;
        e.kind = KeypadEvent::Kind::RangeStatus;
        e.status = r.status;
        return e;
    }
    // Unhandled '#' commands such as Vote and Elect, and unknown classes, become Other rather than
    // nullopt.
    e.kind = KeypadEvent::Kind::Other;
    return e;
}

QByteArray keypadNumberRecord(int handset, int number)
{
    auto r = blankRecord<KeypadNumberRecord>(kKeypadClassHandset, keypadcmd::Number, handset);
    // E.g. 42 gives "0042", 12345 clamps to "9999" and -5 to "0000". Only four of the five text
    // bytes are written, and the fifth stays zero from blankRecord.
    const QByteArray digits = QByteArray::number(std::clamp(number, 0, 9999)).rightJustified(4, '0');
    std::memcpy(r.text, digits.constData(), 4);
    return bytesOf(r);
}

static QByteArray indication(int command, int handset)
{
    // Accept and Reject share this layout and differ only in command.
    auto r = blankRecord<KeypadIndicationRecord>(kKeypadClassHandset, command, handset);
    r.flag = '1';
    r.value = 3;
    return bytesOf(r);
}

QByteArray keypadAcceptRecord(int handset) { return indication(keypadcmd::Accept, handset); }

QByteArray keypadRejectRecord(int handset) { return indication(keypadcmd::Reject, handset); }

QByteArray keypadQueryRecord(int handset)
{
    // The reply bytes stay zero in a query that is sent.
    auto r = blankRecord<KeypadQueryRecord>(kKeypadClassHandset, keypadcmd::Query, handset);
    r.flag = '1';
    return bytesOf(r);
}

QByteArray keypadRecord(int recordClass, int command, int handset, QByteArrayView payload)
{
    // KeypadBuzzRecord is a bare header. The payload is cut to what fits under the maximum record
    // size, and Size counts the header plus the kept bytes, e.g. a 10-byte payload gives 46.
    auto h = blankRecord<KeypadBuzzRecord>(recordClass, command, handset);
    const qsizetype room = kKeypadMaxRecordSize - qsizetype(sizeof h);
    const QByteArrayView p = payload.first(std::min(payload.size(), room));
    h.h.Size = int32_t(sizeof h + p.size());
    QByteArray out = bytesOf(h);
    out.append(p.data(), p.size());
    return out;
}

QString describe(const KeypadEvent &e)
{
    // Score and value print through double. Other adds nothing past class, command and handset.
    QString s = QStringLiteral("class=%1 cmd=%2 tid=%3").arg(e.recordClass).arg(e.command).arg(e.handset);
    switch (e.kind) {
    case KeypadEvent::Kind::Score:
        return s + QStringLiteral(" score=%1").arg(double(e.value));
    case KeypadEvent::Kind::Answer:
        return s + QStringLiteral(" answer=%1").arg(e.text);
    case KeypadEvent::Kind::Buzz:
        return s + QStringLiteral(" buzz");
    case KeypadEvent::Kind::NumberAck:
        return s + QStringLiteral(" took=%1 value=%2").arg(e.took ? 1 : 0).arg(double(e.value));
    case KeypadEvent::Kind::QueryReply:
        return s + QStringLiteral(" reply=%1").arg(e.text);
    case KeypadEvent::Kind::RangeStatus:
        return s + QStringLiteral(" status=%1").arg(e.status);
    case KeypadEvent::Kind::Other:
        break;
    }
    return s;
}

} // namespace qs
