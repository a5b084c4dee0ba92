#include "contestantlookup.h"

#include <QSqlQuery>
#include <QVariant>

namespace qs {

std::optional<int> SqlContestantLookup::groupNoForHandset(int handsetId)
{
    if (!m_db.isOpen())
        return std::nullopt;
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("select groupno from groupname where ID = ?")))
        return std::nullopt;
    query.addBindValue(handsetId);
    if (!query.exec() || !query.next())
        return std::nullopt;
    const QVariant value = query.value(0);
    bool ok = false;
    const int groupNo = value.toInt(&ok);
    if (value.isNull() || !ok)
        return std::nullopt;
    return groupNo;
}

std::optional<bool> SqlContestantLookup::hasContestant(int groupNo)
{
    if (!m_db.isOpen())
        return std::nullopt;
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("select count(*) from groupname where groupno = ?")))
        return std::nullopt;
    query.addBindValue(groupNo);
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toInt() > 0;
}

} // namespace qs
