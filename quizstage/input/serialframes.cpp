/*
 * Builds the byte frames sent to score displays and buzzer receivers, converts bytes to and from
 * hex text, and reads a sent byte stream back into frames. SentFrameReader keeps unread bytes
 * between feed calls, so a frame split across calls is returned once its last byte arrives.
 */
#include "serialframes.h"

#include <QRegularExpression>
#include <algorithm>

namespace qs {

QByteArray scoreDisplayFrame(int displayNumber, int value)
{
    // Value 1234 gives digit bytes 12, 3, 4; -5 becomes 0 and 30000 becomes 25599, because the
    // hundreds byte can go no higher than 255.
    const int v = std::clamp(value, 0, kScoreDisplayMaxValue);
    QByteArray f(kScoreDisplayFrameSize, '\0');
    f[0] = char(0xAA);
    f[1] = char(0x03);
    f[2] = char(quint8(std::clamp(displayNumber, 0, 255)));
    f[3] = char(quint8(v / 100));
    f[4] = char(quint8((v % 100) / 10));
    f[5] = char(quint8(v % 10));
    // The check byte is the XOR of the six bytes before it, from the start byte through the units;
    // the terminator is not part of it.
    quint8 x = 0;
    for (int i = 0; i < 6; ++i)
        x ^= quint8(f[i]);
    f[6] = char(x);
    f[7] = char(0x0D);
    return f;
}

QByteArray ktb50ResetFrame() { return QByteArray("\xAA\x01\xAB\x0D", 4); }

QByteArray ktb40ResetFrame() { return QByteArray("\xAA\xCC\xBB", 3); }

QByteArray resetFrame(SerialFormat format) { return format == SerialFormat::Ktb50 ? ktb50ResetFrame() : ktb40ResetFrame(); }

QString hexBytes(QByteArrayView bytes) { return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper()); }

bool parseHexBytes(const QString &text, QByteArray &out)
{
    out.clear();
    // The pattern is static, so it is compiled once. Any run of whitespace, commas or colons
    // separates tokens, and empty text gives true with no bytes.
    static const QRegularExpression separators(QStringLiteral("[\\s,:]+"));
    QString compact;
    for (QString part : text.split(separators, Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            part = part.mid(2);
        // Each token must hold whole bytes, so "A" fails while "0A0B" gives two bytes. Tokens are
        // joined before they are cut into pairs.
        if (part.size() % 2 != 0)
            return false;
        compact += part;
    }
    for (int i = 0; i < compact.size(); i += 2) {
        bool ok = false;
        const uint v = compact.mid(i, 2).toUInt(&ok, 16);
        // A pair that is not hex, such as "G1", fails here; out then holds the bytes parsed before
        // it.
        if (!ok)
            return false;
        out.append(char(v));
    }
    return true;
}

QString describe(const SentFrame &frame)
{
    switch (frame.kind) {
    case SentFrame::Kind::ScoreDisplay:
        return QStringLiteral("score %1 %2%3")
            .arg(frame.display)
            .arg(frame.value)
            .arg(frame.checksumOk ? QString() : QStringLiteral(" bad-checksum"));
    case SentFrame::Kind::ResetKtb50:
        return QStringLiteral("reset ktb50");
    case SentFrame::Kind::ResetKtb40:
        return QStringLiteral("reset ktb40");
    case SentFrame::Kind::Unknown:
        break;
    }
    // Unknown frames, and any kind the switch does not return for, are shown as their raw bytes.
    return QStringLiteral("unknown %1").arg(hexBytes(frame.bytes));
}

QVector<SentFrame> SentFrameReader::feed(QByteArrayView bytes)
{
    m_pending.append(bytes.data(), bytes.size());
    QVector<SentFrame> out;
    const QByteArray reset50 = ktb50ResetFrame();
    const QByteArray reset40 = ktb40ResetFrame();
    while (!m_pending.isEmpty()) {
        const quint8 b0 = quint8(m_pending[0]);
        // A byte that is not a start byte leaves at once as a one-byte Unknown frame, so noise
        // never holds back later frames.
        if (b0 != 0xAA) {
            out.append({SentFrame::Kind::Unknown, 0, 0, true, m_pending.left(1)});
            m_pending.remove(0, 1);
            continue;
        }
        // A lone start byte waits for the next feed to learn what kind of frame it begins.
        if (m_pending.size() < 2)
            break;
        const quint8 b1 = quint8(m_pending[1]);
        if (b1 == 0x03) {
            if (m_pending.size() < kScoreDisplayFrameSize)
                break;
            const QByteArray f = m_pending.left(kScoreDisplayFrameSize);
            quint8 x = 0;
            for (int i = 0; i < 6; ++i)
                x ^= quint8(f[i]);
            SentFrame frame;
            frame.kind = SentFrame::Kind::ScoreDisplay;
            frame.display = quint8(f[2]);
            frame.value = quint8(f[3]) * 100 + quint8(f[4]) * 10 + quint8(f[5]);
            // A frame with a bad check byte or a missing terminator is still returned and consumed
            // whole; checksumOk marks it.
            frame.checksumOk = quint8(f[6]) == x && quint8(f[7]) == 0x0D;
            frame.bytes = f;
            out.append(frame);
            m_pending.remove(0, kScoreDisplayFrameSize);
            continue;
        }
        const QByteArray *reset = b1 == 0x01 ? &reset50 : b1 == 0xCC ? &reset40 : nullptr;
        if (reset) {
            // Too few bytes to compare yet, so the reader waits instead of rejecting them.
            if (m_pending.size() < reset->size())
                break;
            if (m_pending.startsWith(*reset)) {
                SentFrame frame;
                frame.kind = b1 == 0x01 ? SentFrame::Kind::ResetKtb50 : SentFrame::Kind::ResetKtb40;
                frame.bytes = *reset;
                out.append(frame);
                m_pending.remove(0, reset->size());
                continue;
            }
        }
        // A start byte followed by bytes that match no frame drops only that first byte, so a
        // later start byte among them can still begin a frame on the next pass.
        out.append({SentFrame::Kind::Unknown, 0, 0, true, m_pending.left(1)});
        m_pending.remove(0, 1);
    }
    return out;
}

} // namespace qs
