/*
 * Gates host access behind a PIN. tryPin compares a submitted PIN, counts wrong tries per remote
 * address and locks an address out for a while after too many. On success it issues a random
 * session token, which is kept in a list capped at kMaxSessions with the oldest dropped first.
 * hasSession checks a Cookie header against those tokens, and cookieFor builds the cookie text.
 * Time comes from an injectable millisecond clock, and an empty PIN turns everything off: tryPin
 * answers NoPin and hasSession false.
 */
#include "hostaccess.h"

#include "core/logcategories.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

namespace qs {

namespace {
constexpr int kMaxTrackedAddresses = 4096;
} // namespace

HostAccess::HostAccess(QString pin, std::function<qint64()> nowMs)
    : m_pin(pin.trimmed().toUtf8())
    , m_nowMs(std::move(nowMs))
{
    // Without an injected clock, a QElapsedTimer is shared into the lambda, so the timer lives as
    // long as any copy of m_nowMs.
    if (!m_nowMs) {
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        m_nowMs = [clock] { return clock->elapsed(); };
    }
}

bool HostAccess::sameSecret(const QByteArray &a, const QByteArray &b)
{
    // Every byte of the longer text is looked at whatever differs.
    const qsizetype n = std::max(a.size(), b.size());
    // Starting from the length difference means texts of different lengths never match, even when
    // the shorter one is a zero-padded prefix of the longer; the loop still visits every byte with
    // no early exit.
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? uchar(a.at(i)) : 0;
        const unsigned char y = i < b.size() ? uchar(b.at(i)) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

HostAccess::Verdict HostAccess::tryPin(const QString &remote, const QString &pin, QByteArray *session)
{
    if (m_pin.isEmpty())
        return Verdict::NoPin;
    const qint64 now = m_nowMs();
    // operator[] creates an entry for an address not seen before, so every address that tries gets
    // tracked.
    Tries &tries = m_tries[remote];
    if (tries.lockedUntilMs > now)
        return Verdict::Locked;
    if (!sameSecret(pin.trimmed().toUtf8(), m_pin)) {
        if (++tries.wrong >= kTriesBeforeLock) {
            tries.wrong = 0;
            tries.lockedUntilMs = now + kLockMs;
            qCWarning(lcWeb, "host PIN: %s locked out for %lld s after %d wrong tries", qPrintable(remote),
                      static_cast<long long>(kLockMs / 1000), kTriesBeforeLock);
        }
        // A flood of addresses must not grow the table without end.
        if (m_tries.size() > kMaxTrackedAddresses) {
            // Only entries that are not locked are dropped, and never the caller's, so those
            // addresses start their wrong-try count over.
            for (auto it = m_tries.begin(); it != m_tries.end();)
                it = it.value().lockedUntilMs <= now && it.key() != remote ? m_tries.erase(it) : std::next(it);
        }
        return Verdict::Refused;
    }
    m_tries.remove(remote);
    // 32 characters drawn from 16 hex digits give 128 random bits per token.
    QByteArray token(32, Qt::Uninitialized);
    for (char &c : token)
        c = "0123456789abcdef"[QRandomGenerator::system()->bounded(16)];
    m_sessions.append(token);
    while (m_sessions.size() > kMaxSessions)
        m_sessions.removeFirst();
    if (session)
        *session = token;
    return Verdict::Granted;
}

bool HostAccess::hasSession(const QByteArray &cookieHeader) const
{
    if (m_pin.isEmpty())
        return false;
    for (const QByteArray &part : cookieHeader.split(';')) {
        const QByteArray pair = part.trimmed();
        if (!pair.startsWith(kCookie + '='))
            continue;
        const QByteArray token = pair.mid(kCookie.size() + 1);
        bool found = false;
        // Every stored session is compared, with no early exit once a match is found.
        for (const QByteArray &s : m_sessions)
            found |= sameSecret(token, s);
        if (found)
            return true;
    }
    return false;
}

QByteArray HostAccess::cookieFor(const QByteArray &session)
{
    // The cookie covers the whole site, is hidden from page scripts and is sent only on same-site
    // requests.
    return kCookie + '=' + session + QByteArrayLiteral("; Path=/; HttpOnly; SameSite=Strict");
}

} // namespace qs
