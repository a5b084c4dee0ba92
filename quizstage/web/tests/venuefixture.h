#pragma once
// A running venue site for the tests: a test contest with four groups and
// their totals, the data module open on it, and the web service on a free
// loopback port with the pages, the API and the event socket.
#include "core/testsupport/testhome.h"
#include "web/venuefeed.h"
#include "web/venuesite.h"
#include "web/venuestate.h"
#include "web/webservice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <memory>

namespace qs::test {

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray setCookie;
    QByteArray location;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

class VenueHome : public TestHome
{
public:
    static inline const QString kPin = QStringLiteral("246810");
    static inline const QString kContest = QStringLiteral("春季安全知识竞赛");

    // decimals goes into the admin row's XG column, and all four groups start with zero scores.
    // open() must run before the site is built, because the site takes dm's bulletin. The site
    // opens the contest file before the service starts, and either failure is reported through
    // QTest::qFail with its reason.
    explicit VenueHome(int decimals = 2)
        : TestHome(Rows::Shipped)
    {
        exec(QStringLiteral("INSERT OR REPLACE INTO admin (id, XG, PXG, JF_FS) VALUES (1, ?, 3, 0)"), {decimals});
        const QList<std::pair<int, QString>> groups {
            {1, QStringLiteral("红队")}, {2, QStringLiteral("蓝队")}, {3, QStringLiteral("金队")}, {4, QStringLiteral("青队")}};
        for (const auto &[no, name] : groups)
            exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu) VALUES (?, ?, ?, 0, 0)"),
                 {no, no, name});
        open();
        settings.address = QStringLiteral("127.0.0.1");
        settings.port = 0;
        settings.pin = kPin;
        settings.enabled = true;
        site = std::make_unique<VenueSite>(service, dm->bulletin(), settings);
        QString problem;
        if (!site->open(folder.databaseFile(), kContest, &problem) || !service.start(settings, &problem))
            QTest::qFail(qPrintable(problem), __FILE__, __LINE__);
    }

    // Changes one group's total in the database, matched by group number rather than by row ID.
    void setTotal(int group, double total)
    {
        exec(QStringLiteral("UPDATE groupname SET FenShu = ? WHERE groupno = ?"), {total, group});
    }

    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(service.port()).arg(path); }

    HttpAnswer get(const QString &path, const QByteArray &cookie = {}) { return request(path, cookie, nullptr); }
    HttpAnswer post(const QString &path, const QByteArray &body, const QByteArray &cookie = {})
    {
        return request(path, cookie, &body);
    }

    WebSettings settings;
    WebService service;
    std::unique_ptr<VenueSite> site;
    QNetworkAccessManager net;

private:
    // Redirects are not followed, so a 3xx status and its Location header reach the test. A body
    // makes the request a form-encoded POST. The wait runs only while the reply is unfinished.
    // After 10 seconds the answer is read as it stands, with status 0 when none came.
    HttpAnswer request(const QString &path, const QByteArray &cookie, const QByteArray *body)
    {
        QNetworkRequest r {QUrl(url(path))};
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!cookie.isEmpty())
            r.setRawHeader("Cookie", cookie);
        QNetworkReply *reply = nullptr;
        if (body) {
            r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            reply = net.post(r, *body);
        } else {
            reply = net.get(r);
        }
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished())
            done.wait(10000);
        HttpAnswer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        a.contentType = reply->rawHeader("Content-Type");
        a.setCookie = reply->rawHeader("Set-Cookie");
        a.location = reply->rawHeader("Location");
        reply->deleteLater();
        return a;
    }
};

} // namespace qs::test
