/*
 * Works on the audience vote tables. audienceChart counts the members' gz.TP votes against the
 * options in TP_SZ. storeAudienceVotes copies every member's vote into one TP_BSXM row for a group
 * and round. AudienceVoteRecorder maps keypad IDs to gz rowids at construction and on
 * reloadMembers, then queues each accepted datagram's vote. It writes the queue in one
 * ScoreTransaction on the next event-loop turn, on an explicit flush or on destruction.
 */
#include "audiencevote.h"

#include "core/contestdb.h"
#include "core/sqltext.h"
#include "input/udpdatagrams.h"
#include "scoring/scorebook.h"
#include "scoring/scoretransaction.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

QString withoutSpaces(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

QList<AudienceOption> audienceChart(QSqlDatabase db, bool *ok)
{
    // Votes are keyed with their spaces removed, so " A " and "A" count together. " A  C " becomes
    // "AC" and so matches no single letter.
    QHash<QString, int> votes; // vote without spaces -> members
    QList<AudienceOption> out;
    QSqlQuery members(db);
    // If the gz query fails, done stays false and the options query never runs: the list comes
    // back empty with *ok false.
    bool done = members.exec(QStringLiteral("SELECT TP FROM gz"));
    while (done && members.next())
        ++votes[withoutSpaces(members.value(0).toString())];
    QSqlQuery q(db);
    done = done && q.exec(QStringLiteral("SELECT LR FROM TP_SZ ORDER BY xh, rowid"));
    while (done && q.next()) {
        AudienceOption o;
        o.text = q.value(0).toString();
        if (!o.text.isEmpty())
            o.letter = o.text.at(0);
        // An option counts the votes equal to its first character alone, so "B. yes" counts
        // members whose vote is "B". An empty option has no letter and counts 0.
        o.count = o.text.isEmpty() ? 0 : votes.value(QString(o.letter));
        out << o;
    }
    if (ok)
        *ok = done;
    return out;
}

QString audienceVoteText(quint8 choices)
{
    QString text;
    // Only bits 0 to 3 are read. Choices 0b0101 give " A  C ", and 0 gives an empty string.
    for (int bit = 0; bit < 4; ++bit)
        if (choices & (1u << bit))
            text += QStringLiteral(" %1 ").arg(QLatin1Char(char('A' + bit)));
    return text;
}

AudienceStoreResult storeAudienceVotes(QSqlDatabase db, int group, const QString &round)
{
    AudienceStoreResult r;
    auto failed = [&](const QSqlQuery &q) {
        r.error = q.lastError().text();
        return r;
    };
    ScoreBook book(db);
    bool ok = false;
    QSqlQuery exists(db);
    exists.prepare(QStringLiteral("SELECT groupname FROM groupname WHERE groupno = ? ORDER BY rowid LIMIT 1"));
    exists.addBindValue(group);
    if (!exists.exec()) {
        r.error = exists.lastError().text();
        return r;
    }
    // A missing group counts as success, with stored left false.
    if (!exists.next()) {
        r.ok = true; // no such group: nothing to store
        return r;
    }
    const QString name = exists.value(0).toString();
    // The lookup is finished so its result set does not stay open while later statements run.
    exists.finish();
    // An empty round number is written as NULL into bh2.
    const QString roundNo = book.GetRoundNo(round, &ok);
    if (!ok) {
        r.error = book.lastError();
        return r;
    }
    // The members and the columns they need.
    QList<QPair<int, QString>> votes;
    QSqlQuery members(db);
    if (!members.exec(QStringLiteral("SELECT bh, TP FROM gz ORDER BY bh, rowid")))
        return r.error = members.lastError().text(), r;
    while (members.next())
        votes.append({members.value(0).toInt(), members.value(1).toString()});
    members.finish();
    const QStringList columns = ContestDatabase::existingColumns(db, QStringLiteral("TP_BSXM"));

    // One transaction, or a part of the caller's.
    ScoreTransaction tx(db);
    if (!tx.isOpen()) {
        r.error = tx.error();
        return r;
    }
    // Adds a TEXT column named by each positive bh that TP_BSXM lacks. Members with bh of 0 or
    // less get no column and are skipped again below.
    for (const auto &[bh, vote] : votes) {
        if (bh > 0 && !columns.contains(QString::number(bh))
            && !ContestDatabase::addNumberedColumn(db, QStringLiteral("TP_BSXM"), bh, QStringLiteral("TEXT"), &r.error))
            return r;
    }
    QSqlQuery find(db);
    // Only a row with no GZBH is reused, matched on group and a case-insensitive round name. If
    // several match, the lowest rowid wins.
    find.prepare(QStringLiteral("SELECT rowid FROM TP_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE "
                                "AND (GZBH IS NULL OR GZBH = '') ORDER BY rowid LIMIT 1"));
    find.addBindValue(group);
    find.addBindValue(round);
    if (!find.exec())
        return failed(find);
    qint64 rowid = -1;
    if (find.next())
        rowid = find.value(0).toLongLong();
    find.finish();
    const QVariant roundNoValue = roundNo.isEmpty() ? QVariant() : QVariant(roundNo.toInt());
    if (rowid < 0) {
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO TP_BSXM (bh1, name, bh2, bsxm) VALUES (?, ?, ?, ?)"));
        bindValues(ins, {group, name, roundNoValue, round});
        if (!ins.exec())
            return failed(ins);
        // The new row's rowid is the target of the per-member column updates that follow.
        rowid = ins.lastInsertId().toLongLong();
    } else {
        QSqlQuery upd(db);
        upd.prepare(QStringLiteral("UPDATE TP_BSXM SET bh1 = ?, name = ?, bh2 = ?, bsxm = ? WHERE rowid = ?"));
        bindValues(upd, {group, name, roundNoValue, round, rowid});
        if (!upd.exec())
            return failed(upd);
    }
    // One update per member, in bh order. If two members share a bh, the later one's vote is the
    // one left in the column.
    for (const auto &[bh, vote] : votes) {
        if (bh <= 0)
            continue;
        // The column name is a number made here, never text from outside.
        QSqlQuery col(db);
        col.prepare(QStringLiteral("UPDATE TP_BSXM SET \"%1\" = ? WHERE rowid = ?").arg(bh));
        bindValues(col, {vote, rowid});
        if (!col.exec())
            return failed(col);
    }
    if (!tx.commit()) {
        r.error = tx.error();
        return r;
    }
    // ok and stored are set together, and only after the commit succeeds.
    r.ok = r.stored = true;
    return r;
}

AudienceVoteRecorder::AudienceVoteRecorder(QSqlDatabase db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
    reloadMembers();
}

// Votes still queued when the recorder is destroyed are written here.
AudienceVoteRecorder::~AudienceVoteRecorder() { flush(); }

void AudienceVoteRecorder::reloadMembers()
{
    m_members.clear();
    QSqlQuery q(m_db);
    // IDs are trimmed and blank ones skipped. For a repeated ID, the row with the lowest rowid
    // keeps it. A failed query leaves the map empty, so every datagram is then reported unbound.
    if (q.exec(QStringLiteral("SELECT ComID, rowid FROM gz ORDER BY rowid")))
        while (q.next()) {
            const QString id = q.value(0).toString().trimmed();
            if (!id.isEmpty() && !m_members.contains(id))
                m_members.insert(id, q.value(1).toLongLong());
        }
}

AudienceVoteRecorder::Reception AudienceVoteRecorder::receive(const QByteArray &datagram)
{
    Reception r;
    const std::optional<AudienceDatagram> d = parseAudienceDatagram(datagram);
    if (!d) {
        r.reason = QStringLiteral("length %1").arg(datagram.size());
        return r;
    }
    r.keypadId = d->keypadId;
    r.text = audienceVoteText(d->choices);
    // The lookup uses the decimal keypad ID: ID 7 matches ComID "7" but not "07".
    const auto member = m_members.constFind(QString::number(d->keypadId));
    if (member == m_members.cend()) {
        r.reason = QStringLiteral("unbound %1").arg(d->keypadId);
        return r;
    }
    r.recorded = true;
    ++m_recorded;
    // Votes queue in arrival order, and flush writes them in that order, so a member voting twice
    // keeps the last vote.
    m_pending.append({member.value(), r.text});
    // The flag allows only one queued flush per event-loop turn, however many datagrams arrive.
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { flush(); }, Qt::QueuedConnection);
    }
    return r;
}

