/*
 * Reads table groupname for the group directory: groups, groupOfHandset and group all go through
 * one helper that prepares "SELECT groupno, ID FROM groupname", adds an optional WHERE with one
 * bound value and orders by groupno. A closed database or a failing prepare or exec gives an empty
 * list, which the single-row lookups turn into nullopt. groupNoForHandset and hasContestant run
 * their own one-column queries with the same failure rule.
 */
#include "contestantlookup.h"

#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
GroupEntry entryOf(const QSqlQuery &q)
{
    GroupEntry e;
    e.number = q.value(0).toInt();
    bool ok = false;
    const int id = q.value(1).toInt(&ok);
    // A null ID, one that is not a number, or 0 leaves handsetId empty, so such a group matches no
    // handset.
    if (ok && !q.value(1).isNull() && id != 0) // 0 is no hardware ID
        e.handsetId = id;
    return e;
}

QList<GroupEntry> select(const QSqlDatabase &db, const QString &where, const QVariant &value)
{
    QList<GroupEntry> out;
    if (!db.isOpen())
        return out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT groupno, ID FROM groupname") + where + QStringLiteral(" ORDER BY groupno")))
        return out;
    // groups() passes an invalid QVariant and an empty WHERE, so nothing is bound.
    if (value.isValid())
        q.addBindValue(value);
    if (!q.exec())
        return out;
    while (q.next()) {
        // Rows without a groupno are skipped rather than read as group 0.
        if (q.value(0).isNull())
            continue;
        out.push_back(entryOf(q));
    }
    return out;
}
} // namespace

QList<GroupEntry> SqlGroupDirectory::groups() const { return select(m_db, QString(), QVariant()); }

std::optional<GroupEntry> SqlGroupDirectory::groupOfHandset(int handsetId) const
{
    // ID 0 means "no handset", so it is never looked up; otherwise rows with ID 0 would match.
    if (handsetId == 0)
        return std::nullopt;
    const QList<GroupEntry> found = select(m_db, QStringLiteral(" WHERE ID = ?"), handsetId);
    // When several groups share a handset ID, the lowest groupno wins because of the ORDER BY.
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<GroupEntry> SqlGroupDirectory::group(int group) const
{
    const QList<GroupEntry> found = select(m_db, QStringLiteral(" WHERE groupno = ?"), group);
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

std::optional<int> SqlGroupDirectory::groupNoForHandset(int handsetId)
{
    if (!m_db.isOpen() || handsetId == 0)
        return std::nullopt;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // LIMIT 1 with ORDER BY groupno picks the same group that groupOfHandset would.
    if (!query.prepare(QStringLiteral("SELECT groupno FROM groupname WHERE ID = ? ORDER BY groupno LIMIT 1")))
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
    // True for any count above zero, so duplicate groupnos still count as one contestant.
    return query.value(0).toInt() > 0;
}

} // namespace qs
