#pragma once
// A hand-made .xlsx package: two sheets, the second one active, shared,
// inline and rich strings, number formats, cells placed by reference.
#include <QByteArray>
#include <QList>
#include <QString>

namespace sheetfixtures {

struct Entry
{
    QString name;
    QByteArray data;
};

QList<Entry> handMadeWorkbook();

} // namespace sheetfixtures
