#pragma once
// The venue web service's settings, section QS_WEB of the settings file:
// off by default, all interfaces, port 8080, and the host page's PIN (a new
// contest gets a random six-digit one).
#include "core/settings.h"

#include <QString>
#include <QStringList>

namespace qs {

struct WebSettings
{
    static inline const QString kSection = QStringLiteral("QS_WEB");
    static constexpr int kDefaultPort = 8080;

    bool enabled = false;
    QString address; // empty: every interface
    int port = kDefaultPort;
    QString pin;

    static WebSettings read(const Settings &settings);
    bool write(const Settings &settings, QString *error = nullptr) const;
    // A random six-digit PIN.
    static QString randomPin();

    // The addresses the pages are reached at: the configured one, or with
    // every interface each non-loopback IPv4 address of this machine
    // (127.0.0.1 when there is none).
    QStringList hosts() const;
    // The pages' URLs ("/", "/overlay", "/vote", "/host") on each host.
    QStringList pageUrls() const;
};

} // namespace qs
