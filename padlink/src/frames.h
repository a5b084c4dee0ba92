// Conversion between protocol objects and the receiver's serial frames, and
// the receive buffer that cuts a byte stream into frames.
//
// Frame: class character, command character, data characters, two checksum
// characters, carriage return. The checksum is the byte sum of class through
// last data character, modulo 256, written as '0' + sum / 16, '0' + sum % 16.
#pragma once

#include <cstdint>
#include <cstring>

#include "padlink/padlink.h"

namespace padlink {

constexpr uint8_t kFrameEnd = 0x0D;

inline bool isClassChar(uint8_t c) { return c == '#' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ' ' || c == '!'; }

// Byte sum of the given characters, modulo 256.
uint8_t frameChecksum(const uint8_t *bytes, int length);

// Builds the frame of an object into buffer (capacity size).
// Returns the frame length including the carriage return, or 0 when the
// object's class and command have no frame, a field does not fit its fixed
// width, or the buffer is too small. Reads only the bytes the command uses.
int CreateProtocolBuf(const ProtocolObj *object, uint8_t *buffer, int size);

// Converts one frame (class character through carriage return) into a
// record. The record is cleared to its size and filled. Returns 1 / 0
// (bad checksum, unknown class or command, frame too short for its fields).
int CreateObjBuf(ProtocolObj *object, const uint8_t *frame, int length);

// As CreateObjBuf, but returns the number of record bytes written (the
// record's extent; 436 for '&' '2' and '3' whose Size stays 0) or 0.
int convertFrame(ProtocolObj *object, const uint8_t *frame, int length);

// Size of the record a received frame of this class and command yields
// (436 for '&' '2'/'3'), or 0 when there is none.
int receivedRecordSize(int ptype, int pcmd);

// Size of a record to send with this class and command: the received size,
// or more where the sending layout reads further. 0 when there is no frame.
int sendRecordSize(int ptype, int pcmd);

// Starts a record for sending: cleared, Size from sendRecordSize (or 36),
// Signature "KTQProtocolOBJ00", class, command and tid set.
void initRecord(ProtocolObj *object, int ptype, int pcmd, int32_t tid);

// Little-endian field access at byte offsets of a record.
inline int32_t readInt32(const ProtocolObj *object, int offset)
{
    const auto *p = reinterpret_cast<const uint8_t *>(object) + offset;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
inline void writeInt32(ProtocolObj *object, int offset, int32_t value)
{
    auto *p = reinterpret_cast<uint8_t *>(object) + offset;
    const auto v = uint32_t(value);
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline float readFloat(const ProtocolObj *object, int offset)
{
    const uint32_t bits = uint32_t(readInt32(object, offset));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline void writeFloat(ProtocolObj *object, int offset, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeInt32(object, offset, int32_t(bits));
}
inline uint8_t readByte(const ProtocolObj *object, int offset) { return reinterpret_cast<const uint8_t *>(object)[offset]; }
inline void writeByte(ProtocolObj *object, int offset, uint8_t value) { reinterpret_cast<uint8_t *>(object)[offset] = value; }

// The 1024-byte receive buffer of a protocol object.
//
// The receive loop reads into freeSpace(), then commit()s the count; every
// complete frame is passed to onFrame(frameStart, frameLength) at once, in
// order, and removed. Bytes before a carriage return with no class
// character are dropped with it. More than 512 bytes without a complete
// frame: discardOlderHalf() keeps the newest half.
class ReceiveBuffer
{
public:
    static constexpr int capacity = PADLINK_BUFFER_SIZE;
    static constexpr int overflowThreshold = 512;

    void clear() { count_ = 0; }
    int count() const { return count_; }
    const uint8_t *data() const { return bytes_; }

    // Returns true when bytes were discarded.
    bool discardOlderHalfIfFull()
    {
        if (count_ <= overflowThreshold)
            return false;
        const int dropped = count_ / 2;
        std::memmove(bytes_, bytes_ + dropped, size_t(count_ - dropped));
        count_ -= dropped;
        return true;
    }

    uint8_t *freeSpace() { return bytes_ + count_; }
    int freeCount() const { return capacity - count_; }

    template <typename OnFrame> void commit(int added, OnFrame &&onFrame)
    {
        if (added <= 0)
            return;
        if (added > freeCount())
            added = freeCount();
        int scanFrom = count_;
        count_ += added;
        int head = 0;
        for (;;) {
            const void *found = std::memchr(bytes_ + scanFrom, kFrameEnd, size_t(count_ - scanFrom));
            if (!found)
                break;
            const int end = int(static_cast<const uint8_t *>(found) - bytes_);
            for (int start = end - 1; start >= head; --start) {
                if (isClassChar(bytes_[start])) {
                    onFrame(static_cast<const uint8_t *>(bytes_ + start), end - start + 1);
                    break;
                }
            }
            head = end + 1;
            scanFrom = head;
        }
        if (head > 0) {
            std::memmove(bytes_, bytes_ + head, size_t(count_ - head));
            count_ -= head;
        }
    }

private:
    uint8_t bytes_[capacity];
    int count_ = 0;
};

} // namespace padlink
