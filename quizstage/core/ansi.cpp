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

int ansiByteLength(const QString &text)
{
    return int(toAnsi(text).size());
}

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
