/*
 * Simulates a crowd of phones against the vote service, using HTTP/1.1 that is written and parsed
 * by hand over QTcpSocket. start() creates up to `parallel` lanes, and each lane carries one phone
 * at a time: nextPhone sends a GET, readAnswer assembles the reply by Content-Length, and answered
 * either builds and POSTs a ballot or ends the phone. phoneDone then tallies the outcome and gives
 * the lane the next phone. The lanes share only the phone counter m_next, the finished count and
 * m_result; each lane keeps its own cookie and socket. When the finished count reaches count,
 * every socket is disconnected and finished() is emitted.
 */
#include "phonecrowd.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <algorithm>

namespace qs {

namespace {

// The value of header `name` in a header block, "" when absent.
QByteArray headerValue(const QByteArray &head, const QByteArray &name)
{
    // After splitting on '\n', each line still ends in '\r', and trimmed() removes it, so
    // "Content-Length: 12\r" gives "12"; only the first matching header is returned.
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

} // namespace

PhoneCrowd::PhoneCrowd(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    // Keeps parallel between 1 and the phone count, so 5 phones with 16 requested give 5 lanes,
    // and 0 phones still give 1.
    m_options.count = qMax(0, m_options.count);
    m_options.parallel = qBound(1, m_options.parallel, qMax(1, m_options.count));
    m_path = QByteArrayLiteral("/api/vote");
    // Only the URL's host and port are used, with port 80 when the URL names none; the path is
    // always m_path.
    m_host = m_options.url.host().toUtf8() + ':' + QByteArray::number(m_options.url.port(80));
}

PhoneCrowd::~PhoneCrowd() = default;

void PhoneCrowd::start()
{
    m_result = Result {};
    m_result.phones = m_options.count;
    m_next = 0;
    m_finished = 0;
    m_done = false;
    m_clock.start();
    // With no phones, finished() is emitted inside start() itself, so a listener must be connected
    // before start() is called.
    if (m_options.count == 0) {
        m_done = true;
        emit finished();
        return;
    }
    m_lanes.assign(size_t(m_options.parallel), Lane {});
    // Each lane starts one phone here: with 5 phones and 2 lanes, phones 0 and 1 start now, and 2
    // to 4 follow as lanes free up.
    for (size_t i = 0; i < m_lanes.size(); ++i)
        nextPhone(m_lanes[i]);
}

QByteArray PhoneCrowd::request(const QByteArray &method, const QByteArray &cookie, const QByteArray &body) const
{
    QByteArray r = method + ' ' + m_path + " HTTP/1.1\r\nHost: " + m_host + "\r\nConnection: keep-alive\r\n";
    if (!cookie.isEmpty())
        r += "Cookie: " + cookie + "\r\n";
    // Only the POST carries a body, so only it needs Content-Type and Content-Length.
    if (method == "POST")
        r += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return r + "\r\n" + body;
}

void PhoneCrowd::nextPhone(Lane &lane)
{
    if (m_next >= m_options.count) {
        // Phone -1 marks the lane idle, so a later socket error on it is not counted against any
        // phone.
        lane.phone = -1;
        return;
    }
    lane.phone = m_next++;
    lane.casting = false;
    // Each phone starts without a cookie, so its GET must earn a token of its own.
    lane.cookie.clear();
    send(lane, request("GET", QByteArray(), QByteArray()));
}

void PhoneCrowd::send(Lane &lane, const QByteArray &bytes)
{
    lane.buffer.clear();
    if (lane.socket && lane.socket->state() == QAbstractSocket::ConnectedState) {
        lane.socket->write(bytes);
        return;
    }
    // A new connection (the first, or after the service closed the last).
    if (lane.socket) {
        // deleteLater rather than delete, because send can run from inside this socket's own
        // readyRead handler.
        lane.socket->disconnect(this);
        lane.socket->deleteLater();
    }
    // The lambdas below keep the lane's index rather than a reference, so lane must be an element
    // of m_lanes.
    const size_t index = size_t(&lane - m_lanes.data());
    lane.socket = new QTcpSocket(this);
    lane.pending = bytes;
    QTcpSocket *socket = lane.socket;
    connect(socket, &QTcpSocket::connected, this, [this, index] {
        Lane &l = m_lanes[index];
        l.socket->write(std::exchange(l.pending, QByteArray()));
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, index] { readAnswer(m_lanes[index]); });
    // Capturing the socket lets the handler ignore errors from a socket the lane has already
    // replaced.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, index, socket] {
        Lane &l = m_lanes[index];
        if (l.socket != socket)
            return;
        // The service may close a kept-alive connection after an answer:
        // only a phone with its answer missing is a problem.
        if (l.phone >= 0 && (!l.pending.isEmpty() || !l.buffer.isEmpty() || socket->bytesToWrite() == 0))
            lost(l, socket->errorString());
    });
    socket->connectToHost(m_options.url.host(), quint16(m_options.url.port(80)));
}

