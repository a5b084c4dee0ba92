/*
 * Owns the one HTTP server and listens at most once: while a port is held, start() does nothing
 * and returns true. The constructor installs an after-request hook that logs every 4xx and passes
 * each response through unchanged.
 */
#include "webservice.h"

#include "core/logcategories.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace qs {

WebService::WebService(QObject *parent)
    : QObject(parent)
{
    // Every refusal (4xx) goes to the show log: a phone turned away or a
    // wrong PIN can be told afterwards.
    m_http.afterRequest([](QHttpServerResponse &&response, const QHttpServerRequest &request) {
        const int status = int(response.statusCode());
        if (status >= 400 && status < 500)
            qCWarning(lcWeb, "refused %d: %s %s from %s", status,
                      request.method() == QHttpServerRequest::Method::Post ? "POST" : "GET", qPrintable(request.url().path()),
                      qPrintable(request.remoteAddress().toString()));
        return std::move(response);
    });
}

WebService::~WebService() = default;

bool WebService::start(const WebSettings &settings, QString *error)
{
    // m_port doubles as the listening flag, so a second start with other settings keeps the first
    // address and port.
    if (m_port != 0)
        return true;
    QHostAddress address(QHostAddress::Any);
    if (!settings.address.isEmpty() && !address.setAddress(settings.address)) {
        if (error)
            *error = QStringLiteral("网络服务地址无效：%1").arg(settings.address);
        return false;
    }
    // listen returns the port actually bound, which is a free one when the settings ask for 0, or
    // 0 on failure; the message is filled only when the caller passed a pointer.
    m_port = m_http.listen(address, quint16(settings.port));
    if (m_port == 0 && error)
        *error = QStringLiteral("网络服务无法使用端口 %1（可能已被占用），演出照常进行。").arg(settings.port);
    return m_port != 0;
}

} // namespace qs
