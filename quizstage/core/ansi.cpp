#include "ansi.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace qs {

QString fromAnsi(const QByteArray &bytes)
{
    // GB18030 decodes every GBK sequence and never fails on stray bytes.
    QStringDecoder decoder("GB18030");
    if (!decoder.isValid())
        return QString::fromLocal8Bit(bytes);
    return decoder.decode(bytes);
}

QByteArray toAnsi(const QString &text)
{
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        return text.toLocal8Bit();
    return encoder.encode(text);
}

std::optional<QByteArray> toAnsiStrict(const QString &text)
{
    if (!text.isValidUtf16())
        return std::nullopt;
    // Encoded with the codec fromAnsi() reads with, so that what is written
    // reads back; GBK is GB18030 without its four-byte forms.
    QStringEncoder encoder("GB18030");
    if (!encoder.isValid())
        return std::nullopt;
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
            continue;
        if (i + 1 >= bytes.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(bytes[i + 1]);
        if (next >= 0x30 && next <= 0x39)
            return std::nullopt; // a four-byte sequence
        ++i;
    }
    if (fromAnsi(bytes) != text)
        return std::nullopt;
    return bytes;
}

int ansiByteLength(const QString &text) { return int(toAnsi(text).size()); }

bool looksLikeUtf8(const QByteArray &bytes)
{
    bool nonAscii = false;
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    if (!nonAscii)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace qs
