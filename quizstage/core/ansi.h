#pragma once
// Text in the contest's ANSI code page (GBK). Files and hardware speak GBK;
// inside the program everything is QString.
#include <QByteArray>
#include <QString>
#include <optional>

namespace qs {

QString fromAnsi(const QByteArray &bytes);
QByteArray toAnsi(const QString &text);
// The GBK bytes of the text, or nullopt when GBK cannot hold all of it
// (emoji, characters only GB18030's four-byte forms reach, lone
// surrogates): nothing is replaced by '?'. The bytes read back through
// fromAnsi() as the same text.
std::optional<QByteArray> toAnsiStrict(const QString &text);
// Length of the text in bytes of its GBK form: a Chinese character counts 2.
int ansiByteLength(const QString &text);
// True when the bytes are valid UTF-8 and hold at least one non-ASCII byte.
bool looksLikeUtf8(const QByteArray &bytes);

} // namespace qs
