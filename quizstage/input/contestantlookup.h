#pragma once
// The one handset -> group lookup of the program: a handset's hardware
// number (groupname.ID) to its contestant group (groupname.groupno), and the
// group list the screens walk. Read on every call: the back office may
// renumber groups between two questions.
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <optional>

namespace qs {

// What the serial decoder asks: the groupno of a handset.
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

// One row of groupname.
struct GroupEntry
{
    int number = 0;               // groupno
    std::optional<int> handsetId; // ID: hardware number of its buzzer or keypad (empty or 0: none)
};

// The group list ("select * from GroupName order by groupno").
class GroupDirectory : public ContestantLookup
{
public:
    // Every group, by number.
    virtual QList<GroupEntry> groups() const = 0;
    // The group whose handset has hardware number `handsetId`.
    virtual std::optional<GroupEntry> groupOfHandset(int handsetId) const = 0;
    // The group with number `group`.
    virtual std::optional<GroupEntry> group(int group) const = 0;

    std::optional<int> groupNoForHandset(int handsetId) override
    {
        const std::optional<GroupEntry> g = groupOfHandset(handsetId);
        return g ? std::optional<int>(g->number) : std::nullopt;
    }
};

// GroupDirectory on table groupname (groupno, ID), bound parameters only.
class SqlGroupDirectory : public GroupDirectory
{
public:
    explicit SqlGroupDirectory(QSqlDatabase db)
        : m_db(std::move(db))
    {
    }

    QList<GroupEntry> groups() const override;
    std::optional<GroupEntry> groupOfHandset(int handsetId) const override;
    std::optional<GroupEntry> group(int group) const override;
    // The decoder asks this for every wired press: one column, one row.
    std::optional<int> groupNoForHandset(int handsetId) override;
    // "select count(*) from groupname where groupno = ?".
    std::optional<bool> hasContestant(int groupNo) override;

private:
    QSqlDatabase m_db;
};

// The decoder's name for the same lookup.
using SqlContestantLookup = SqlGroupDirectory;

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
