#pragma once
// Loaders of the layout tables: element attributes (SX), function modules
// (FName, BJ and the round of the same name), screen menus (CaiDan).
#include "records.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

// The SX/CaiDan key of a screen code: leading zeros dropped ("07" -> "7").
QString screenKey(const QString &code);
// The screen code of a function module's FName text ("07选手介绍" -> 7);
// -1 when the first two characters are not a number.
int screenCodeOf(const QString &fname);

// Loads one SX row; false (record untouched) when none exists.
bool ReadSX(QSqlDatabase db, const QString &key, const QString &elementName, TShuXing &out);
// Stores one SX row (replacing the element's row, or adding it); the same
// columns ReadSX reads. False with `error` set when the write fails.
bool WriteSX(QSqlDatabase db, const QString &key, const QString &elementName, const TShuXing &in, QString *error = nullptr);
// Loads a function module; `timingMode` is ShengYin.JS_JM_JSFS. Fields
// without a row keep what `out` held.
void ReadGNMK(QSqlDatabase db, const QString &name, const QString &timingMode, TGNMK &out);
// The visible menu entries of a screen, in order.
QStringList ReadCaiDan(QSqlDatabase db, const QString &key);

} // namespace qs
