// The web service's settings and its start: a free port, a taken port
// refused with a reason, and a route answering over loopback.
#include "core/programfolder.h"
#include "core/settings.h"
#include "web/webservice.h"
#include "web/websettings.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace qs;

class TestWebService : public QObject
{
    Q_OBJECT

private slots:
    // A fresh folder yields the defaults: disabled, empty address, port 8080. Reading back through
    // a second Settings on the same folder returns the written values, and randomPin gives six
    // characters.
    void settingsDefaultsAndRoundTrip()
    {
        QTemporaryDir dir;
        const Settings settings {ProgramFolder(dir.path())};
        const WebSettings fresh = WebSettings::read(settings);
        QVERIFY(!fresh.enabled);
        QVERIFY(fresh.address.isEmpty());
        QCOMPARE(fresh.port, 8080);

        WebSettings changed;
        changed.enabled = true;
        changed.port = 8181;
        changed.pin = WebSettings::randomPin();
        QVERIFY(changed.write(settings));
        const WebSettings back = WebSettings::read(Settings {ProgramFolder(dir.path())});
        QVERIFY(back.enabled);
        QCOMPARE(back.port, 8181);
        QCOMPARE(back.pin, changed.pin);
        QCOMPARE(back.pin.size(), 6);
    }

    // The holder keeps a loopback port busy, so start on that port must return false with an error
    // naming it, and leave the service not listening.
    void takenPortIsAReasonNotAStop()
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost));
        WebSettings web;
        web.address = QStringLiteral("127.0.0.1");
        web.port = holder.serverPort();
        WebService service;
        QString error;
        QVERIFY(!service.start(web, &error));
        QVERIFY(error.contains(QString::number(web.port)));
        QVERIFY(!service.isListening());
    }

    // Port 0 lets the system choose; port() then reports the real port, which the request must use
    // to reach the route's pong.
    void routeAnswersOnLoopback()
    {
        WebSettings web;
        web.address = QStringLiteral("127.0.0.1");
        web.port = 0;
        WebService service;
        service.http().route(QStringLiteral("/ping"), [] { return QStringLiteral("pong"); });
        QVERIFY(service.start(web));
        QVERIFY(service.port() != 0);

        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/ping").arg(service.port()))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        // Five seconds bound the wait; a missing answer fails the test here.
        QVERIFY(done.wait(5000));
        QCOMPARE(reply->readAll(), QByteArray("pong"));
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestWebService)
#include "tst_web_service.moc"
