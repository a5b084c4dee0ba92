#pragma once
// The people an introduction screen presents: contestants (groupname, by
// group number) or judges (PingWei, by number), with their introduction
// text and photo; the photos decoded by their content; the row of number
// buttons laid out; and which person is shown.
#include "core/records.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qs {

enum class PeopleTable {
    Contestants, // groupname: groupno, groupname, JIESHAO, Pic
    Judges,      // PingWei: BH, name, JIESHAO, Pic
};

struct IntroPerson
{
    int number = 0;
    QString name;
    QString introduction;
};

// Everyone of the table by number, without the photos (a show may hold
// hundreds of large pictures: each is read when its person is shown);
// nullopt (with `error`) when unreadable.
std::optional<QList<IntroPerson>> readPeople(QSqlDatabase db, PeopleTable table, QString *error = nullptr);
// The stored photo of one person (empty when none).
QByteArray readPhoto(QSqlDatabase db, PeopleTable table, int number);

// A stored photo decoded by what its bytes hold (JPEG, BMP, PNG, GIF ...),
// whatever the type column claims; a null image when there is nothing or
// the bytes are not a picture. With a valid `fitInto` a large picture is
// decoded straight to the largest size that fits it (aspect kept).
QImage decodePhoto(const QByteArray &bytes, const QSize &fitInto = QSize());

// The row of number buttons: `Cols` narrowed to the number of people (when
// there are fewer) and `Left` set so that the row sits centred on a stage
// `stageWidth` wide; the cells (Rows x Cols, row by row) show one person
// each in number order, the rest are hidden (-1).
struct NumberRow
{
    TShuXing style;     // to build the cells with
    QList<int> persons; // per cell, row by row: index into the people or -1
};
NumberRow layoutNumberRow(const TShuXing &element, int people, int stageWidth = 1024);

// Which person is shown: the first at the start, any chosen by number, the
// next and previous (a presenter remote's Page Down / Page Up), no wrap.
class IntroCursor
{
public:
    explicit IntroCursor(int count)
        : m_count(count)
    {
    }
    int current() const { return m_count > 0 ? m_current : -1; }
    bool select(int index);
    bool next() { return select(m_current + 1); }
    bool previous() { return select(m_current - 1); }

private:
    int m_count = 0;
    int m_current = 0;
};

} // namespace qs