bool AudienceVoteRecorder::flush()
{
    // The flag is cleared first, so the next receive queues a fresh flush. A queued flush that
    // finds the list already emptied by a direct call returns true.
    m_flushQueued = false;
    if (m_pending.isEmpty())
        return true;
    // The queue is taken whole, so votes received during the write wait for the next flush.
    const QList<QPair<qint64, QString>> pending = std::exchange(m_pending, {});
    ScoreTransaction tx(m_db);
    bool ok = tx.isOpen();
    {
        QSqlQuery q(m_db);
        // The first failed prepare or exec stops the loop, and the remaining votes of this batch
        // are not written.
        ok = ok && q.prepare(QStringLiteral("UPDATE gz SET TP = ? WHERE rowid = ?"));
        for (const auto &[rowid, text] : pending) {
            if (!ok)
                break;
            q.bindValue(0, boundText(text));
            q.bindValue(1, rowid);
            ok = q.exec();
        }
        if (!ok)
            qWarning().noquote() << "audience votes not saved:" << q.lastError().text();
    }
    // A failure to save is not the show's concern: rolled back, told in the log.
    if (ok)
        ok = tx.commit();
    // Reports the size of the batch taken, whether or not it was saved.
    emit flushed(int(pending.size()), ok);
    return ok;
}

} // namespace qs
