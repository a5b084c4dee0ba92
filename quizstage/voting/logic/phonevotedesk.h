#pragma once
// Ballots cast from phones beside the keypads. A phone gets a token on its
// first visit (a random cookie value); while the stage has an item open a
// token holds one ballot for it, and a changed ballot replaces the old one
// until the stage stops the vote. A ballot is the text of the option keys
// chosen, in option order, like a keypad's, so both are counted by the same
// rules (ballotbox.h).
//
// Everything here runs on the UI thread: the web service's handlers call it
// in place, and the ballots are written to qs_phone_ballots in batches (one
// transaction per batch, shortly after the first unwritten ballot), never
// one write per phone. Refusals change nothing and come with a status:
// 400 malformed body, 403 no token, 404 unknown item, 409 item not open,
// 413 body too large, 422 an option not offered or too few or too many
// choices, 429 too many requests from one token or too many tokens from
// one address.
#include "voteitem.h"

#include "core/clock/monotonicclock.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace qs {

// Told to the operator when phone ballots cannot be written (the desk keeps
// them and tries again every second).
inline QString phoneBallotsNotStoredText()
{
    return QStringLiteral("手机投票暂时无法存入数据库，程序每秒重试一次；请检查比赛数据库。");
}

struct PhoneVoteRules
{
    int requestsPerSecond = 5;     // per token, over each second
    int tokensPerAddress = 16;     // tokens one remote address may be given
    bool loopbackUnlimited = true; // the stage machine's own tools (rehearsal load)
    int maxTokens = 200000;        // all addresses together
    int maxBodyBytes = 4096;
    int writeDelayMs = 100; // ballots wait at most this long to be written
    int viewDelayMs = 50;   // the stage's views follow at most this often
};

// What a phone sees of the open item.
struct PhoneVoteItem
{
    QString round;
    int number = 0;
    QString title;       // plain text
    QStringList options; // the option texts offered ("A.赞成")
    QStringList keys;    // their keys, in the same order
    bool multiple = false;
    int minChoices = 1;
    int maxChoices = 1;

    // The phone ballot of a keypad item: "投票表决" takes one option,
    // "差额投票" from one to XXS (all options when XXS is not set). Only
    // options with a key are offered. nullopt for the other types, which
    // take no phone ballots.
    static std::optional<PhoneVoteItem> fromItem(const VoteItem &item);
    bool operator==(const PhoneVoteItem &) const = default;
};

// The answer to a phone's request.
struct PhoneReply
{
    int status = 200;
    QJsonObject body;
    bool ok() const { return status == 200; }
};

class PhoneVoteDesk : public QObject
{
    Q_OBJECT
public:
    explicit PhoneVoteDesk(QSqlDatabase db, MonotonicClock *clock = nullptr, const PhoneVoteRules &rules = {},
                           QObject *parent = nullptr);
    ~PhoneVoteDesk() override;

    const PhoneVoteRules &rules() const { return m_rules; }

    // --- The stage's side.
    // The items of the round on stage (an item outside it is unknown).
    void setRoundItems(const QString &round, const QList<int> &numbers);
    // Ballots are taken for `item` from now on. Another item than the last
    // one starts from no ballots.
    void open(const PhoneVoteItem &item);
    // Ballots are refused from now on; the unwritten ones are written.
    void close();
    // A fresh vote on the current item: the ballots taken so far are
    // forgotten here (the stored rows stay until a phone votes again).
    void clearBallots();
    // The stored ballots of an item become the current ones ("结果").
    bool loadStored(const QString &round, int number, QString *error = nullptr);
    bool isOpen() const { return m_open; }
    const PhoneVoteItem &item() const { return m_item; }
    // The current ballots (one per phone that voted), for counting.
    QStringList ballots() const;
    int voterCount() const { return int(m_ballots.size()); }
    // Writes the unwritten ballots now, in one transaction.
    bool flush(QString *error = nullptr);
    int unwrittenCount() const { return int(m_unwritten.size()); }
    // The longest write of a batch so far, in microseconds, and how many.
    qint64 longestWriteUs() const { return m_longestWriteUs; }
    int writes() const { return m_writes; }

    // The address phones open (shown as a QR code); empty when the web
    // service is off.
    void setVoteUrl(const QString &url);
    QString voteUrl() const { return m_voteUrl; }

    // --- The phones' side. `address` is the remote address as text.
    bool knowsToken(const QString &token) const { return m_tokens.contains(token); }
    // A new token for a phone; empty with a 429 reply when the address has
    // had its share.
    QString issueToken(const QString &address, PhoneReply *refusal = nullptr);
    // GET: the open item and this phone's ballot.
    PhoneReply view(const QString &token, const QString &address);
    // POST: {"item": number, "round": text (optional), "choices": [keys]}.
    PhoneReply cast(const QString &token, const QString &address, const QByteArray &body);

    static QString tokenCookieName() { return QStringLiteral("qs_vote"); }

signals:
    // The ballots changed (at most once per view delay).
    void ballotsChanged();
    void voteUrlChanged();
    // A batch could not be written; it is kept and tried again.
    void writeFailed(const QString &error);

private:
    struct TokenState
    {
        QString address;
        qint64 windowStartMs = -1;
        int requests = 0;
    };
    bool admit(TokenState &token, PhoneReply &refusal);
    void ballotChanged();
    void loadKnownTokens();
    QJsonObject itemJson(const QString &token) const;

    QSqlDatabase m_db;
    ElapsedMonotonicClock m_ownClock;
    MonotonicClock *m_clock;
    PhoneVoteRules m_rules;

    QString m_round;
    QSet<int> m_roundItems;
    PhoneVoteItem m_item;
    bool m_hasItem = false;
    bool m_open = false;
    QHash<QString, QString> m_ballots; // token -> ballot of the current item
    QSet<QString> m_unwritten;         // tokens whose ballot awaits writing
    QHash<QString, TokenState> m_tokens;
    QHash<QString, int> m_tokensByAddress;
    QString m_voteUrl;
    qint64 m_longestWriteUs = 0;
    int m_writes = 0;
    QTimer m_writeTimer;
    QTimer m_viewTimer;
};

} // namespace qs
