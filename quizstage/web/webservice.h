#pragma once
// The venue web service: one HTTP server on the UI thread's event loop,
// started from the QS_WEB settings. Parts of the program add their routes
// to `http()` before or after start; a port that cannot be taken is a
// reason for the operator, never a stop of the show.
#include "websettings.h"

#include <QHttpServer>
#include <QObject>
#include <QString>

namespace qs {

class WebService : public QObject
{
    Q_OBJECT
public:
    explicit WebService(QObject *parent = nullptr);
    ~WebService() override;

    QHttpServer &http() { return m_http; }

    // Listens on the settings' address and port (port 0: any free port).
    // False with the reason when the address or port cannot be taken.
    bool start(const WebSettings &settings, QString *error = nullptr);
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }

private:
    QHttpServer m_http;
    quint16 m_port = 0;
};

} // namespace qs
