#pragma once
// The audience vote (TF_GZTP): a chart of how many audience members chose
// each fixed option (TP_SZ), the members' votes copied into a TP_BSXM row
// of a group and round, and votes arriving from the audience keypads over
// UDP written to the members (gz.TP by ComID).
//
// Votes compare with their spaces removed, so the keypads' own " A " counts
// for A; the stored texts keep their spaces.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

namespace qs {

struct AudienceOption
{
    QString text; // LR
    QChar letter; // its first character
    int count = 0;
};

// The options of TP_SZ in xh order with their counts.
QList<AudienceOption> audienceChart(QSqlDatabase db, bool *ok = nullptr);

// The stored text of a keypad's choices (bit 0 A … bit 3 D): each chosen
// letter with one space before and after (" A  C "); no choice: "".
QString audienceVoteText(quint8 choices);

struct AudienceStoreResult
{
    bool ok = false;
    bool stored = false; // false: nothing written (no such group)
    QString error;
};
// Copies every member's vote into the group's row of the round: the
// TP_BSXM row (bh1 = group, round) that holds no keypad ballot, appended
// when missing, column "bh" of each member := its TP. A group that does not
// exist stores nothing. One transaction.
AudienceStoreResult storeAudienceVotes(QSqlDatabase db, int group, const QString &round);

// Records the audience keypads' datagrams while the screen is open. Each
// datagram is judged at once; the writes of one event-loop turn go to the
// database together in one transaction.
class AudienceVoteRecorder : public QObject
{
    Q_OBJECT
public:
    struct Reception
    {
        bool recorded = false;
        int keypadId = 0;
        QString text;   // the vote text written
        QString reason; // why it was ignored: "length N", "unbound ID"
    };

    explicit AudienceVoteRecorder(QSqlDatabase db, QObject *parent = nullptr);
    ~AudienceVoteRecorder() override;

    // Reads the members' keypads again.
    void reloadMembers();
    Reception receive(const QByteArray &datagram);
    // Writes what is pending now (also done on the next event-loop turn and
    // on destruction).
    bool flush();
    int pendingCount() const { return int(m_pending.size()); }
    int recordedCount() const { return m_recorded; }

signals:
    void flushed(int written, bool ok);

private:
    QSqlDatabase m_db;
    QHash<QString, qint64> m_members; // ComID -> gz rowid
    QList<QPair<qint64, QString>> m_pending;
    bool m_flushQueued = false;
    int m_recorded = 0;
};

} // namespace qs
