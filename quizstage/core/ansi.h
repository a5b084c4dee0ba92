#pragma once
// Text in the contest's ANSI code page (GBK). Files and hardware speak GBK;
// inside the program everything is QString.
#include <QByteArray>
#include <QString>

namespace qs {

QString fromAnsi(const QByteArray &bytes);
QByteArray toAnsi(const QString &text);
// Length of the text in bytes of its GBK form: a Chinese character counts 2.
int ansiByteLength(const QString &text);
// True when the bytes are valid UTF-8 and hold at least one non-ASCII byte.
bool looksLikeUtf8(const QByteArray &bytes);

} // namespace qs
