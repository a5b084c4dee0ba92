#pragma once
// A hand-made .xlsx package: two sheets, the second one active, shared,
// inline and rich strings, number formats, cells placed by reference;
// and a minimal .xls file.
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

// A minimal .xls file: a BIFF8 workbook stream (sheet "名单": 姓名 | 分数,
// 张三 | 85.5, and 7 at C4 after an empty row) in an OLE compound file.
// With `encrypted`, the workbook carries a FILEPASS record (RC4).
QByteArray handMadeXls(bool encrypted = false);

} // namespace sheetfixtures
