/*
 * Decodes and encodes the two kinds of handset datagram: judge keypad packets, with a two-byte
 * header, a kind, a little-endian keypad ID and a counted run of key codes, and four-byte audience
 * packets, with a big-endian three-byte ID and a choice bitmask. One key table serves both
 * directions. It turns received key codes into characters, and it turns characters into codes for
 * simulators that build datagrams. Parsers return nullopt rather than a partial struct, and the
 * builders write layouts the parsers accept.
 */
#include "udpdatagrams.h"

namespace qs {

namespace {
struct KeyEntry
{
    quint8 code;
    char ch;
};
// Each code maps to one character and each character to one code, so judgeKeyChar and
// judgeKeysForText are inverses over this table.
constexpr KeyEntry kKeys[] = {
    {2, '1'},  {3, '4'},  {4, '7'},  {5, '/'},  {6, '-'},  {9, '2'},  {10, '5'},
    {11, '8'}, {12, '0'}, {14, '3'}, {15, '6'}, {16, '9'}, {17, '.'},
};
} // namespace

QChar judgeKeyChar(quint8 code)
{
    for (const KeyEntry &k : kKeys) {
        if (k.code == code)
            return QLatin1Char(k.ch);
    }
    return QChar();
}

QString judgeKeyText(QByteArrayView codes)
{
    QString text;
    for (const char c : codes) {
        // Codes with no entry are dropped, so codes 9, 17, 10 plus a stray 0 give "2.5".
        const QChar ch = judgeKeyChar(quint8(c));
        if (!ch.isNull())
            text += ch;
    }
    return text;
}

bool judgeKeysForText(const QString &text, QByteArray &codes)
{
    // codes is cleared first. At the first character with no key the function returns false,
    // leaving in codes only the codes of the characters before it.
    codes.clear();
    for (const QChar ch : text) {
        bool found = false;
        for (const KeyEntry &k : kKeys) {
            if (ch == QLatin1Char(k.ch)) {
                codes.append(char(k.code));
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

QString JudgeDatagram::keyText() const { return judgeKeyText(keys); }

std::optional<JudgeDatagram> parseJudgeDatagram(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n <= 2 || quint8(bytes[0]) != 0xAA || quint8(bytes[1]) != 0xBB)
        return std::nullopt;
    JudgeDatagram d;
    d.kind = quint8(bytes[2]);
    // LinkOn and LinkOff datagrams may end right after the kind byte, so the ID is optional here
    // and is required just below only for the kinds that need it.
    if (n >= 5) {
        d.hasKeypadId = true;
        // Low byte first: bytes 0x65 0x00 give 101.
        d.keypadId = quint8(bytes[3]) | (quint8(bytes[4]) << 8);
    }
    if ((d.kind == JudgeDatagram::Announce || d.kind == JudgeDatagram::Digits) && !d.hasKeypadId)
        return std::nullopt;
    if (d.kind == JudgeDatagram::Digits) {
        if (n < 6)
            return std::nullopt;
        const int count = quint8(bytes[5]);
        // A count larger than the bytes that arrived rejects the whole datagram; bytes past the
        // counted keys are ignored.
        if (n < 6 + count)
            return std::nullopt;
        d.keys = bytes.sliced(6, count).toByteArray();
    }
    return d;
}

QByteArray judgeDatagram(int kind, int keypadId, const QByteArray &keys)
{
    QByteArray d;
    d.append(char(0xAA));
    d.append(char(0xBB));
    d.append(char(quint8(kind)));
    d.append(char(quint8(keypadId & 0xFF)));
    d.append(char(quint8((keypadId >> 8) & 0xFF)));
    // The header always carries an ID and a count, even for kinds that parse without them. Keys
    // beyond 255 are cut because the count is one byte.
    const int count = int(std::min<qsizetype>(keys.size(), 255));
    d.append(char(quint8(count)));
    d.append(keys.left(count));
    return d;
}

QString AudienceDatagram::letters() const
{
    QString text;
    // Only bits 0 to 3 are read, so higher bits set in choices add no letters.
    for (int bit = 0; bit < 4; ++bit) {
        if (choices & (1u << bit))
            text += QLatin1Char(char('A' + bit));
    }
    return text;
}

std::optional<AudienceDatagram> parseAudienceDatagram(QByteArrayView bytes)
{
    if (bytes.size() != 4)
        return std::nullopt;
    AudienceDatagram d;
    // Most significant byte first, so 0x01 0x02 0x03 gives 0x010203.
    d.keypadId = (quint8(bytes[0]) << 16) | (quint8(bytes[1]) << 8) | quint8(bytes[2]);
    d.choices = quint8(bytes[3]);
    return d;
}

QByteArray audienceDatagram(int keypadId, quint8 choices)
{
    QByteArray d(4, '\0');
    d[0] = char(quint8((keypadId >> 16) & 0xFF));
    d[1] = char(quint8((keypadId >> 8) & 0xFF));
    d[2] = char(quint8(keypadId & 0xFF));
    d[3] = char(choices);
    return d;
}

bool choicesFromLetters(const QString &letters, quint8 &choices)
{
    choices = 0;
    for (const QChar ch : letters) {
        // Letters are case-insensitive, and a character with no Latin-1 form becomes 0 and is
        // refused. Repeated letters set the same bit, and an empty string yields 0 and true.
        const char c = char(ch.toUpper().toLatin1());
        if (c < 'A' || c > 'D')
            return false;
        choices |= quint8(1u << (c - 'A'));
    }
    return true;
}

} // namespace qs
