#pragma once
// Maps a handset's hardware number (groupname.ID) to the contestant number
// (groupname.groupno).
#include <QHash>
#include <QSet>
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
    // Whether a contestant numbered `groupNo` takes part (the KTB-40 buzzers
    // send that number itself); nullopt when it cannot tell.
    virtual std::optional<bool> hasContestant(int /*groupNo*/) { return std::nullopt; }
};

// "select groupno from groupname where ID = ?" on the contest database.
class SqlContestantLookup : public ContestantLookup
{
public:
    explicit SqlContestantLookup(QSqlDatabase db) : m_db(std::move(db)) {}
    std::optional<int> groupNoForHandset(int handsetId) override;
    // "select count(*) from groupname where groupno = ?".
    std::optional<bool> hasContestant(int groupNo) override;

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
    std::optional<bool> hasContestant(int groupNo) override
    {
        ++lookups;
        if (contestants.isEmpty())
            return std::nullopt;
        return contestants.contains(groupNo);
    }

    QHash<int, int> groups; // ID -> groupno
    QSet<int> contestants;  // groupnos for hasContestant; empty: cannot tell
    int lookups = 0;
};

} // namespace qs
