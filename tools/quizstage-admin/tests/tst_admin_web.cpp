// quizstage-admin web: on and off, the port, the PIN a folder gets, and the
// pages' URLs, on a test contest folder.
#include "admincommandrun.h"

#include "core/testsupport/testhome.h"
#include "web/websettings.h"

#include <QRegularExpression>

namespace qs::admin {
// Declared here so runCommand can register only the web commands.
void registerWebCommands(CommandTable &table);
}

using namespace qs;
using namespace qs::admin;
using qs::admin::test::runCommand;

class TestAdminWeb : public QObject
{
    Q_OBJECT

private slots:
    void setsAndPrintsUrls_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("port");
        // With no flags, the shipped settings remain: off, on port 8080.
        QTest::newRow("as it is: off, 8080") << QStringList() << false << 8080;
        QTest::newRow("on") << QStringList {"--enable"} << true << 8080;
        QTest::newRow("on with a port") << QStringList {"--enable", "--port", "9090"} << true << 9090;
        // A port given together with --disable is still stored.
        QTest::newRow("port first, then off") << QStringList {"--port", "1", "--disable"} << false << 1;
    }
    void setsAndPrintsUrls()
    {
        QFETCH(QStringList, flags);
        QFETCH(bool, enabled);
        QFETCH(int, port);
        qs::test::TestHome home(qs::test::TestHome::Rows::Shipped);
        // Runs the command in this process, with only the web commands registered.
        const auto r = runCommand({registerWebCommands}, QStringList {"web", home.path()} + flags);
        QCOMPARE(r.code, int(kExitOk));
        const WebSettings web = WebSettings::read(Settings(home.folder));
        QCOMPARE(web.enabled, enabled);
        QCOMPARE(web.port, port);
        // A folder without a PIN gets one of exactly six digits, and the PIN is shown on stderr.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(web.pin).hasMatch());
        QVERIFY(r.err.contains(web.pin));

        // Four pages a host, each host a non-loopback IPv4 address or 127.0.0.1.
        QVERIFY(!r.lines.isEmpty());
        QCOMPARE(r.lines.size() % 4, 0);
        // Built with the expected port, so a URL on any other port fails to match. Group 1 is the
        // host and group 2 the page path.
        const QRegularExpression url(QStringLiteral("^http://(\\d+\\.\\d+\\.\\d+\\.\\d+):%1(/|/overlay|/vote|/host)$").arg(port));
        const QStringList paths {"/", "/overlay", "/vote", "/host"};
        for (int i = 0; i < r.lines.size(); ++i) {
            const auto m = url.match(r.lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(r.lines[i]));
            // Pages come in a fixed order for each host: /, /overlay, /vote, /host.
            QCOMPARE(m.captured(2), paths[i % 4]);
            if (r.lines.size() > 4)
                QVERIFY(!m.captured(1).startsWith(QLatin1String("127.")));
        }
    }

    void keepsAPinItHas()
    {
        qs::test::TestHome home(qs::test::TestHome::Rows::Shipped);
        // A PIN already stored must survive --enable unchanged.
        home.setting(WebSettings::kSection, QStringLiteral("QS_WEB_PIN"), QStringLiteral("424242"));
        home.setting(WebSettings::kSection, QStringLiteral("QS_WEB_ADDRESS"), QStringLiteral("192.168.7.20"));
        const auto r = runCommand({registerWebCommands}, {"web", home.path(), "--enable"});
        QCOMPARE(r.code, int(kExitOk));
        QCOMPARE(WebSettings::read(Settings(home.folder)).pin, QStringLiteral("424242"));
        // A service bound to one address is reached there only.
        QCOMPARE(r.lines,
                 QStringList({"http://192.168.7.20:8080/", "http://192.168.7.20:8080/overlay", "http://192.168.7.20:8080/vote",
                              "http://192.168.7.20:8080/host"}));
    }

    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        // Malformed arguments exit with kExitUsage. A folder that does not exist gives
        // kExitFailed.
        QTest::newRow("no folder") << QStringList {"web"} << int(kExitUsage);
        QTest::newRow("flag for a folder") << QStringList {"web", "--enable"} << int(kExitUsage);
        QTest::newRow("on and off") << QStringList {"web", "DIR", "--enable", "--disable"} << int(kExitUsage);
        QTest::newRow("port zero") << QStringList {"web", "DIR", "--port", "0"} << int(kExitUsage);
        QTest::newRow("port too big") << QStringList {"web", "DIR", "--port", "65536"} << int(kExitUsage);
        QTest::newRow("port not a number") << QStringList {"web", "DIR", "--port", "http"} << int(kExitUsage);
        QTest::newRow("port missing") << QStringList {"web", "DIR", "--port"} << int(kExitUsage);
        QTest::newRow("unknown flag") << QStringList {"web", "DIR", "--public"} << int(kExitUsage);
        QTest::newRow("missing folder") << QStringList {"web", "/nonexistent/contest"} << int(kExitFailed);
    }
    void refusesBadArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        qs::test::TestHome home(qs::test::TestHome::Rows::Shipped);
        // The settings text before the command runs, or an empty string if the file cannot be
        // read.
        const QString before = QString::fromUtf8([&] {
            QFile f(home.folder.settingsFile());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
        args.replaceInStrings(QStringLiteral("DIR"), home.path());
        const auto r = runCommand({registerWebCommands}, args);
        QCOMPARE(r.code, code);
        // A refused command prints no lines and leaves the settings file exactly as it was.
        QVERIFY(r.lines.isEmpty());
        QFile f(home.folder.settingsFile());
        QCOMPARE(QString::fromUtf8(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()), before);
    }
};

QTEST_GUILESS_MAIN(TestAdminWeb)
#include "tst_admin_web.moc"
