/*
 * Presents contestants (groupname) or judges (PingWei) on an introduction screen. readPeople lists
 * everyone by number without photos, and readPhoto fetches a single person's picture by that
 * number when the person is shown. decodePhoto turns those bytes into an image, optionally shrunk
 * to a cell. layoutNumberRow and IntroCursor work on indexes into the list readPeople returned:
 * one places the number buttons, the other tracks which person is shown.
 */
#include "people.h"

#include <QBuffer>
#include <QImageReader>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

std::optional<QList<IntroPerson>> readPeople(QSqlDatabase db, PeopleTable table, QString *error)
{
    QSqlQuery q(db);
    // Ordering by number and then rowid keeps rows that share a number in their insertion order.
    const QString sql = table == PeopleTable::Contestants
        ? QStringLiteral("SELECT groupno, groupname, JIESHAO FROM groupname ORDER BY groupno, rowid")
        : QStringLiteral("SELECT BH, name, JIESHAO FROM PingWei ORDER BY BH, rowid");
    // The error text is written only when a pointer is given; an empty table is not an error and
    // gives an empty list.
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    QList<IntroPerson> out;
    while (q.next())
        out.append(IntroPerson {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

QByteArray readPhoto(QSqlDatabase db, PeopleTable table, int number)
{
    QSqlQuery q(db);
    // With duplicate numbers the earliest row's photo wins, matching the order readPeople lists
    // them in.
    q.prepare(table == PeopleTable::Contestants
                  ? QStringLiteral("SELECT Pic FROM groupname WHERE groupno = ? ORDER BY rowid LIMIT 1")
                  : QStringLiteral("SELECT Pic FROM PingWei WHERE BH = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(number);
    if (q.exec() && q.next())
        return q.value(0).toByteArray();
    // No row, or a failed query, gives an empty array, which decodePhoto turns into a null image.
    return QByteArray();
}

QImage decodePhoto(const QByteArray &bytes, const QSize &fitInto)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer); // the format from the content
    // The format is sniffed from the bytes, so a BMP stored under a JPEG type still decodes.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Pictures are only ever shrunk, never enlarged: a 40×30 photo fitted into 20×20 decodes as
    // 20×15, while into 100×100 it stays 40×30.
    if (fitInto.isValid() && full.isValid() && (full.width() > fitInto.width() || full.height() > fitInto.height()))
        reader.setScaledSize(full.scaled(fitInto, Qt::KeepAspectRatio));
    return reader.read();
}

NumberRow layoutNumberRow(const TShuXing &element, int people, int stageWidth)
{
    NumberRow row;
    row.style = element;
    // The column count is narrowed only when there is someone to show, so with no people the
    // columns stay as configured and every cell is hidden.
    if (people > 0 && row.style.Cols > people)
        row.style.Cols = people;
    const int cols = row.style.Cols;
    // Centring uses integer division: 8 columns 80 wide and 10 apart on 1024 give (1024 − 640 −
    // 70) / 2 = 157.
    row.style.Left = (stageWidth - cols * row.style.Width - (cols - 1) * row.style.ColGap) / 2;
    int next = 0;
    for (int r = 0; r < row.style.Rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Cells fill row by row: 12 people on 2 rows of 8 leave the last 4 cells at -1, while
            // 1 row of 8 shows only the first 8 people.
            row.persons.append(next < people ? next : -1);
            ++next;
        }
    return row;
}

bool IntroCursor::select(int index)
{
    // Selecting the current index also returns false, so a true result always means the shown
    // person changed. With a count of 0 every index is rejected and current() reports -1.
    if (index < 0 || index >= m_count || index == m_current)
        return false;
    m_current = index;
    return true;
}

} // namespace qs
