#include "phonecrowd.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qs {

namespace {

// Every phone carries its own cookie by hand: the manager keeps none.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

constexpr int kConnectionsPerManager = 6; // what one manager opens to a host

QByteArray cookieOf(const QNetworkReply *reply)
{
    for (const QByteArray &line : reply->rawHeader(QByteArrayLiteral("Set-Cookie")).split('\n')) {
        const QByteArray pair = line.split(';').value(0).trimmed();
        if (pair.startsWith("qs_vote="))
            return pair;
    }
    return QByteArray();
}

} // namespace

PhoneCrowd::PhoneCrowd(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    m_options.count = qMax(0, m_options.count);
    m_options.parallel = qMax(1, m_options.parallel);
    m_api = m_options.url;
    m_api.setPath(QStringLiteral("/api/vote"));
    m_api.setQuery(QString());
    const int managers = (m_options.parallel + kConnectionsPerManager - 1) / kConnectionsPerManager;
    for (int i = 0; i < managers; ++i) {
        auto *m = new QNetworkAccessManager(this);
        m->setCookieJar(new NoCookies(m));
        m_managers.push_back(m);
    }
}

PhoneCrowd::~PhoneCrowd() = default;

QNetworkAccessManager *PhoneCrowd::managerFor(int phone) { return m_managers.at(size_t(phone) % m_managers.size()); }

void PhoneCrowd::start()
{
    m_result = Result {};
    m_result.phones = m_options.count;
    m_clock.start();
    if (m_options.count == 0) {
        m_done = true;
        emit finished();
        return;
    }
    launchMore();
}

void PhoneCrowd::launchMore()
{
    while (m_running < m_options.parallel && m_next < m_options.count) {
        ++m_running;
        askItem(m_next++);
    }
}

void PhoneCrowd::askItem(int phone)
{
    QNetworkRequest request(m_api);
    QNetworkReply *reply = managerFor(phone)->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, phone] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray token = cookieOf(reply);
        const QJsonObject item = QJsonDocument::fromJson(reply->readAll()).object();
        if (status != 200 || token.isEmpty()) {
            phoneDone(false, 0, QString(),
                      QStringLiteral("phone %1: GET answered %2 %3").arg(phone).arg(status).arg(reply->errorString()));
            return;
        }
        if (!item.value(QStringLiteral("open")).toBool()) {
            phoneDone(false, 0, QString(), QStringLiteral("no item is open for phones"));
            return;
        }
        // The phone's choice: option i, and the next one where several are taken.
        const QJsonArray options = item.value(QStringLiteral("options")).toArray();
        if (options.isEmpty()) {
            phoneDone(false, 0, QString(), QStringLiteral("the open item offers no options"));
            return;
        }
        const int first = phone % int(options.size());
        QList<int> picks {first};
        if (item.value(QStringLiteral("multiple")).toBool() && item.value(QStringLiteral("maxChoices")).toInt() >= 2
            && options.size() >= 2)
            picks << (first + 1) % int(options.size());
        std::sort(picks.begin(), picks.end());
        QJsonArray choices;
        for (int p : picks)
            choices.append(options.at(p).toObject().value(QStringLiteral("key")));
        const QJsonObject body {{QStringLiteral("round"), item.value(QStringLiteral("round"))},
                                {QStringLiteral("item"), item.value(QStringLiteral("item"))},
                                {QStringLiteral("choices"), choices}};
        cast(phone, token, QJsonDocument(body).toJson(QJsonDocument::Compact));
    });
}

void PhoneCrowd::cast(int phone, const QByteArray &token, const QByteArray &itemJson)
{
    QNetworkRequest request(m_api);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Cookie"), token);
    QNetworkReply *reply = managerFor(phone)->post(request, itemJson);
    connect(reply, &QNetworkReply::finished, this, [this, reply, phone] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (status == 0) {
            phoneDone(false, 0, QString(), QStringLiteral("phone %1: POST: %2").arg(phone).arg(reply->errorString()));
            return;
        }
        QString ballot;
        for (const QJsonValue &k : answer.value(QStringLiteral("ballot")).toArray())
            ballot += k.toString();
        phoneDone(status == 200, status, ballot,
                  status == 200 ? QString()
                                : QStringLiteral("phone %1: POST answered %2 %3")
                                      .arg(phone)
                                      .arg(status)
                                      .arg(answer.value(QStringLiteral("error")).toString()));
    });
}

void PhoneCrowd::phoneDone(bool accepted, int status, const QString &ballot, const QString &problem)
{
    if (accepted) {
        ++m_result.accepted;
        m_result.ballots[ballot] += 1;
    } else if (status != 0) {
        ++m_result.refused;
        m_result.statuses[status] += 1;
    } else {
        ++m_result.failed;
    }
    if (!problem.isEmpty() && m_result.firstProblem.isEmpty())
        m_result.firstProblem = problem;
    --m_running;
    ++m_finished;
    if (m_finished == m_options.count) {
        m_result.elapsedMs = m_clock.elapsed();
        m_done = true;
        emit finished();
        return;
    }
    launchMore();
}

QString PhoneCrowd::summary(const Result &r)
{
    QStringList ballots;
    for (auto it = r.ballots.cbegin(); it != r.ballots.cend(); ++it)
        ballots << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    QStringList statuses;
    for (auto it = r.statuses.cbegin(); it != r.statuses.cend(); ++it)
        statuses << QStringLiteral("%1x%2").arg(it.key()).arg(it.value());
    QString line = QStringLiteral("phones %1 accepted %2 refused %3 failed %4 in %5 ms ballots %6")
                       .arg(r.phones)
                       .arg(r.accepted)
                       .arg(r.refused)
                       .arg(r.failed)
                       .arg(r.elapsedMs)
                       .arg(ballots.isEmpty() ? QStringLiteral("-") : ballots.join(QLatin1Char(' ')));
    if (!statuses.isEmpty())
        line += QStringLiteral(" statuses ") + statuses.join(QLatin1Char(' '));
    return line;
}

} // namespace qs
