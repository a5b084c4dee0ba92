#pragma once
// The score sheet's invariants, checked on a contest file (after a crash,
// by the kill trial):
// the file's own integrity check; for every group exactly one final-score
// row, and its FS and groupname.FenShu equal to the total computed from the
// sheet; every value finite; each round row's FS and JJF equal to the sum of
// the journal's changes of that row.
#include <QSqlDatabase>
#include <QStringList>

namespace qs {

// The problems found; empty when the file is sound.
QStringList checkScoreSheet(QSqlDatabase db);

} // namespace qs
