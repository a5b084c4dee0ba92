#pragma once
// The phones' ballot routes of the venue web service:
//   GET  /vote       the ballot page (sets the phone's token cookie)
//   GET  /api/vote   the open item for this phone and its ballot
//   POST /api/vote   {"item": 3, "choices": ["A"]}: casts or changes the ballot
// plus the page's script and style under /vote/. The desk decides; these
// routes only carry the cookie, the remote address and the body to it.
#include <QHostAddress>
#include <QString>

class QHttpServer;

namespace qs {

class PhoneVoteDesk;

void addPhoneVoteRoutes(QHttpServer &http, PhoneVoteDesk &desk);

// The token in a Cookie header's text; empty when there is none.
QString phoneTokenFromCookies(const QByteArray &cookieHeader);
// The Set-Cookie value giving a phone its token.
QByteArray phoneTokenCookie(const QString &token);
// A remote address as the desk counts it (an IPv4 address mapped into
// IPv6 reads as IPv4).
QString phoneAddressText(const QHostAddress &address);
// The address phones open: http://HOST:PORT/vote, HOST the listening
// address, or for "every interface" this machine's first address on the
// local network (127.0.0.1 when it has none).
QString phoneVoteUrl(const QString &listenAddress, quint16 port);

} // namespace qs
