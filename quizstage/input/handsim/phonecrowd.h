#pragma once
// Many phones voting over the network, for rehearsals, tests and the load
// benchmark: each phone first asks for the open item (and so gets its own
// token cookie), then casts a ballot with that cookie. Phone i takes option
// i (mod the options offered) and, where the item takes several, the next
// one as well. Nothing is shared between phones: no cookie jar.
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace qs {

class PhoneCrowd : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        QUrl url;          // the vote page (http://HOST:PORT/vote) or the service's root
        int count = 100;   // phones
        int parallel = 48; // phones under way at once
    };
    struct Result
    {
        int phones = 0;
        int accepted = 0;              // ballots answered 200
        int refused = 0;               // ballots answered with another status
        int failed = 0;                // no answer, no token, no open item
        QMap<int, int> statuses;       // refusals by status
        QMap<QString, int> ballots;    // accepted ballots by text ("A", "AC")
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
    struct Phone;
    void launchMore();
    void askItem(int phone);
    void cast(int phone, const QByteArray &token, const QByteArray &itemJson);
    void phoneDone(bool accepted, int status, const QString &ballot, const QString &problem);
    QNetworkAccessManager *managerFor(int phone);

    Options m_options;
    QUrl m_api;
    std::vector<QNetworkAccessManager *> m_managers; // children: they follow the crowd to its thread
    int m_next = 0;
    int m_running = 0;
    int m_finished = 0;
    bool m_done = false;
    QElapsedTimer m_clock;
    Result m_result;
};

} // namespace qs
