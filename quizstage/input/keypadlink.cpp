/*
 * Holds the shared side of keypad links. query() pairs a sent record with a later incoming one,
 * and deliver() broadcasts received records and fills in pending replies. A query enters m_queries
 * only if its send succeeded; each matching record overwrites its reply, and a single-shot timer
 * removes the query and passes the last reply to the callback.
 */
#include "keypadlink.h"

#include "buzzermodels.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace qs {

int keypadPortNumber(const QString &portName)
{
    bool ok = false;
    const int n = portName.mid(3, 2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

void KeypadLink::query(const QByteArray &record, ReplyHandler done)
{
    PendingQuery q;
    q.id = m_nextQueryId++;
    if (const std::optional<KeypadEvent> sent = parseKeypadRecord(record)) {
        q.recordClass = sent->recordClass;
        q.command = sent->command;
        q.handset = sent->handset;
    }
    const bool sentOk = isOpen() && send(record);
    // A query that was never sent is not listed, so its timer finds nothing and reports nullopt.
    if (sentOk)
        m_queries.append(q);
    const quint64 id = q.id;
    QTimer::singleShot(m_replyWaitMs, this, [this, id, done = std::move(done)] {
        std::optional<KeypadEvent> reply;
        for (qsizetype i = 0; i < m_queries.size(); ++i) {
            if (m_queries[i].id == id) {
                reply = m_queries[i].reply;
                m_queries.remove(i);
                break;
            }
        }
        if (done)
            done(reply);
    });
}

void KeypadLink::deliver(const QByteArray &record)
{
    const std::optional<KeypadEvent> event = parseKeypadRecord(record);
    if (event) {
        for (PendingQuery &q : m_queries) {
            // A later record with the same class, command and handset replaces an earlier one.
            if (q.recordClass == event->recordClass && q.command == event->command && q.handset == event->handset)
                q.reply = *event;
        }
    }
    // The pointer goes null if a recordReceived slot deletes the link, and then keypadEvent is not
    // emitted.
    QPointer<KeypadLink> self(this);
    emit recordReceived(record);
    if (event && self)
        emit keypadEvent(*event);
}

void KeypadLink::setLamps(bool on)
{
    if (m_lampsOn == on)
        return;
    m_lampsOn = on;
    emit lampsChanged(on);
}

void KeypadLink::forgetQueries() { m_queries.clear(); }

QVector<KeypadEvent> FakeKeypadLink::sentEvents() const
{
    QVector<KeypadEvent> out;
    for (const QByteArray &r : sent) {
        if (const auto e = parseKeypadRecord(r))
            out.append(*e);
    }
    return out;
}

} // namespace qs
