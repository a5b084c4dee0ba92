#pragma once
// The host page's lock: the contest's PIN, checked on the server and
// compared in constant time; a right PIN opens a session (a random token in
// an HttpOnly cookie); wrong tries from one address are counted and, after
// kTriesBeforeLock, refused outright for kLockMs. Without a PIN in the
// settings the host page stays shut.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace qs {

class HostAccess
{
public:
    static constexpr int kTriesBeforeLock = 5;
    static constexpr qint64 kLockMs = 60'000;
    static constexpr int kMaxSessions = 64;
    static inline const QByteArray kCookie = QByteArrayLiteral("qs_host");

    enum class Verdict { Granted, Refused, Locked, NoPin };

    // `nowMs` is a monotonic clock (tests pass their own).
    explicit HostAccess(QString pin, std::function<qint64()> nowMs = {});

    // A PIN typed by `remote`; on Granted `session` receives a new token.
    Verdict tryPin(const QString &remote, const QString &pin, QByteArray *session = nullptr);
    // Whether the request's Cookie header carries an open session.
    bool hasSession(const QByteArray &cookieHeader) const;
    // The Set-Cookie value for a session token.
    static QByteArray cookieFor(const QByteArray &session);

    // Equal texts, compared without an early exit.
    static bool sameSecret(const QByteArray &a, const QByteArray &b);

private:
    struct Tries
    {
        int wrong = 0;
        qint64 lockedUntilMs = 0;
    };
    QByteArray m_pin;
    std::function<qint64()> m_nowMs;
    QHash<QString, Tries> m_tries;
    QList<QByteArray> m_sessions; // oldest first
};

} // namespace qs
