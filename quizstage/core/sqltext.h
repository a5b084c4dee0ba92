#pragma once
// Texts bound to SQL statements. A null QString binds as NULL, but the
// contest's text columns hold "" for an empty text (an audience member who
// chose nothing, a question without a type): every text is bound through
// these, so an empty text is stored as "".
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qs {

// `text`, or "" when it is null.
inline QString boundText(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// A value to bind: a null text becomes ""; anything else, a NULL meant as
// one included (QVariant() or a null number), stays as it is.
inline QVariant boundValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString)
        return boundText(value.toString());
    return value;
}

// Binds `values` in order (addBindValue) through boundValue.
inline void bindValues(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values)
        q.addBindValue(boundValue(v));
}

} // namespace qs
