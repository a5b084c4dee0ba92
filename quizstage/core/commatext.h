#pragma once
// A list of texts stored in one field, separated by commas (the options of a
// voting item, TP_SZ). An entry holding a blank, a comma or a double quote is
// written in double quotes with its quotes doubled; plain entries stay as
// they are ("甲,乙,丙"). Reading honours the quotes, so "A. 赞成" survives
// any number of saves; outside quotes only a comma separates, and each
// entry is trimmed.
#include <QString>
#include <QStringList>

namespace qs {

QString joinCommaText(const QStringList &entries);
// Every entry, empty ones included ("a,,b" is three entries; "" is none).
QStringList splitCommaText(const QString &text);

} // namespace qs
