#pragma once
// The venue web service's settings, section QS_WEB of the settings file:
// off by default, all interfaces, port 8080, and the host page's PIN (a new
// contest gets a random six-digit one).
#include "core/settings.h"

#include <QString>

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
};

} // namespace qs
