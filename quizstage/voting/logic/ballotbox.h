#pragma once
// The ballots of one vote: one text per keypad 1 … N (N: the audience when
// the screen opened or was activated), whether voting is open and whether
// ballots are still taken (the timer may have run out), the ballot log of
// the chart, and the counting of an option.
#include "voteitem.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qs {

// Counts the keypads for `option` of `item` (CountOption):
// - "投票表决": ballots equal to the option's key;
// - "差额投票": ballots longer than XXS are skipped; an option whose key is
//   one of the item's keys adds one per key character the ballot contains;
//   the option without a key counts an empty ballot once and a ballot with
//   a character that is no key once;
// - any other type: 0.
// `ballots` holds keypad 1 at index 0.
int countOption(const VoteItem &item, const QString &option, const QStringList &ballots);
// countOption for every option of the item, in option order.
QList<int> countOptions(const VoteItem &item, const QStringList &ballots);

class BallotBox
{
public:
    // What became of a ballot that arrived.
    enum class Receipt {
        Ignored, // outside 1 … N, or voting open and no longer accepting
        Kept,    // stored; the tally does not change (an empty ballot)
        Counted, // stored; the tally may change (a non-empty ballot)
    };

    explicit BallotBox(int electorate = 0) { setElectorate(electorate); }

    // Keypads 1 … n vote; ballots of keypads above n are dropped.
    void setElectorate(int n);
    int electorate() const { return int(m_ballots.size()); }

    // Empties every ballot and the log.
    void clear();
    bool isEmpty() const;

    bool votingOpen() const { return m_open; }
    void setVotingOpen(bool open) { m_open = open; }
    bool accepting() const { return m_accepting; }
    void setAccepting(bool accepting) { m_accepting = accepting; }

    // A keypad's ballot: while voting is open and accepting it is taken and
    // logged (the first ballot of a keypad only); while voting is closed it
    // is taken without a log line; open but not accepting: ignored.
    Receipt receive(int keypad, const QString &ballot);
    // Sets a ballot without any of the rules (stored ballots reloaded).
    void set(int keypad, const QString &ballot);

    QString ballot(int keypad) const;
    const QStringList &ballots() const { return m_ballots; }
    // Keypads with a non-empty ballot.
    QList<int> votersWithBallot() const;
    // Keypads that sent a ballot (empty ones too) since the last clear.
    int answeredCount() const { return int(m_answered.size()); }
    bool hasAnswered(int keypad) const { return m_answered.contains(keypad); }

    // The chart's log: "ID:" keypad "-" ballot, one line per keypad.
    const QStringList &log() const { return m_log; }
    static QString logLine(int keypad, const QString &ballot);

private:
    QStringList m_ballots;
    QStringList m_log;
    QSet<int> m_logged;
    QSet<int> m_answered;
    bool m_open = false;
    bool m_accepting = false;
};

} // namespace qs
