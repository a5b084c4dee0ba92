/*
 * Reads and writes the QS_WEB section of the settings file and works out the addresses and URLs to
 * show the operator. Reading forgives bad input: each value is trimmed, and a port that is not a
 * number from 1 to 65535 falls back to 8080. hosts() and pageUrls() only describe where the pages
 * can be reached; they never touch the server.
 */
#include "websettings.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRandomGenerator>

namespace qs {

WebSettings WebSettings::read(const Settings &settings)
{
    WebSettings web;
    // Only the exact text "1" turns the service on; anything else, "true" included, leaves it off.
    web.enabled = settings.readRaw(kSection, QStringLiteral("QS_WEB_ENABLED")).trimmed() == QLatin1String("1");
    web.address = settings.readRaw(kSection, QStringLiteral("QS_WEB_ADDRESS")).trimmed();
    bool ok = false;
    const int port = settings.readRaw(kSection, QStringLiteral("QS_WEB_PORT")).trimmed().toInt(&ok);
    web.port = ok && port > 0 && port < 65536 ? port : kDefaultPort;
    web.pin = settings.readRaw(kSection, QStringLiteral("QS_WEB_PIN")).trimmed();
    return web;
}

bool WebSettings::write(const Settings &settings, QString *error) const
{
    return settings.write({{kSection, QStringLiteral("QS_WEB_ENABLED"), enabled ? QStringLiteral("1") : QStringLiteral("0")},
                           {kSection, QStringLiteral("QS_WEB_ADDRESS"), address},
                           {kSection, QStringLiteral("QS_WEB_PORT"), QString::number(port)},
                           {kSection, QStringLiteral("QS_WEB_PIN"), pin}},
                          error);
}

QString WebSettings::randomPin()
{
    // bounded(1000000) gives 0 to 999999, and zero padding keeps six digits, e.g. 4217 becomes
    // "004217".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

QStringList WebSettings::hosts() const
{
    // A configured specific address is the only host. An address that does not parse, or any of
    // the three wildcard addresses, falls through to this machine's IPv4 addresses.
    QHostAddress configured;
    if (!address.isEmpty() && configured.setAddress(address) && configured != QHostAddress::Any
        && configured != QHostAddress::AnyIPv4 && configured != QHostAddress::AnyIPv6)
        return {configured.toString()};
    QStringList hosts;
    for (const QHostAddress &a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            hosts << a.toString();
    // An address held by several interfaces would otherwise be listed more than once.
    hosts.removeDuplicates();
    if (hosts.isEmpty())
        hosts << QStringLiteral("127.0.0.1");
    return hosts;
}

QStringList WebSettings::pageUrls() const
{
    QStringList urls;
    for (const QString &host : hosts())
        for (const char *path : {"/", "/overlay", "/vote", "/host"})
            urls << QStringLiteral("http://%1:%2%3").arg(host).arg(port).arg(QLatin1String(path));
    return urls;
}

} // namespace qs
