#pragma once
// The rows every installation ships in the contest database: the admin row,
// the 23 layout flags and the main-menu entries (JMGL), and the look of every
// stage screen (SX elements, BJ backgrounds, FName function modules, CaiDan
// screen menus). The back office edits these rows but never creates them, so
// a fresh database needs all of them.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

// Inserts the shipped rows that are missing (INSERT OR IGNORE on each table's
// key), in one transaction; rows the organiser changed stay as they are.
// Returns false and sets `error` when a statement fails (nothing is written).
bool installShippedRows(QSqlDatabase db, QString *error = nullptr);

// Shipped rows that are missing from the database, one line each ("missing
// layout element: 23/菜单"). Empty when all are there.
QStringList shippedRowProblems(QSqlDatabase db);

// One element of the layout store: its SX key and element name.
struct LayoutElementKey
{
    QString key;
    QString name;
};
QList<LayoutElementKey> shippedLayoutElements();

// The function modules (FName.GNMK) the installation ships.
QStringList shippedFunctionModules();

// The 23 layout flags of the back office's "布局设置" tab, in tab order; the
// last eight are the main-menu flags.
QStringList layoutFlagNames();

// Every picture file the shipped rows name (backgrounds of BJ, button
// pictures of SX), as stored: relative to the program folder, Windows
// separators ("Res\\images\\选手介绍.jpg"). The build generates them.
QStringList shippedPictures();

} // namespace qs
