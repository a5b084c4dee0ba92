/*
 * Holds one ballot text per keypad, stored at index keypad − 1, and counts options over such
 * ballot lists. receive obeys the open and accepting flags, records which keypads answered, and
 * logs only the first ballot of each keypad while voting is open. set skips all of those rules.
 * clear empties the ballots but keeps the electorate size and leaves both flags as they are.
 */
#include "ballotbox.h"

namespace qs {

namespace {

// True when the ballot holds any character outside the item's keys. An empty ballot has no
// characters, so it gives false.
bool hasForeignCharacter(const QString &ballot, const QStringList &keys)
{
    for (const QChar c : ballot)
        if (!keys.contains(QString(c)))
            return true;
    return false;
}

} // namespace

int countOption(const VoteItem &item, const QString &option, const QStringList &ballots)
{
    const QString key = voteOptionKey(option);
    int count = 0;
    // For this type the whole ballot must equal the key. With key "A", a ballot "AB" does not
    // count.
    if (item.type == votetype::vote()) {
        for (const QString &b : ballots)
            if (b == key)
                ++count;
        return count;
    }
    if (item.type != votetype::election())
        return 0;
    const QStringList keys = item.keys();
    // When the key is empty or not among the item's keys, this option collects the unkeyed ballots
    // instead of the keyed ones.
    const bool keyed = !key.isEmpty() && keys.contains(key);
    for (const QString &b : ballots) {
        // For example, with maxChoices 2 the ballot "ABC" is skipped for every option. An empty
        // ballot is never longer, so it always reaches the checks below.
        if (b.size() > item.maxChoices)
            continue;
        if (keyed) {
            // Each key character found in the ballot adds one. For example, key "A" and ballot
            // "AC" add 1.
            for (const QChar c : key)
                if (b.contains(c))
                    ++count;
        } else {
            // An empty ballot has no foreign character, so at most one of these two increments
            // fires for each ballot.
            if (b.isEmpty())
                ++count;
            if (hasForeignCharacter(b, keys))
                ++count;
        }
    }
    return count;
}

QList<int> countOptions(const VoteItem &item, const QStringList &ballots)
{
    QList<int> counts;
    counts.reserve(item.options.size());
    for (const QString &o : item.options)
        counts << countOption(item, o, ballots);
    return counts;
}

void BallotBox::setElectorate(int n)
{
    // A negative size is treated as 0. Ballots above the new size are removed from the end, and
    // new keypads start with an empty ballot.
    n = qMax(0, n);
    while (m_ballots.size() > n)
        m_ballots.removeLast();
    while (m_ballots.size() < n)
        m_ballots.append(QString());
}

void BallotBox::clear()
{
    for (QString &b : m_ballots)
        b.clear();
    m_log.clear();
    m_logged.clear();
    m_answered.clear();
}

bool BallotBox::isEmpty() const
{
    for (const QString &b : m_ballots)
        if (!b.isEmpty())
            return false;
    return true;
}

BallotBox::Receipt BallotBox::receive(int keypad, const QString &ballot)
{
    if (keypad < 1 || keypad > electorate())
        return Receipt::Ignored;
    // While voting is closed, this check is skipped and ballots are stored with no log line.
    if (m_open && !m_accepting)
        return Receipt::Ignored;
    m_ballots[keypad - 1] = ballot;
    m_answered.insert(keypad);
    // Only the first ballot a keypad sends while open is logged. Later ballots replace the stored
    // one without adding a log line.
    if (m_open && !m_logged.contains(keypad)) {
        m_logged.insert(keypad);
        m_log << logLine(keypad, ballot);
    }
    return ballot.isEmpty() ? Receipt::Kept : Receipt::Counted;
}

void BallotBox::set(int keypad, const QString &ballot)
{
    if (keypad >= 1 && keypad <= electorate())
        m_ballots[keypad - 1] = ballot;
}

QString BallotBox::ballot(int keypad) const
{
    return keypad >= 1 && keypad <= electorate() ? m_ballots.at(keypad - 1) : QString();
}

QList<int> BallotBox::votersWithBallot() const
{
    QList<int> out;
    for (int k = 1; k <= electorate(); ++k)
        if (!m_ballots.at(k - 1).isEmpty())
            out << k;
    return out;
}

QString BallotBox::logLine(int keypad, const QString &ballot) { return QStringLiteral("ID:%1-%2").arg(keypad).arg(ballot); }

} // namespace qs
