/*
 * Serves the phones' voting page and its JSON API on a QHttpServer, handing each request's cookie,
 * remote address and body to a PhoneVoteDesk that decides the reply. Local helpers read headers
 * regardless of case, load files from the resource folder :/web/phonevote/ and wrap the desk's
 * replies so browsers do not store them. The GET routes get a token through phoneToken. It reuses
 * a cookie token the desk knows or asks the desk for a new one, and a Set-Cookie header is added
 * only for a new one. The POST route never issues a token: it passes whatever the cookie holds,
 * possibly empty, to the desk's cast.
 */
#include "phonevoteroutes.h"

#include "voting/logic/phonevotedesk.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QNetworkInterface>

namespace qs {

namespace {

// Returns the value of the first header whose name matches regardless of case, and empty when
// there is none, so a missing Cookie header reads the same as an empty one.
QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &h : request.headers())
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

// A missing or unreadable resource gives an empty body; the callers still serve it with the
// default status 200.
QByteArray resource(const QString &name)
{
    QFile f(QStringLiteral(":/web/phonevote/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The desk chooses both body and status, and the integer is cast to StatusCode unchecked; no-store
// keeps the browser from reusing an earlier ballot state.
QHttpServerResponse jsonReply(const PhoneReply &reply)
{
    QHttpServerResponse r(reply.body, QHttpServerResponse::StatusCode(reply.status));
    r.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    return r;
}

// The phone's token, a new one when it has none we know (then the reply
// carries the cookie). Empty with `refusal` set when none can be given.
QString phoneToken(PhoneVoteDesk &desk, const QHttpServerRequest &request, const QString &address, bool *issued,
                   PhoneReply *refusal)
{
    *issued = false;
    // A cookie token the desk does not know is treated like no cookie and replaced by a new one.
    const QString token = phoneTokenFromCookies(headerValue(request, QByteArrayLiteral("Cookie")));
    if (!token.isEmpty() && desk.knowsToken(token))
        return token;
    // issueToken may refuse by returning empty and filling `refusal`; `issued` is true only when a
    // token came back, so an empty cookie is never set.
    const QString fresh = desk.issueToken(address, refusal);
    *issued = !fresh.isEmpty();
    return fresh;
}

// no-cache lets browsers keep the script and style but makes them revalidate before use, unlike
// the no-store on the page and the API.
QHttpServerResponse asset(const QString &name, const QByteArray &mime)
{
    QHttpServerResponse r(mime, resource(name));
    r.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache"));
    return r;
}

} // namespace

// Each ';'-separated part is trimmed and must start with the name plus '=', so a cookie whose name
// only ends in the token's name is not taken. The first match wins, and its value is used without
// unquoting; for example "theme=dark; NAME=abc" yields "abc".
QString phoneTokenFromCookies(const QByteArray &cookieHeader)
{
    const QByteArray name = PhoneVoteDesk::tokenCookieName().toLatin1() + '=';
    for (const QByteArray &part : cookieHeader.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.startsWith(name))
            return QString::fromLatin1(p.mid(name.size()));
    }
    return QString();
}

// Max-Age 2592000 s is 30 days, so the token outlives reloads and browser restarts; Path=/ sends
// it to /api/vote too, HttpOnly hides it from the page's script, and SameSite=Lax keeps it off
// cross-site subrequests.
QByteArray phoneTokenCookie(const QString &token)
{
    return PhoneVoteDesk::tokenCookieName().toLatin1() + '=' + token.toLatin1()
        + QByteArrayLiteral("; Path=/; Max-Age=2592000; HttpOnly; SameSite=Lax");
}

QString phoneAddressText(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : address.toString();
}

QString phoneVoteUrl(const QString &listenAddress, quint16 port)
{
    QHostAddress host(listenAddress);
    // For an empty or any-interface listen address, the first non-loopback, non-link-local IPv4
    // address in QNetworkInterface's order is taken, and localhost when there is none.
    if (listenAddress.isEmpty() || host == QHostAddress::Any || host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6) {
        host = QHostAddress::LocalHost;
        for (const QHostAddress &a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) {
                host = a;
                break;
            }
    }
    const QString h
        = host.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(host.toString()) : host.toString();
    return QStringLiteral("http://%1:%2/vote").arg(h).arg(port);
}

void addPhoneVoteRoutes(QHttpServer &http, PhoneVoteDesk &desk)
{
    using Method = QHttpServerRequest::Method;
    // The routes keep a raw pointer, so the desk must outlive the server's routes.
    PhoneVoteDesk *d = &desk;

    // The page is sent even when the desk refused a token; `refusal` is dropped here, and the
    // page's call to /api/vote gets it.
    http.route(QStringLiteral("/vote"), Method::Get, [d](const QHttpServerRequest &request) {
        const QString address = phoneAddressText(request.remoteAddress());
        bool issued = false;
        PhoneReply refusal;
        const QString token = phoneToken(*d, request, address, &issued, &refusal);
        // The page shows even without a token; its first call says why.
        QHttpServerResponse r(QByteArrayLiteral("text/html; charset=utf-8"), resource(QStringLiteral("vote.html")));
        r.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
        if (issued)
            r.addHeader(QByteArrayLiteral("Set-Cookie"), phoneTokenCookie(token));
        return r;
    });
    // Script and style need no token and never touch the desk.
    http.route(QStringLiteral("/vote/vote.js"), Method::Get,
               [] { return asset(QStringLiteral("vote.js"), QByteArrayLiteral("text/javascript; charset=utf-8")); });
    http.route(QStringLiteral("/vote/vote.css"), Method::Get,
               [] { return asset(QStringLiteral("vote.css"), QByteArrayLiteral("text/css; charset=utf-8")); });

    // On refusal the desk's reply goes out without a cookie; otherwise the desk's view for this
    // token and address, with the cookie when the token is new, so this call can also hand out a
    // token.
    http.route(QStringLiteral("/api/vote"), Method::Get, [d](const QHttpServerRequest &request) {
        const QString address = phoneAddressText(request.remoteAddress());
        bool issued = false;
        PhoneReply refusal;
        const QString token = phoneToken(*d, request, address, &issued, &refusal);
        if (token.isEmpty())
            return jsonReply(refusal);
        QHttpServerResponse r = jsonReply(d->view(token, address));
        if (issued)
            r.addHeader(QByteArrayLiteral("Set-Cookie"), phoneTokenCookie(token));
        return r;
    });
    // Only the cookie is read; no token is issued here, so a phone without one gets whatever cast
    // answers for an empty or unknown token.
    http.route(QStringLiteral("/api/vote"), Method::Post, [d](const QHttpServerRequest &request) {
        const QString address = phoneAddressText(request.remoteAddress());
        const QString token = phoneTokenFromCookies(headerValue(request, QByteArrayLiteral("Cookie")));
        return jsonReply(d->cast(token, address, request.body()));
    });
}

} // namespace qs