void PhoneCrowd::readAnswer(Lane &lane)
{
    lane.buffer += lane.socket->readAll();
    const qsizetype end = lane.buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    const QByteArray head = lane.buffer.left(end);
    // A missing Content-Length parses as 0, so the answer counts as complete at the blank line.
    const qsizetype length = headerValue(head, "Content-Length").toLongLong();
    // With the blank line at offset 100 and a length of 20, the answer is complete once 124 bytes
    // have arrived.
    if (lane.buffer.size() < end + 4 + length)
        return;
    const QList<QByteArray> statusLine = head.left(head.indexOf('\r')).split(' ');
    // "HTTP/1.1 200 OK" splits into three parts, and part 1 gives 200; a malformed line gives 0.
    const int status = statusLine.value(1).toInt();
    const QByteArray body = lane.buffer.mid(end + 4, length);
    const bool closes = headerValue(head, "Connection").compare("close", Qt::CaseInsensitive) == 0;
    lane.buffer.clear();
    // Dropping the socket here makes the next send open a fresh connection.
    if (closes) {
        lane.socket->disconnect(this);
        lane.socket->deleteLater();
        lane.socket = nullptr;
    }
    answered(lane, status, headerValue(head, "Set-Cookie"), body);
}

void PhoneCrowd::lost(Lane &lane, const QString &why)
{
    if (lane.socket) {
        lane.socket->disconnect(this);
        lane.socket->deleteLater();
        lane.socket = nullptr;
    }
    // Status 0 makes phoneDone count this as failed rather than refused.
    phoneDone(lane, false, 0, QString(), QStringLiteral("phone %1: %2").arg(lane.phone).arg(why));
}

void PhoneCrowd::answered(Lane &lane, int status, const QByteArray &setCookie, const QByteArray &body)
{
    // A body that is not a JSON object gives an empty object, so every lookup below falls back to
    // its default.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    if (lane.casting) {
        QString ballot;
        // The accepted keys are joined into the ballot text, so ["A","C"] gives "AC".
        for (const QJsonValue &k : answer.value(QStringLiteral("ballot")).toArray())
            ballot += k.toString();
        phoneDone(lane, status == 200, status, ballot,
                  status == 200 ? QString()
                                : QStringLiteral("phone %1: POST answered %2 %3")
                                      .arg(lane.phone)
                                      .arg(status)
                                      .arg(answer.value(QStringLiteral("error")).toString()));
        return;
    }
    // Only the name=value pair is kept, so "qs_vote=x; Path=/" gives "qs_vote=x".
    lane.cookie = setCookie.split(';').value(0).trimmed();
    if (status != 200 || !lane.cookie.startsWith("qs_vote=")) {
        phoneDone(lane, false, 0, QString(),
                  QStringLiteral("phone %1: GET answered %2 without a token").arg(lane.phone).arg(status));
        return;
    }
    if (!answer.value(QStringLiteral("open")).toBool()) {
        phoneDone(lane, false, 0, QString(), QStringLiteral("no item is open for phones"));
        return;
    }
    // The phone's choice: option i, and the next one where several are taken.
    const QJsonArray options = answer.value(QStringLiteral("options")).toArray();
    if (options.isEmpty()) {
        phoneDone(lane, false, 0, QString(), QStringLiteral("the open item offers no options"));
        return;
    }
    // Phone 7 with 3 options picks option 1 (and option 2 where several are taken); phone 8 picks
    // 2 and wraps to 0.
    const int first = lane.phone % int(options.size());
    QList<int> picks {first};
    if (answer.value(QStringLiteral("multiple")).toBool() && answer.value(QStringLiteral("maxChoices")).toInt() >= 2
        && options.size() >= 2)
        picks << (first + 1) % int(options.size());
    // Sorting puts a wrapped pick such as [2,0] back in option order.
    std::sort(picks.begin(), picks.end());
    QJsonArray choices;
    for (int p : picks)
        choices.append(options.at(p).toObject().value(QStringLiteral("key")));
    const QJsonObject ballot {{QStringLiteral("round"), answer.value(QStringLiteral("round"))},
                              {QStringLiteral("item"), answer.value(QStringLiteral("item"))},
                              {QStringLiteral("choices"), choices}};
    // This is set before sending, so the next answer is read as the POST's.
    lane.casting = true;
    send(lane, request("POST", lane.cookie, QJsonDocument(ballot).toJson(QJsonDocument::Compact)));
}

void PhoneCrowd::phoneDone(Lane &lane, bool accepted, int status, const QString &ballot, const QString &problem)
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
    ++m_finished;
    // Completion is judged by finished phones, not by m_next, so it waits for lanes still in
    // flight.
    if (m_finished == m_options.count) {
        lane.phone = -1;
        m_result.elapsedMs = m_clock.elapsed();
        m_done = true;
        // By now every lane has phone -1, so the errors these disconnects raise are ignored.
        for (Lane &l : m_lanes)
            if (l.socket)
                l.socket->disconnectFromHost();
        emit finished();
        return;
    }
    nextPhone(lane);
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
