#pragma once
// A screen's link to the wireless keypads. KeypadReceiver is the real one
// (through the keypad library); FakeKeypadLink records what a screen sends
// and injects records in tests.
//
// Records arrive on the thread the link lives in (the UI thread), in the
// order the receiver sent them, as copies the screen may keep.
#include "buzzermodels.h" // isKeypadModel
#include "keypadrecords.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace qs {

class KeypadLink : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool lampsOn READ lampsOn NOTIFY lampsChanged)
public:
    using ReplyHandler = std::function<void(const std::optional<KeypadEvent> &reply)>;

    static constexpr int kReplyWaitMs = 600;

    using QObject::QObject;

    // Opens the receiver on `portName` ("COM3") for the keypad model
    // (QDQ_XH / TPQ_XH text). True when the port is open.
    virtual bool open(const QString &portName, const QString &model) = 0;
    // Releases the port (and, for the real link, the library).
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Sends one record (bytes of a record struct). True when the library
    // wrote the whole frame.
    virtual bool send(const QByteArray &record) = 0;

    // Sends a record that expects an answer, then, after the reply wait
    // (600 ms, on a timer), calls `done` with the last answer received
    // meanwhile: same class and command, same handset. No answer (or a
    // failed send, or a closed link): nullopt. Records keep arriving through
    // recordReceived as usual while the query waits.
    void query(const QByteArray &record, ReplyHandler done);

    // The link lamps: on while the receiver port is open.
    bool lampsOn() const { return m_lampsOn; }
    QString model() const { return m_model; }

    void setReplyWaitMs(int ms) { m_replyWaitMs = ms; }
    int replyWaitMs() const { return m_replyWaitMs; }

signals:
    // Every record, a copy of its bytes.
    void recordReceived(const QByteArray &record);
    // The same record decoded (records too short for their fields are not
    // decoded and only come through recordReceived).
    void keypadEvent(const qs::KeypadEvent &event);
    void lampsChanged(bool on);
    // The receiver went away (port error): the link closes it and keeps
    // trying to reopen it.
    void linkLost(const QString &reason);
    // A lost receiver was opened again.
    void linkRestored();

protected:
    // Called on the link's thread for each received record, in order.
    void deliver(const QByteArray &record);
    void setLamps(bool on);
    void setModel(const QString &model) { m_model = model; }
    // Called by close(): pending queries answer "no reply" at their time.
    void forgetQueries();

private:
    struct PendingQuery
    {
        quint64 id = 0;
        int recordClass = 0;
        int command = 0;
        int handset = 0;
        std::optional<KeypadEvent> reply;
    };

    bool m_lampsOn = false;
    QString m_model;
    int m_replyWaitMs = kReplyWaitMs;
    quint64 m_nextQueryId = 1;
    QVector<PendingQuery> m_queries;
};

class FakeKeypadLink : public KeypadLink
{
    Q_OBJECT
public:
    using KeypadLink::KeypadLink;

    bool open(const QString &portName, const QString &model) override
    {
        opens.append(portName);
        setModel(model);
        m_open = !failOpen;
        setLamps(m_open);
        return m_open;
    }
    void close() override
    {
        ++closeCalls;
        if (m_open)
            ++closes;
        m_open = false;
        forgetQueries();
        setLamps(false);
    }
    bool isOpen() const override { return m_open; }
    bool send(const QByteArray &record) override
    {
        if (!m_open || failSend)
            return false;
        sent.append(record);
        return true;
    }

    // Delivers a record as if the receiver had sent it.
    void inject(const QByteArray &record) { deliver(record); }
    // The receiver goes away (lamps off, linkLost), and comes back (lamps
    // on, linkRestored), as the real link reports it.
    void simulateLoss(const QString &reason)
    {
        m_open = false;
        setLamps(false);
        emit linkLost(reason);
    }
    void simulateRestore()
    {
        m_open = true;
        setLamps(true);
        emit linkRestored();
    }
    QVector<KeypadEvent> sentEvents() const;

    QStringList opens;
    QVector<QByteArray> sent;
    int closes = 0;     // closes of an open link
    int closeCalls = 0; // every close(), open or not
    bool failOpen = false;
    bool failSend = false;

private:
    bool m_open = false;
};

// The port number a keypad receiver opens: characters 4 and 5 of the port
// name, trimmed ("COM12" -> 12, "COM3" -> 3); 0 when they are no number.
int keypadPortNumber(const QString &portName);

} // namespace qs

Q_DECLARE_METATYPE(qs::KeypadEvent)
