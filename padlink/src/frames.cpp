/*
 * Converts between protocol records and the line's ASCII frames, in both directions. A frame is a
 * class character, a command character, fields, two checksum characters and an end byte.
 * CreateProtocolBuf writes a record's fields through FrameWriter, whose finish appends the
 * checksum and end byte and yields the frame length, or 0 after any failure. convertFrame works
 * the other way: it checks the checksum and the rules that receivedLayout gives for the pair,
 * clears the record, then writes each field at a fixed byte offset and returns the record size.
 * CreateObjBuf reduces that result to 1 or 0.
 */
#include "frames.h"

#include <charconv>
#include <cmath>

#include "trace.h"

namespace padlink {

namespace {

constexpr int kPayload = PADLINK_PAYLOAD_OFFSET;
// Size used by the '&' '2' and '&' '3' records, which clear the whole struct.
constexpr int kSharedRecordSize = PADLINK_MAX_RECORD_SIZE; // '&' '2' and '3'
// Signature of converted records. It ends in NUL where the signature of records built for sending
// has a second '0'.
constexpr char kReceivedSignature[16] = {'K', 'T', 'Q', 'P', 'r', 'o', 't', 'o', 'c', 'o', 'l', 'O', 'B', 'J', '0', '\0'};
constexpr char kSentSignature[16] = {'K', 'T', 'Q', 'P', 'r', 'o', 't', 'o', 'c', 'o', 'l', 'O', 'B', 'J', '0', '0'};

// Appends characters to a frame buffer; any failure makes finish() return 0.
class FrameWriter
{
public:
    // The writer never allocates. buffer must hold capacity bytes, and a write happens only while
    // length_ is below capacity_.
    FrameWriter(uint8_t *buffer, int capacity)
        : buffer_(buffer)
        , capacity_(capacity)
    {
    }

    void put(uint8_t c)
    {
        // When the buffer is full, the byte is dropped and ok_ is cleared, so finish returns 0
        // instead of a truncated frame.
        if (length_ < capacity_)
            buffer_[length_++] = c;
        else
            ok_ = false;
    }

    // Fixed-width, zero-padded decimal; values that do not fit fail.
    void putDecimal(int64_t value, int width)
    {
        // limit is ten to the power of width: width 3 allows 0..999.
        int64_t limit = 1;
        for (int i = 0; i < width; ++i)
            limit *= 10;
        if (value < 0 || value >= limit) {
            ok_ = false;
            return;
        }
        // Both checks come before any digit is written, so a failing number leaves no partial
        // digits behind.
        if (length_ + width > capacity_) {
            ok_ = false;
            return;
        }
        // Digits are filled from the right, so 7 at width 3 becomes "007".
        for (int i = width - 1; i >= 0; --i) {
            buffer_[length_ + i] = uint8_t('0' + value % 10);
            value /= 10;
        }
        length_ += width;
    }

    // Four digits of ten times a value of 0..999.9 (12.5 gives "0125").
    void putTenths(float value)
    {
        // Rounded to the nearest integer: 12.46 gives 124.6, which becomes 125 and then "0125".
        const double tenths = std::nearbyint(double(value) * 10.0);
        // The negated range test is false for NaN, which therefore fails. value < 0 also rejects
        // small negatives whose tenths round to zero, such as -0.01.
        if (!(tenths >= 0.0 && tenths <= 9999.0) || value < 0.0f) { // also NaN
            ok_ = false;
            return;
        }
        putDecimal(int64_t(tenths), 4);
    }

    void fail() { ok_ = false; }

