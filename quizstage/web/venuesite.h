#pragma once
// The venue's pages and API on the web service:
//   /             live scoreboard and ranking
//   /overlay      transparent lower third for streaming (?parts=)
//   /host         host monitor, behind the PIN
//   /api/state    the public state object (JSON)
//   /api/host     the host object (a host session only)
//   /api/events   WebSocket pushing the state object on every change
//   /assets/NAME  the pages' style sheet and scripts
// It reads the contest database on a connection of its own and watches
// it for score changes from any writer; stage changes come through the
// bulletin.
#include "hostaccess.h"
#include "websettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <memory>

class QHttpServerRequest;
class QHttpServerResponse;

namespace qs {

class DataVersionWatch;
class StageBulletin;
class VenueFeed;
class VenueState;
class WebService;

class VenueSite : public QObject
{
    Q_OBJECT
public:
    VenueSite(WebService &service, StageBulletin &bulletin, const WebSettings &settings, QObject *parent = nullptr);
    ~VenueSite() override;

    // Opens the database file read for the pages, adds the routes and starts
    // watching. False with the reason when the database cannot be opened.
    bool open(const QString &databaseFile, const QString &contestName, QString *error = nullptr);

    VenueState &state() { return *m_state; }
    VenueFeed &feed() { return *m_feed; }
    HostAccess &access() { return m_access; }

private:
    void addRoutes();
    void takeWebSockets();
    bool isHost(const QHttpServerRequest &request) const;
    QHttpServerResponse hostPage(const QHttpServerRequest &request);

    WebService &m_service;
    StageBulletin &m_bulletin;
    HostAccess m_access;
    QString m_connection;
    QSqlDatabase m_db;
    std::unique_ptr<VenueState> m_state;
    std::unique_ptr<VenueFeed> m_feed;
    std::unique_ptr<DataVersionWatch> m_watch;
};

} // namespace qs
