/*
 * Gives out phone tokens, rate-limits each one, checks cast ballots against the open item, and
 * keeps one ballot per token. A changed ballot marks its token as unwritten and starts the write
 * timer. flush then upserts all unwritten ballots in one transaction, retrying on failure. Because
 * flush writes under the current item's round and number, open, loadStored and clearBallots flush
 * before replacing the item or its ballots. A separate single-shot timer collapses bursts of
 * ballot changes into one ballotsChanged signal.
 */
#include "phonevotedesk.h"

#include "core/writetransaction.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace qs {

namespace {

// Every refusal has the body {"ok": false, "error": code, "message": text} with the given
// HTTP-style status.
PhoneReply refuse(int status, const QString &code, const QString &message)
{
    PhoneReply r;
    r.status = status;
    r.body = QJsonObject {{QStringLiteral("ok"), false}, {QStringLiteral("error"), code}, {QStringLiteral("message"), message}};
    return r;
}

QString randomToken()
{
    // Sixteen bytes from the system generator, hex-encoded, make a 32-character token.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

bool isLoopback(const QString &address)
{
    // An address that does not parse gives a null QHostAddress, which is not loopback, so it stays
    // under the per-address limit.
    const QHostAddress a(address);
    return a.isLoopback();
}

// The item number of a body: a whole number, or a text holding one.
std::optional<int> itemNumber(const QJsonValue &v)
{
    // JSON numbers are doubles. 3.0 gives 3, while 3.5 gives nullopt. A string such as " 7 " gives
    // 7 after trimming, and "x" gives nullopt.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d == double(int(d)))
            return int(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

} // namespace

std::optional<PhoneVoteItem> PhoneVoteItem::fromItem(const VoteItem &item)
{
    const bool vote = item.type == votetype::vote();
    const bool election = item.type == votetype::election();
    if (!vote && !election)
        return std::nullopt;
    PhoneVoteItem p;
    p.round = item.round;
    p.number = item.number;
    p.title = item.plainText();
    for (const QString &o : item.options) {
        const QString key = voteOptionKey(o);
        // Options with an empty or repeated key are left out, which keeps options and keys
        // parallel and their keys unique.
        if (key.isEmpty() || p.keys.contains(key))
            continue;
        p.options << o;
        p.keys << key;
    }
    p.multiple = election;
    p.minChoices = 1;
    if (election) {
        const int all = int(p.keys.size());
        // For example, with maxChoices 2 and four keyed options the limit is 2. With maxChoices 0
        // the phone may pick all four.
        p.maxChoices = item.maxChoices > 0 ? qMin(item.maxChoices, all) : all;
    } else {
        p.maxChoices = 1;
    }
    // Keeps the limit at least 1 even when no option has a key.
    p.maxChoices = qMax(1, p.maxChoices);
    return p;
}

PhoneVoteDesk::PhoneVoteDesk(QSqlDatabase db, MonotonicClock *clock, const PhoneVoteRules &rules, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_clock(clock ? clock : &m_ownClock)
    , m_rules(rules)
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(qMax(0, m_rules.writeDelayMs));
    connect(&m_writeTimer, &QTimer::timeout, this, [this] {
        QString error;
        if (!flush(&error)) {
            emit writeFailed(error);
            // A failed batch stays in m_unwritten and is retried no sooner than one second later.
            m_writeTimer.start(qMax(1000, m_rules.writeDelayMs)); // tried again, not in a tight loop
        }
    });
    m_viewTimer.setSingleShot(true);
    m_viewTimer.setInterval(qMax(0, m_rules.viewDelayMs));
    connect(&m_viewTimer, &QTimer::timeout, this, &PhoneVoteDesk::ballotsChanged);
    // Reloaded tokens get a fresh TokenState with an empty address, so they do not count toward
    // any address's token limit.
    loadKnownTokens();
}

// Writes any pending ballots on destruction. An error here is dropped.
PhoneVoteDesk::~PhoneVoteDesk() { flush(); }

void PhoneVoteDesk::loadKnownTokens()
{
    // Phones that voted before a restart keep their token and their ballot.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT DISTINCT token FROM qs_phone_ballots")))
        return;
    while (q.next())
        m_tokens.insert(q.value(0).toString(), TokenState {});
}

void PhoneVoteDesk::setRoundItems(const QString &round, const QList<int> &numbers)
{
    m_round = round;
    m_roundItems = QSet<int>(numbers.cbegin(), numbers.cend());
}

void PhoneVoteDesk::open(const PhoneVoteItem &item)
{
    // Rounds are compared case-insensitively, so reopening the same item keeps its ballots.
    const bool same = m_hasItem && item.round.compare(m_item.round, Qt::CaseInsensitive) == 0 && item.number == m_item.number;
    if (!same) {
        // This flush must come first because it writes under m_item's round and number, which are
        // about to change.
        flush();
        m_ballots.clear();
    }
    m_item = item;
    m_hasItem = true;
    m_open = true;
    ballotChanged();
}

void PhoneVoteDesk::close()
{
    // Closing twice does nothing.
    if (!m_open)
        return;
    m_open = false;
    flush();
}

void PhoneVoteDesk::clearBallots()
{
    // Pending ballots are written before they are forgotten, so the stored rows keep them.
    flush();
    if (m_ballots.isEmpty())
        return;
    m_ballots.clear();
    ballotChanged();
}

bool PhoneVoteDesk::loadStored(const QString &round, int number, QString *error)
{
    flush();
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT token, ballot FROM qs_phone_ballots WHERE \"round\" = ? AND item = ?"));
    q.addBindValue(round);
    q.addBindValue(number);
    // On a query failure the current ballots and item are left as they were.
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    m_ballots.clear();
    while (q.next())
        m_ballots.insert(q.value(0).toString(), q.value(1).toString());
    // An item other than the current one replaces m_item with one that has only a round and
    // number, so it offers no options. The desk then stays closed until open is called.
    if (!m_hasItem || m_item.number != number || m_item.round.compare(round, Qt::CaseInsensitive) != 0) {
        m_item = PhoneVoteItem {};
        m_item.round = round;
        m_item.number = number;
        m_hasItem = true;
    }
    m_open = false;
    ballotChanged();
    return true;
}

// QHash gives the ballots in no fixed order, which is fine for counting.
QStringList PhoneVoteDesk::ballots() const { return m_ballots.values(); }

bool PhoneVoteDesk::flush(QString *error)
{
    m_writeTimer.stop();
    if (m_unwritten.isEmpty())
        return true;
    QElapsedTimer took;
    took.start();
    // A batch of phone ballots does not wait for the disk: with the WAL
    // journal and synchronous NORMAL a commit is atomic and the file stays
    // sound, only a power cut may take the last batches with it. The
    // connection's own level (FULL: scores are on disk when committed)
    // comes back at once.
    QSqlQuery level(m_db);
    // SQLite reports synchronous as a number where 2 is FULL and 3 is EXTRA. It is lowered only
    // when it is above NORMAL (1), and -1 marks a failed read.
    const int previous = level.exec(QStringLiteral("PRAGMA synchronous")) && level.next() ? level.value(0).toInt() : -1;
    const bool relaxed = previous > 1 && level.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    // The guard is declared before tx, so it restores the level only after the transaction object
    // has ended.
    const auto restore = qScopeGuard([&] {
        if (relaxed)
            level.exec(QStringLiteral("PRAGMA synchronous = %1").arg(previous));
    });
    // Another program's lock is waited for a frame at most: the ballots stay
    // unwritten and go with the next batch.
    WriteTransaction tx(m_db);
    auto fail = [&](const QSqlError &e) {
        tx.fail(e);
        if (error)
            *error = tx.error();
        return false;
    };
    if (!tx.isOpen()) {
        if (error)
            *error = tx.error();
        return false;
    }
    QSqlQuery q(m_db);
    // One row per round, item and token. A phone that votes again overwrites its ballot and time.
    if (!q.prepare(
            QStringLiteral("INSERT INTO qs_phone_ballots (\"round\", item, token, ballot, at) VALUES (?, ?, ?, ?, ?) "
                           "ON CONFLICT (\"round\", item, token) DO UPDATE SET ballot = excluded.ballot, at = excluded.at")))
        return fail(q.lastError());
    // Every ballot in the batch shares one timestamp.
    const QString at = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    for (const QString &token : std::as_const(m_unwritten)) {
        q.bindValue(0, m_item.round);
        q.bindValue(1, m_item.number);
        q.bindValue(2, token);
        q.bindValue(3, m_ballots.value(token));
        q.bindValue(4, at);
        if (!q.exec())
            return fail(q.lastError());
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // m_unwritten is cleared only after a successful commit. On any failure the whole batch stays
    // for the next try.
    m_unwritten.clear();
    ++m_writes;
    m_longestWriteUs = qMax(m_longestWriteUs, took.nsecsElapsed() / 1000);
    return true;
}

void PhoneVoteDesk::setVoteUrl(const QString &url)
{
    // Setting the same URL again emits nothing.
    if (url == m_voteUrl)
        return;
    m_voteUrl = url;
    emit voteUrlChanged();
}

QString PhoneVoteDesk::issueToken(const QString &address, PhoneReply *refusal)
{
    const bool unlimited = m_rules.loopbackUnlimited && isLoopback(address);
    // Loopback addresses skip only the per-address limit; the total cap in maxTokens still
    // applies. With tokensPerAddress 16, the 17th request from one address is refused.
    if ((!unlimited && m_tokensByAddress.value(address) >= m_rules.tokensPerAddress) || m_tokens.size() >= m_rules.maxTokens) {
        if (refusal)
            *refusal = refuse(429, QStringLiteral("too-many-phones"), QStringLiteral("这个网络地址的手机太多，请稍后再试"));
        return QString();
    }
    QString token = randomToken();
    // A collision with an existing token just draws again.
    while (m_tokens.contains(token))
        token = randomToken();
    TokenState state;
    state.address = address;
    m_tokens.insert(token, state);
    m_tokensByAddress[address] += 1;
    return token;
}

bool PhoneVoteDesk::admit(TokenState &token, PhoneReply &refusal)
{
    const qint64 now = m_clock->nowMs();
    // Uses fixed one-second windows that start at a token's first request. A window opens when
    // none exists yet (-1) or once 1000 ms have passed.
    if (token.windowStartMs < 0 || now - token.windowStartMs >= 1000) {
        token.windowStartMs = now;
        token.requests = 0;
    }
    // With the default of 5, the sixth request within a window is refused. Refused requests are
    // not counted.
    if (token.requests >= m_rules.requestsPerSecond) {
        refusal = refuse(429, QStringLiteral("too-fast"), QStringLiteral("操作太频繁，请稍后再试"));
        return false;
    }
    ++token.requests;
    return true;
}

QJsonObject PhoneVoteDesk::itemJson(const QString &token) const
{
    QJsonObject o;
    o.insert(QStringLiteral("open"), m_open);
    // A closed desk reveals only {"open": false}, with no item details.
    if (!m_open)
        return o;
    o.insert(QStringLiteral("round"), m_item.round);
    o.insert(QStringLiteral("item"), m_item.number);
    o.insert(QStringLiteral("title"), m_item.title);
    QJsonArray options;
    for (int i = 0; i < m_item.options.size(); ++i)
        options.append(QJsonObject {{QStringLiteral("key"), m_item.keys.at(i)}, {QStringLiteral("text"), m_item.options.at(i)}});
    o.insert(QStringLiteral("options"), options);
    o.insert(QStringLiteral("multiple"), m_item.multiple);
    o.insert(QStringLiteral("minChoices"), m_item.minChoices);
    o.insert(QStringLiteral("maxChoices"), m_item.maxChoices);
    QJsonArray ballot;
    const QString mine = m_ballots.value(token);
    // Lists in option order the keys this token's stored ballot contains. A token with no ballot
    // gets an empty list.
    for (const QString &key : m_item.keys)
        if (!mine.isEmpty() && mine.contains(key))
            ballot.append(key);
    o.insert(QStringLiteral("ballot"), ballot);
    return o;
}

PhoneReply PhoneVoteDesk::view(const QString &token, const QString &address)
{
    // The address plays no part in a view.
    Q_UNUSED(address);
    auto t = m_tokens.find(token);
    if (t == m_tokens.end())
        return refuse(403, QStringLiteral("no-token"), QStringLiteral("请重新打开投票页面"));
    PhoneReply refusal;
    if (!admit(t.value(), refusal))
        return refusal;
    PhoneReply r;
    r.body = itemJson(token);
    return r;
}

PhoneReply PhoneVoteDesk::cast(const QString &token, const QString &address, const QByteArray &body)
{
    Q_UNUSED(address);
    auto t = m_tokens.find(token);
    if (t == m_tokens.end())
        return refuse(403, QStringLiteral("no-token"), QStringLiteral("请重新打开投票页面"));
    PhoneReply refusal;
    // The rate limit runs before any other check, so even requests that are later refused use up
    // the token's allowance.
    if (!admit(t.value(), refusal))
        return refusal;
    if (body.size() > m_rules.maxBodyBytes)
        return refuse(413, QStringLiteral("too-large"), QStringLiteral("选票内容太长"));

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    const QString malformedText = QStringLiteral("选票格式不对");
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return refuse(400, QStringLiteral("malformed"), malformedText);
    const QJsonObject o = doc.object();
    const std::optional<int> number = itemNumber(o.value(QStringLiteral("item")));
    const QJsonValue roundValue = o.value(QStringLiteral("round"));
    const QJsonValue choicesValue = o.value(QStringLiteral("choices"));
    // "round" may be left out but not given as another type, and "item" must turn into a whole
    // number.
    if (!number || !choicesValue.isArray() || !(roundValue.isUndefined() || roundValue.isString()))
        return refuse(400, QStringLiteral("malformed"), malformedText);
    QStringList choices;
    for (const QJsonValue &c : choicesValue.toArray()) {
        if (!c.isString())
            return refuse(400, QStringLiteral("malformed"), malformedText);
        choices << c.toString();
    }

    // Which item: the round on stage (or the one named), an item of it.
    const QString round = roundValue.isString() ? roundValue.toString() : m_round;
    const bool sameRound = round.compare(m_round, Qt::CaseInsensitive) == 0;
    const bool openItem = m_hasItem && *number == m_item.number && round.compare(m_item.round, Qt::CaseInsensitive) == 0;
    // 404 means the item is neither the open one nor listed for the stage's round. A listed item
    // that is not currently open, or any item while the desk is closed, gets 409 below.
    if (!openItem && !(sameRound && m_roundItems.contains(*number)))
        return refuse(404, QStringLiteral("unknown-item"), QStringLiteral("没有这个投票项目"));
    if (!m_open || !openItem)
        return refuse(409, QStringLiteral("closed"), QStringLiteral("这个项目现在不能投票"));

    QSet<QString> chosen;
    for (const QString &c : std::as_const(choices)) {
        if (!m_item.keys.contains(c))
            return refuse(422, QStringLiteral("not-offered"), QStringLiteral("没有这个选项"));
        if (chosen.contains(c))
            return refuse(422, QStringLiteral("repeated"), QStringLiteral("同一个选项只能选一次"));
        chosen.insert(c);
    }
    // An empty choice list fails here with too-few, since minChoices is 1.
    if (chosen.size() > m_item.maxChoices)
        return refuse(422, QStringLiteral("too-many"), QStringLiteral("最多选 %1 项").arg(m_item.maxChoices));
    if (chosen.size() < m_item.minChoices)
        return refuse(422, QStringLiteral("too-few"), QStringLiteral("至少选 %1 项").arg(m_item.minChoices));

    // The ballot as a keypad would send it: the keys in option order.
    QString ballot;
    QJsonArray taken;
    // Choices ["C", "A"] become the ballot "AC", which is the same text a keypad would send.
    for (const QString &key : m_item.keys)
        if (chosen.contains(key)) {
            ballot += key;
            taken.append(key);
        }
    auto b = m_ballots.find(token);
    // An unchanged ballot is answered with 200 but causes no write and no signal.
    if (b == m_ballots.end() || b.value() != ballot) {
        m_ballots.insert(token, ballot);
        m_unwritten.insert(token);
        // The timer is started only when idle, so the first unwritten ballot sets the deadline for
        // the whole batch.
        if (!m_writeTimer.isActive())
            m_writeTimer.start();
        ballotChanged();
    }
    PhoneReply r;
    r.body
        = QJsonObject {{QStringLiteral("ok"), true}, {QStringLiteral("item"), m_item.number}, {QStringLiteral("ballot"), taken}};
    return r;
}

void PhoneVoteDesk::ballotChanged()
{
    // Starts the view timer only when it is idle. A burst of changes therefore gives one
    // ballotsChanged per view delay.
    if (!m_viewTimer.isActive())
        m_viewTimer.start();
}

} // namespace qs
