#pragma once
// Many phones voting over the network, for rehearsals, tests and the load
// benchmark: each phone first asks for the open item (and so gets its own
// token cookie), then casts a ballot with that cookie. Phone i takes option
// i (mod the options offered) and, where the item takes several, the next
// one as well. The phones share a few kept-alive HTTP/1.1 connections
// ("lanes", one phone at a time each) and nothing else: no cookie jar.
#include <QByteArray>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <vector>

class QTcpSocket;

namespace qs {

class PhoneCrowd : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QUrl url;          // the vote page (http://HOST:PORT/vote) or the service's root
        int count = 100;   // phones
        int parallel = 16; // connections, each carrying one phone at a time
    };
    struct Result
    {
        int phones = 0;
        int accepted = 0;           // ballots answered 200
        int refused = 0;            // ballots answered with another status
        int failed = 0;             // no answer, no token, no open item
        QMap<int, int> statuses;    // refusals by status
        QMap<QString, int> ballots; // accepted ballots by text ("A", "AC")
        qint64 elapsedMs = 0;
        QString firstProblem;
    };

    explicit PhoneCrowd(const Options &options, QObject *parent = nullptr);
    ~PhoneCrowd() override;

    void start();
    bool isDone() const { return m_done; }
    const Result &result() const { return m_result; }

    // The summary line handsim prints.
    static QString summary(const Result &result);

signals:
    void finished();

private:
    struct Lane
    {
        QTcpSocket *socket = nullptr;
        int phone = -1;       // the phone under way, -1: none
        bool casting = false; // its ballot is sent (else: its GET)
        QByteArray cookie;
        QByteArray pending; // the request to send once connected
        QByteArray buffer;  // what has come of the answer
    };
    void nextPhone(Lane &lane);
    void send(Lane &lane, const QByteArray &request);
    void readAnswer(Lane &lane);
    void lost(Lane &lane, const QString &why);
    void answered(Lane &lane, int status, const QByteArray &setCookie, const QByteArray &body);
    void phoneDone(Lane &lane, bool accepted, int status, const QString &ballot, const QString &problem);
    QByteArray request(const QByteArray &method, const QByteArray &cookie, const QByteArray &body) const;

    Options m_options;
    QByteArray m_path;
    QByteArray m_host;
    std::vector<Lane> m_lanes;
    int m_next = 0;
    int m_finished = 0;
    bool m_done = false;
    QElapsedTimer m_clock;
    Result m_result;
};

} // namespace qs
