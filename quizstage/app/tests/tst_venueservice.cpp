// The program's venue service from the contest's QS_WEB settings: off by
// default, on and answering over loopback when enabled, and a taken port
// told to the operator without stopping anything.
#include "core/testsupport/testhome.h"
#include "venueservice.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>

using namespace qs;
using namespace qs::test;

class TestVenueService : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives four things: the QS_WEB_ENABLED value (empty leaves the key unwritten),
    // whether another socket still holds the port, the expected start() result, and whether the
    // service listens. When the service is off, a held port never matters, so start() still
    // succeeds.
    void fromTheSettings_data()
    {
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("portTaken");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("listening");
        QTest::newRow("off by default") << QString() << false << true << false;
        QTest::newRow("off") << "0" << false << true << false;
        QTest::newRow("on") << "1" << false << true << true;
        QTest::newRow("on, port taken") << "1" << true << false << false;
        QTest::newRow("off, port taken: nothing to tell") << "0" << true << true << false;
    }
    void fromTheSettings()
    {
        QFETCH(QString, enabled);
        QFETCH(bool, portTaken);
        QFETCH(bool, started);
        QFETCH(bool, listening);
        TestHome home(TestHome::Rows::Shipped);
        // Binding to an ephemeral loopback port picks a real port number. Left open, it occupies
        // that port for the "taken" rows.
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost));
        quint16 port = holder.serverPort();
        if (!portTaken) {
            holder.close(); // a port that was free a moment ago
        }
        home.setting(QStringLiteral("QS_WEB"), QStringLiteral("QS_WEB_ADDRESS"), QStringLiteral("127.0.0.1"));
        home.setting(QStringLiteral("QS_WEB"), QStringLiteral("QS_WEB_PORT"), QString::number(port));
        if (!enabled.isEmpty())
            home.setting(QStringLiteral("QS_WEB"), QStringLiteral("QS_WEB_ENABLED"), enabled);
        home.open();

        VenueService venue(*home.dm);
        QString problem;
        QCOMPARE(venue.start(&problem), started);
        QCOMPARE(venue.web().isListening(), listening);
        // start() succeeds exactly when no problem text is produced. A failure's text must include
        // the port number.
        QCOMPARE(problem.isEmpty(), started);
        if (!started)
            QVERIFY(problem.contains(QString::number(port)));
        if (!listening)
            return;
        QNetworkAccessManager net;
        // A real HTTP request over loopback checks that the service answers. Status 200 and a body
        // with a quoted "ranking" key are expected.
        QNetworkReply *reply = net.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/state").arg(port))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        // The spy's wait runs the event loop for up to five seconds, which is what lets the
        // service in this same thread reply.
        QVERIFY(done.wait(5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QVERIFY(reply->readAll().contains("\"ranking\""));
        reply->deleteLater();
    }
};

QTEST_MAIN(TestVenueService)
#include "tst_venueservice.moc"