    int finish()
    {
        // A frame needs at least its class and command. The checksum covers every byte written so
        // far.
        if (!ok_ || length_ < 2)
            return 0;
        const uint8_t sum = frameChecksum(buffer_, length_);
        put(uint8_t('0' + sum / 16));
        put(uint8_t('0' + sum % 16));
        put(kFrameEnd);
        // The three trailing puts can still overflow, and that turns the result into 0.
        return ok_ ? length_ : 0;
    }

private:
    uint8_t *buffer_;
    int capacity_;
    int length_ = 0;
    bool ok_ = true;
};

// Decimal value of n characters from d[i], read like atoi: leading blanks,
// an optional sign, then digits up to the first non-digit.
int32_t digits(const uint8_t *d, int i, int n)
{
    const uint8_t *p = d + i;
    // A count of zero or less reads nothing and yields 0.
    const uint8_t *end = p + (n > 0 ? n : 0);
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The value is built as unsigned, so a long run of digits wraps modulo 2^32 instead of
    // overflowing a signed int; the sign is applied in unsigned arithmetic too.
    uint32_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = value * 10u + uint32_t(*p - '0');
    return int32_t(negative ? 0u - value : value);
}

// Decimal number (may hold a point) of the characters [begin, end), read like atof.
float decimalNumber(const uint8_t *begin, const uint8_t *end)
{
    const auto *p = reinterpret_cast<const char *>(begin);
    const auto *last = reinterpret_cast<const char *>(end);
    while (p < last && (*p == ' ' || *p == '\t'))
        ++p;
    // std::from_chars does not accept a leading '+', so blanks and one plus sign are skipped here.
    // Text that does not parse gives 0.
    if (p < last && *p == '+')
        ++p;
    float value = 0.0f;
    const auto result = std::from_chars(p, last, value);
    return result.ec == std::errc() ? value : 0.0f;
}

// Rules for one received class and command pair. Frame lengths count the whole frame, including
// the checksum characters and end byte.
struct Layout
{
    int recordSize;     // bytes cleared and the Size field (0: no such frame)
    int minFrameLength; // frames shorter than this are malformed
    // Nonzero only for fixed-length frames, whose length must equal it exactly.
    int exactFrameLength = 0;
    bool sharedRecord = false; // 436 bytes cleared, Size and Signature left empty
};

// A pair missing from the switches falls through to {0, 0}; convertFrame rejects it because the
// record size is zero.
Layout receivedLayout(int ptype, int pcmd)
{
    switch (ptype) {
    case '#':
        switch (pcmd) {
        case '1':
            return {40, 8};
        case '2':
        case '3':
            return {47, 18};
        case '4':
            return {40, 9};
        case '5':
            return {50, 9};
        case '6':
            return {35, 8};
        case '7':
            return {36, 8};
        case '8':
            return {45, 10};
        case '9':
        case ';':
        case '<':
            return {41, 8};
        case ':':
            return {41, 8};
        case '=':
            return {41, 9};
        case '>':
            return {42, 11};
        }
        break;
    case '!':
        if (pcmd == '1')
            return {33, 6};
        break;
    case '$':
        switch (pcmd) {
        case '1':
        case '3':
            return {36, 6};
        case '2':
        case '4':
            return {36, 5};
        case '5':
        case '6':
            return {36, 6};
        }
        break;
    case '\'':
        switch (pcmd) {
        case '1':
            return {40, 6};
        case '2':
            return {48, 17};
        case '3':
            return {33, 6};
        }
        break;
    case '(':
        if (pcmd == '0' || pcmd == '1')
            return {36, 5};
        break;
    case ' ':
        if (pcmd == '1')
            return {40, 6, 6};
        break;
    case '&':
        switch (pcmd) {
        case '1':
            // An '&' '1' frame is exactly nine bytes: class, command, three tid digits, one more
            // digit, then the trailer.
            return {40, 9, 9};
        case '2':
            // Shared records clear all 436 bytes and get no Size or Signature.
            return {kSharedRecordSize, 6, 0, true};
        case '3':
            return {kSharedRecordSize, 8, 0, true};
        }
        break;
    }
    return {0, 0};
}

} // namespace

// Byte sum modulo 256. Frames carry it as two characters, '0' plus each nibble.
uint8_t frameChecksum(const uint8_t *bytes, int length)
{
    unsigned sum = 0;
    for (int i = 0; i < length; ++i)
        sum += bytes[i];
    return uint8_t(sum);
}

int receivedRecordSize(int ptype, int pcmd) { return receivedLayout(ptype, pcmd).recordSize; }

// Sizes of records built for sending. Some differ from the received sizes: '&' '1' is 44 here but
// 40 when received, and '\'' '3' is 36 here against 33.
int sendRecordSize(int ptype, int pcmd)
{
    switch (ptype) {
    case '#':
        switch (pcmd) {
        case '8':
            return 45;
        case '9':
        case ':':
        case ';':
        case '<':
        case '=':
            return 41;
        case '>':
            return 42;
        }
        return 0;
    case '$':
        return (pcmd >= '1' && pcmd <= '6') ? 36 : 0;
    case '\'':
        switch (pcmd) {
        case '1':
            return 40;
        case '2':
            return 48;
        case '3':
            return 36;
        }
        return 0;
    case '(':
        return (pcmd == '0' || pcmd == '1') ? 36 : 0;
    case ' ':
        return pcmd == '1' ? 40 : 0;
    case '&':
        switch (pcmd) {
        case '1':
            return 44; // singles at +36 and +40
        case '2':
        case '3':
            return kSharedRecordSize;
        }
        return 0;
    }
    return 0;
}

// Clears the whole struct first, so every byte past Size is zero. Pairs unknown to sendRecordSize
// get a Size of 36, the header alone.
void initRecord(ProtocolObj *object, int ptype, int pcmd, int32_t tid)
{
    std::memset(object, 0, sizeof *object);
    const int size = sendRecordSize(ptype, pcmd);
    object->Size = size > 0 ? size : kPayload;
    std::memcpy(object->Signature, kSentSignature, sizeof object->Signature);
    object->ptype = ptype;
    object->pcmd = pcmd;
    object->tid = tid;
}

int CreateProtocolBuf(const ProtocolObj *object, uint8_t *buffer, int size)
{
    if (!object || !buffer || size <= 0)
        return 0;
    // The header fields are read by byte offset through readInt32 rather than through the struct's
    // members.
    const int32_t ptype = readInt32(object, 24);
    const int32_t pcmd = readInt32(object, 28);
    const int32_t tid = readInt32(object, 32);
    // Class and command must each fit in one byte, because each is sent as a single character.
    if (ptype < 0 || ptype > 0xFF || pcmd < 0 || pcmd > 0xFF)
        return 0;

    FrameWriter w(buffer, size);
    w.put(uint8_t(ptype));
    w.put(uint8_t(pcmd));
    switch (ptype) {
    case '#':
        switch (pcmd) {
        case '8':
            // Two tid digits, then the four payload bytes unchanged: tid 7 with "0042" gives
            // "#8070042" before the checksum.
            w.putDecimal(tid, 2);
            for (int i = 0; i < 4; ++i)
                w.put(readByte(object, kPayload + i));
            break;
        case '9':
        case '=':
        case '>':
            w.putDecimal(tid, 2);
            w.put(readByte(object, kPayload));
            break;
        case ':': {
            w.putDecimal(tid, 2);
            const uint8_t flag = readByte(object, kPayload);
            w.put(flag);
            // The three-digit value at +37 is sent only when the flag byte is '0' or '1'.
            if (flag == '0' || flag == '1')
                w.putDecimal(readInt32(object, kPayload + 1), 3);
            break;
        }
        case ';':
        case '<':
            w.putDecimal(tid, 2);
            w.put(readByte(object, kPayload));
            // Width 1, so a value above 9 fails the whole frame.
            w.putDecimal(readInt32(object, kPayload + 1), 1);
            break;
        default:
            return 0;
        }
        break;
    case '$':
        switch (pcmd) {
        case '1':
        case '3':
            // tid must be within 0..999. Outside that range the call returns 0 at once, and a
            // trace line is written only for '1'.
            if (tid < 0 || tid > 999) {
                if (pcmd == '1')
                    trace("终端编号超出范围 tid=%d", tid);
                return 0;
            }
            w.putDecimal(tid, 3);
            break;
        case '2':
        case '4':
        case '6':
            break;
        case '5':
            // Sends the low byte of tid as a raw character, not as digits.
            w.put(uint8_t(tid & 0xFF));
            break;
        default:
            return 0;
        }
        break;
    case '\'':
        switch (pcmd) {
        case '1':
            // One tid digit, then a three-digit value read from +36.
            w.putDecimal(tid, 1);
            w.putDecimal(readInt32(object, kPayload), 3);
            break;
        case '2':
        case '3':
            break;
        default:
            return 0;
        }
        break;
    case '(':
        if (pcmd != '0' && pcmd != '1')
            return 0;
        break;
    case ' ':
        if (pcmd != '1')
            return 0;
        break;
    case '&':
        switch (pcmd) {
        case '1':
            w.putDecimal(tid, 3);
            // The float at +40 goes first, then the one at +36, each as four digits of tenths.
            w.putTenths(readFloat(object, kPayload + 4));
            w.putTenths(readFloat(object, kPayload));
            break;
        case '2': {
            w.putDecimal(tid, 1);
            // The count byte at +36 may be at most 99. That many three-digit values follow from
            // +40 at a four-byte stride: a count of 2 with values 5 and 17 gives "02005017".
            const int count = readByte(object, kPayload);
            if (count > 99) {
                w.fail();
                break;
            }
            w.putDecimal(count, 2);
            for (int k = 0; k < count; ++k)
                w.putDecimal(readInt32(object, kPayload + 4 + 4 * k), 3);
            break;
        }
        case '3':
            w.putDecimal(tid, 1);
            break;
        default:
            return 0;
        }
        break;
    default:
        return 0;
    }
    // finish appends the checksum and end byte, then returns the total length, or 0 after any
    // failure.
    return w.finish();
}

int convertFrame(ProtocolObj *object, const uint8_t *d, int length)
{
    // The shortest frame accepted is five bytes: class, command and the three trailer bytes. Only
    // the two checksum characters are compared; the end byte is not.
    if (!object || !d || length < 5)
        return 0;
    const int dataEnd = length - 3; // index of the first checksum character
    const uint8_t sum = frameChecksum(d, dataEnd);
    if (d[dataEnd] != uint8_t('0' + sum / 16) || d[dataEnd + 1] != uint8_t('0' + sum % 16)) {
        trace("CreateObjBuf 校验协议Buf数据 错误");
        return 0;
    }
    const int ptype = d[0];
    const int pcmd = d[1];
    const Layout layout = receivedLayout(ptype, pcmd);
    // Rejection happens before the record is touched, so a refused frame leaves object unchanged.
    if (layout.recordSize == 0 || length < layout.minFrameLength
        || (layout.exactFrameLength && length != layout.exactFrameLength))
        return 0;

    // '&' '3' carries a count of three-digit values; all must be present.
    int32_t valueCount = 0;
    if (ptype == '&' && pcmd == '3') {
        // The count is the two characters after the tid digit. Each value needs three characters
        // from index 5, so a count of 2 requires dataEnd of at least 11, a frame of at least 14
        // bytes.
        valueCount = digits(d, 3, 2);
        if (valueCount > 0 && 5 + 3 * valueCount > dataEnd)
            return 0;
    }

    // Only the record's own size is cleared, so bytes past it in a larger buffer keep their
    // earlier contents.
    std::memset(object, 0, size_t(layout.recordSize));
    if (!layout.sharedRecord) {
        object->Size = layout.recordSize;
        std::memcpy(object->Signature, kReceivedSignature, sizeof object->Signature);
    }
    writeInt32(object, 24, ptype);
    writeInt32(object, 28, pcmd);

    switch (ptype) {
    case '#':
        switch (pcmd) {
        case '1':
            writeInt32(object, 32, digits(d, 2, 3));
            writeFloat(object, 36, decimalNumber(d + 5, d + dataEnd));
            break;
        case '2':
        case '3': {
            writeInt32(object, 32, digits(d, 2, 3));
            int count = 0;
            // Characters d[6] to d[14] stand for 1 to 9, and d[5] stands for 10, which is added
            // last. Each character other than '0' appends its number to the payload list, and the
            // count of numbers goes to +46.
            for (int i = 6; i <= 14; ++i) {
                if (d[i] != '0')
                    writeByte(object, kPayload + count++, uint8_t(i - 5));
            }
            if (d[5] != '0')
                writeByte(object, kPayload + count++, 10);
            writeByte(object, 46, uint8_t(count));
            break;
        }
        case '4':
            writeInt32(object, 32, digits(d, 2, 3));
            writeInt32(object, 36, digits(d, 5, 1));
            break;
        case '5': {
            writeInt32(object, 32, digits(d, 2, 3));
            int count = 0;
            // The low four bits of d[5] map to 'A' to 'D' in bit order, with the count stored as
            // an int32 at +46. For example, '3' (0x33) sets bits 0 and 1, which gives 'A', 'B' and
            // a count of 2.
            for (int bit = 0; bit < 4; ++bit) {
                if (d[5] & (1 << bit))
                    writeByte(object, kPayload + count++, uint8_t('A' + bit));
            }
            writeInt32(object, 46, count);
            break;
        }
        case '6':
            // The low nibbles of three characters go into three separate bytes where the other
            // commands store tid.
            writeByte(object, 32, d[2] & 0x0F);
            writeByte(object, 33, d[3] & 0x0F);
            writeByte(object, 34, d[4] & 0x0F);
            break;
        case '7':
            writeInt32(object, 32, digits(d, 2, 3));
            break;
        case '8':
            writeInt32(object, 32, digits(d, 2, 2));
            writeByte(object, 36, d[4]);
            // Two single digits are read as units and tenths: in "#807135" the characters "35"
            // give 3.5 at +41.
            writeFloat(object, 41, float(digits(d, 5, 1)) + float(digits(d, 6, 1)) / 10.0f);
            break;
        case '9':
        case ';':
        case '<':
            writeInt32(object, 32, digits(d, 2, 2));
            writeByte(object, 36, d[4]);
            break;
        case ':':
            writeInt32(object, 32, digits(d, 2, 2));
            writeInt32(object, 37, digits(d, 4, 1));
            break;
        case '=':
            writeInt32(object, 32, digits(d, 2, 2));
            // Units and tenths again, this time stored at +37.
            writeFloat(object, 37, float(digits(d, 4, 1)) + float(digits(d, 5, 1)) / 10.0f);
            break;
        case '>':
            writeInt32(object, 32, digits(d, 2, 2));
            for (int i = 0; i < 4; ++i)
                writeByte(object, 37 + i, d[4 + i]);
            break;
        }
        break;
    case '!':
        writeByte(object, 32, d[2]);
        break;
    case '$':
        switch (pcmd) {
        case '1':
        case '3':
            writeInt32(object, 32, digits(d, 2, 1));
            break;
        case '2':
        case '4':
            // length - 5 takes in every character between the command and the trailer, so the
            // number can have any width.
            writeInt32(object, 32, digits(d, 2, length - 5));
            break;
        case '5':
        case '6':
            writeInt32(object, 32, d[2]);
            break;
        }
        break;
    case '\'':
        switch (pcmd) {
        case '1':
            writeInt32(object, 32, 0);
            writeInt32(object, 36, digits(d, 2, 1));
            break;
        case '2':
            writeInt32(object, 32, digits(d, 2, 3));
            writeInt32(object, 36, digits(d, 5, 3));
            writeInt32(object, 40, digits(d, 8, 3));
            writeInt32(object, 44, digits(d, 11, 3));
            break;
        case '3':
            writeByte(object, 32, d[2]);
            break;
        }
        break;
    case '(':
        writeInt32(object, 32, digits(d, 2, length - 5));
        break;
    case ' ':
        // Among the classes, only ' ' is marked Valid by the conversion itself.
        object->Valid = 1;
        writeInt32(object, 32, digits(d, 2, 1));
        writeInt32(object, 36, digits(d, 3, 1));
        break;
    case '&':
        switch (pcmd) {
        case '1':
            writeInt32(object, 32, digits(d, 2, 3));
            writeInt32(object, 36, digits(d, 5, 1));
            break;
        case '2':
            writeInt32(object, 36, digits(d, 2, 1));
            break;
        case '3':
            writeInt32(object, 32, digits(d, 2, 1));
            writeInt32(object, 36, valueCount);
            // Two digits cap the count at 99. The last value then lands at +432, the final four
            // bytes of the 436-byte record.
            for (int k = 0; k < valueCount; ++k)
                writeInt32(object, 40 + 4 * k, digits(d, 5 + 3 * k, 3));
            break;
        }
        break;
    }
    // The trace covers accepted frames only; each rejection returns before this point.
    traceHex("CreateObjBuf", d, length);
    // The return value is the number of bytes of object that were defined, which is 33 to 436 for
    // accepted frames.
    return layout.recordSize;
}

int CreateObjBuf(ProtocolObj *object, const uint8_t *frame, int length)
{
    // 1 for any accepted frame, 0 otherwise; the record extent is not passed on.
    return convertFrame(object, frame, length) > 0 ? 1 : 0;
}

} // namespace padlink
