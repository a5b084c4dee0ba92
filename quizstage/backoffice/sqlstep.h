#pragma once
// Small steps the back office's stores share: one bound statement run with
// its error kept, and a refusal that leaves the operator's message.
#include "core/sqltext.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qs::backoffice {

// Runs `sql` with `values` bound in order; on failure `error` holds the
// database's text. `out`, when given, receives the executed query.
inline bool run(QSqlDatabase db, const QString &sql, const QVariantList &values, QString *error, QSqlQuery *out = nullptr)
{
    QSqlQuery q(db);
    q.prepare(sql);
    bindValues(q, values);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    if (out)
        *out = std::move(q);
    return true;
}

// Sets the operator's message and returns false.
inline bool refuse(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return false;
}

} // namespace qs::backoffice
