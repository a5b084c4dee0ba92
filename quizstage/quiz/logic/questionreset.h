#pragma once
// Asked questions back to unasked (haveselect 0): after a rehearsal, or a
// question picked by mistake on stage.
#include "core/sqlitefailure.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace qs {

// The round's asked questions, all of them or those numbers, back to
// haveselect 0 in one transaction. Returns how many were asked (and are now
// back), or -1 when nothing could be written (`error` says why; nothing
// changed).
// A lock held by another program is waited for only briefly (a Busy
// `failure`: try again later).
int resetAskedQuestions(QSqlDatabase db, const QString &roundName, const QList<int> &numbers, QString *error = nullptr,
                        SqliteFailure *failure = nullptr);

} // namespace qs
