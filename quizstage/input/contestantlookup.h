#pragma once
// Maps a handset's hardware number (groupname.ID) to the contestant number
// (groupname.groupno).
#include <QHash>
#include <QSqlDatabase>
#include <optional>

namespace qs {

class ContestantLookup
{
public:
    virtual ~ContestantLookup() = default;
    // The groupno of the contestant whose ID is `handsetId`; nullopt when
    // there is none (or the database cannot answer).
    virtual std::optional<int> groupNoForHandset(int handsetId) = 0;
};

// "select groupno from groupname where ID = ?" on the contest database.
class SqlContestantLookup : public ContestantLookup
{
public:
    explicit SqlContestantLookup(QSqlDatabase db) : m_db(std::move(db)) {}
    std::optional<int> groupNoForHandset(int handsetId) override;

private:
    QSqlDatabase m_db;
};

// For tests: a fixed table; counts the lookups.
class FakeContestantLookup : public ContestantLookup
{
public:
    std::optional<int> groupNoForHandset(int handsetId) override
    {
        ++lookups;
        const auto it = groups.constFind(handsetId);
        if (it == groups.constEnd())
            return std::nullopt;
        return *it;
    }

    QHash<int, int> groups; // ID -> groupno
    int lookups = 0;
};

} // namespace qs
