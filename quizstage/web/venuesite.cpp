/*
 * Serves the venue's pages, JSON objects and event WebSocket on the shared HTTP server, reading
 * the contest database on a connection named after this object. No route exists until open()
 * succeeds: it opens the database, then builds the state builder, the feed and the version watch
 * in that order. It connects both the bulletin's and the watch's change signals to the feed's
 * notifyChanged, adds the routes and starts the watch. Host access is decided for each request by
 * the session cookie. A PIN from a form or the query can grant a session and a redirect. The
 * destructor tears these down in reverse order before it removes the named connection.
 */
#include "venuesite.h"

#include "core/stagebulletin.h"
#include "dataversionwatch.h"
#include "venuefeed.h"
#include "venuestate.h"
#include "webservice.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QRegularExpression>
#include <QSqlError>
#include <QUrlQuery>
#include <QWebSocket>

namespace qs {

namespace {

using Status = QHttpServerResponse::StatusCode;

// The HTML content type shared by every page response, the login page included.
const QByteArray kHtml = QByteArrayLiteral("text/html; charset=utf-8");

// Reads a page or asset from the ":/web/pages/" resources; a file that cannot be opened gives an
// empty array, and callers treat an empty array as not found, so an empty file counts as missing
// too.
QByteArray pageFile(const QString &name)
{
    QFile file(QStringLiteral(":/web/pages/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// no-store keeps browsers and proxies from showing an old copy of a changing page; nosniff holds
// them to the declared content type.
QHttpServerResponse noStore(QHttpServerResponse response)
{
    response.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    response.addHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    return response;
}

// A missing page answers a bare 404 without these headers; a found one carries the given status,
// Ok unless the caller passes another.
QHttpServerResponse page(const QString &name, Status status = Status::Ok)
{
    const QByteArray body = pageFile(name);
    if (body.isEmpty())
        return QHttpServerResponse(Status::NotFound);
    return noStore(QHttpServerResponse(kHtml, body, status));
}

QHttpServerResponse json(const QJsonObject &object)
{
    // Uses VenueState::compact, single-line JSON without whitespace.
    return noStore(QHttpServerResponse(QByteArrayLiteral("application/json; charset=utf-8"), VenueState::compact(object)));
}

// The login page with a message in place of its marker.
QHttpServerResponse loginPage(const QString &message, Status status)
{
    QByteArray body = pageFile(QStringLiteral("login.html"));
    // The message is HTML-escaped before it replaces the marker, and an empty message just removes
    // the marker; if login.html cannot be read, the body is empty but the status is still the
    // given one.
    body.replace(QByteArrayLiteral("<!--message-->"), message.toHtmlEscaped().toUtf8());
    return noStore(QHttpServerResponse(kHtml, body, status));
}

// Parses an application/x-www-form-urlencoded body. QUrlQuery does not turn '+' into a space, so
// that is done first, and a literal plus sent as "%2B" still decodes to '+'. A missing key gives
// an empty string.
QString formValue(const QByteArray &body, const QString &key)
{
    QString text = QString::fromUtf8(body);
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrlQuery(text).queryItemValue(key, QUrl::FullyDecoded);
}

// True when any Upgrade header, trimmed and ignoring case, says "websocket"; the Connection header
// is not looked at.
bool isWebSocketUpgrade(const QHttpServerRequest &request)
{
    for (const auto &[name, value] : request.headers())
        if (name.compare("upgrade", Qt::CaseInsensitive) == 0 && value.trimmed().compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The connection name carries this object's address in hex, e.g. "qs_web_55d0c3a2f0", so two
// instances in one process never share a named QSqlDatabase connection.
VenueSite::VenueSite(WebService &service, StageBulletin &bulletin, const WebSettings &settings, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_bulletin(bulletin)
    , m_access(settings.pin)
    , m_connection(QStringLiteral("qs_web_%1").arg(quintptr(this), 0, 16))
{
}

VenueSite::~VenueSite()
{
    // The watch and the feed are dropped before the state they use, and the state keeps its own
    // QSqlDatabase handle. m_db is then emptied, because Qt keeps a connection and warns while a
    // handle to it still exists.
    m_watch.reset();
    m_feed.reset();
    m_state.reset();
    // isValid means a driver was added, not that the file opened, so the connection is also
    // removed after a failed open().
    const bool wasOpen = m_db.isValid();
    m_db = QSqlDatabase();
    if (wasOpen)
        QSqlDatabase::removeDatabase(m_connection);
}

bool VenueSite::open(const QString &databaseFile, const QString &contestName, QString *error)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(databaseFile);
    // Reads only, on the stage's thread: a writer rarely holds a reader up
    // in WAL mode, and a read that would wait long is given up and retried.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=20"));
    // Existence is checked first because SQLite's open would create an empty database at a missing
    // path; in that case open() is never called, and the message ends with an empty error text.
    if (!QFile::exists(databaseFile) || !m_db.open()) {
        if (error)
            *error = QStringLiteral("网络服务无法读取比赛数据库：%1 %2").arg(databaseFile, m_db.lastError().text());
        return false;
    }
    // The feed takes the state by reference, so the state is built first; the watch gets the same
    // connection.
    m_state = std::make_unique<VenueState>(m_db, m_bulletin, contestName);
    m_feed = std::make_unique<VenueFeed>(*m_state);
    m_watch = std::make_unique<DataVersionWatch>(m_db);
    // Stage changes and score writes both land in notifyChanged, where the feed folds changes that
    // come close together into one push.
    connect(&m_bulletin, &StageBulletin::changed, m_feed.get(), &VenueFeed::notifyChanged);
    connect(m_watch.get(), &DataVersionWatch::changed, m_feed.get(), &VenueFeed::notifyChanged);
    addRoutes();
    // takeWebSockets hands sockets to m_feed, which exists by the time this is connected.
    connect(&m_service.http(), &QAbstractHttpServer::newWebSocketConnection, this, &VenueSite::takeWebSockets);
    m_watch->start();
    return true;
}

// A request is a host's when its Cookie header carries a session HostAccess accepts; no PIN is
// looked at here.
bool VenueSite::isHost(const QHttpServerRequest &request) const { return m_access.hasSession(request.value("Cookie")); }

QHttpServerResponse VenueSite::hostPage(const QHttpServerRequest &request)
{
    if (isHost(request))
        return page(QStringLiteral("host.html"));
    // Without a session, the PIN comes from the body of a POST or from ?pin= on a GET; a request
    // with neither gets the empty login form with 401.
    QString pin;
    const bool post = request.method() == QHttpServerRequest::Method::Post;
    // A POST without a pin field still reaches tryPin, with an empty PIN.
    if (post)
        pin = formValue(request.body(), QStringLiteral("pin"));
    else if (request.query().hasQueryItem(QStringLiteral("pin")))
        pin = request.query().queryItemValue(QStringLiteral("pin"), QUrl::FullyDecoded);
    else
        return loginPage(QString(), Status::Unauthorized);

    QByteArray session;
    // tryPin gets the client's address along with the PIN and fills the session only when it
    // grants access.
    switch (m_access.tryPin(request.remoteAddress().toString(), pin, &session)) {
    case HostAccess::Verdict::Granted: {
        // Back to a plain /host: the PIN leaves the address bar and history.
        QHttpServerResponse response(Status::SeeOther);
        response.addHeader(QByteArrayLiteral("Location"), QByteArrayLiteral("/host"));
        // SeeOther makes the browser follow with a GET, so a posted form is not sent again on
        // reload, and the cookie set here lets that GET pass isHost.
        response.addHeader(QByteArrayLiteral("Set-Cookie"), HostAccess::cookieFor(session));
        return noStore(std::move(response));
    }
    case HostAccess::Verdict::Refused:
        return loginPage(QStringLiteral("PIN 不正确"), Status::Forbidden);
    case HostAccess::Verdict::Locked:
        return loginPage(QStringLiteral("错误次数过多，请稍后再试"), Status::TooManyRequests);
    // NoPin leaves the switch and gets the "no PIN set" message below.
    case HostAccess::Verdict::NoPin:
        break;
    }
    return loginPage(QStringLiteral("未设置主持人 PIN（QS_WEB_PIN）"), Status::Forbidden);
}

void VenueSite::addRoutes()
{
    QHttpServer &http = m_service.http();
    const auto get = QHttpServerRequest::Method::Get;
    // The page routes take no request, and each hit reads the resource again through page().
    http.route(QStringLiteral("/"), get, [] { return page(QStringLiteral("index.html")); });
    http.route(QStringLiteral("/overlay"), get, [] { return page(QStringLiteral("overlay.html")); });
    http.route(QStringLiteral("/host"), get | QHttpServerRequest::Method::Post,
               [this](const QHttpServerRequest &request) { return hostPage(request); });
    // Each request rebuilds the object, which rereads the database.
    http.route(QStringLiteral("/api/state"), get, [this] { return json(m_state->publicState()); });
    http.route(QStringLiteral("/api/host"), get, [this](const QHttpServerRequest &request) {
        // Without a host session the answer is a bare 403 without a body, never the public object.
        if (!isHost(request))
            return noStore(QHttpServerResponse(Status::Forbidden));
        return json(m_state->hostState());
    });
    // The server hands an upgrade over only when a route took the request
    // and wrote nothing back; a plain GET is told to upgrade.
    http.route(QStringLiteral("/api/events"), get, [](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        // Returning without writing leaves the request to the server's upgrade handling, which
        // later emits newWebSocketConnection.
        if (isWebSocketUpgrade(request))
            return;
        // 426 tells a plain HTTP client that this path speaks only WebSocket.
        responder.write(QHttpServerResponder::StatusCode::UpgradeRequired);
    });
    http.route(QStringLiteral("/assets/<arg>"), get, [](const QString &name) {
        // Only lowercase names made of letters, digits and hyphens that end in .css or .js pass,
        // so no slash or ".." reaches the resource path, and pages such as login.html cannot be
        // fetched here.
        static const QRegularExpression plain(QStringLiteral("^[a-z0-9-]+\\.(css|js)$"));
        const QByteArray body = plain.match(name).hasMatch() ? pageFile(name) : QByteArray();
        if (body.isEmpty())
            return QHttpServerResponse(Status::NotFound);
        // The pattern has already narrowed the extension to these two.
        const QByteArray mime = name.endsWith(QLatin1String(".css")) ? QByteArrayLiteral("text/css; charset=utf-8")
                                                                     : QByteArrayLiteral("text/javascript; charset=utf-8");
        return noStore(QHttpServerResponse(mime, body));
    });
}

void VenueSite::takeWebSockets()
{
    QHttpServer &http = m_service.http();
    // A single signal may stand for several connections, so every pending socket is drained here.
    while (http.hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = http.nextPendingWebSocketConnection();
        if (!socket)
            continue;
        const QUrl url = socket->requestUrl();
        // The event socket is the only WebSocket path of the service.
        if (url.path() != QLatin1String("/api/events")) {
            socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("unknown path"));
            // release() gives the socket to deleteLater, so the close goes on in the event loop
            // instead of the socket being deleted when the unique_ptr leaves scope.
            socket.release()->deleteLater();
            continue;
        }
        // Only ?view=host asks for the host object; any other or absent view gets the public one.
        const bool wantsHost = QUrlQuery(url).queryItemValue(QStringLiteral("view")) == QLatin1String("host");
        // The session cookie is read from the upgrade request's headers.
        if (wantsHost && !m_access.hasSession(socket->request().rawHeader("Cookie"))) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("host session required"));
            socket.release()->deleteLater();
            continue;
        }
        // The feed owns the socket from here on and sends it the current state at once.
        m_feed->add(std::move(socket), wantsHost);
    }
}

} // namespace qs
