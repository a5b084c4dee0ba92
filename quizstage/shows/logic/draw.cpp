/*
 * Handles the contestant draw. It reads the contestants from groupname, replaces and reads back
 * the stored draw in table linshi, and runs DrawSession's state machine. A session owns the order
 * in memory and its shuffler. toggle starts drawing with an immediate shuffle or stops it, and
 * tick reshuffles only while drawing. The session touches no database, so storing a stopped order
 * is a separate storeDraw call. storeDraw writes in one WriteTransaction: the first failed
 * statement is recorded and commit is attempted only on success.
 */
#include "draw.h"

#include "core/sqltext.h"
#include "core/writetransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

void setError(QString *error, const QSqlError &e)
{
    if (error)
        *error = e.text();
}

} // namespace

std::optional<DrawOrder> readDrawEntries(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    // rowid keeps rows that share a group number in insertion order.
    if (!q.exec(QStringLiteral("SELECT groupno, groupname FROM groupname ORDER BY groupno, rowid"))) {
        setError(error, q.lastError());
        return std::nullopt;
    }
    DrawOrder out;
    while (q.next())
        out.append(DrawEntry {q.value(0).toInt(), q.value(1).toString()});
    return out;
}

bool storeDraw(QSqlDatabase db, const DrawOrder &order, QString *error, SqliteFailure *failure)
{
    WriteTransaction tx(db);
    bool ok = tx.isOpen();
    if (ok) {
        QSqlQuery q(db);
        ok = q.exec(QStringLiteral("DELETE FROM linshi"))
            && q.prepare(QStringLiteral("INSERT INTO linshi (position, groupno, groupname) VALUES (?, ?, ?)"));
        // Positions run from 1, which readStoredDraw then orders by. An empty order leaves linshi
        // empty.
        for (int p = 0; ok && p < order.size(); ++p) {
            q.bindValue(0, p + 1);
            q.bindValue(1, order.at(p).groupNo);
            q.bindValue(2, boundText(order.at(p).name));
            ok = q.exec();
        }
        if (!ok)
            tx.fail(q.lastError());
    }
    if (ok && tx.commit())
        return true;
    if (error)
        *error = tx.error();
    if (failure)
        *failure = tx.failure();
    return false;
}

std::optional<DrawOrder> readStoredDraw(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    // Rows without a position are left out.
    if (!q.exec(QStringLiteral("SELECT groupno, groupname FROM linshi WHERE position IS NOT NULL ORDER BY position"))) {
        setError(error, q.lastError());
        return std::nullopt;
    }
    DrawOrder out;
    while (q.next())
        out.append(DrawEntry {q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// Four values from std::random_device seed the 64-bit Mersenne Twister through seed_seq, so each
// session draws differently.
DrawShuffler::DrawShuffler()
{
    std::random_device device;
    std::seed_seq seq {device(), device(), device(), device()};
    m_engine.seed(seq);
}

// A fixed seed repeats the same sequence of orders.
DrawShuffler::DrawShuffler(quint64 seed)
    : m_engine(seed)
{
}

DrawSession::DrawSession(DrawOrder entries, DrawShuffler shuffler)
    : m_order(std::move(entries))
    , m_shuffler(std::move(shuffler))
{
}

// From Idle or Stopped it starts drawing and shuffles at once, so a new order shows immediately.
// From Drawing it only stops, so the order on screen stays the result. Restarting after a stop
// shuffles from that order.
DrawSession::State DrawSession::toggle()
{
    if (m_state == State::Drawing) {
        m_state = State::Stopped;
    } else {
        m_state = State::Drawing;
        m_shuffler.shuffle(m_order);
    }
    return m_state;
}

// Returns false while idle or stopped, so the caller can tell whether the order changed.
bool DrawSession::tick()
{
    if (m_state != State::Drawing)
        return false;
    m_shuffler.shuffle(m_order);
    return true;
}

} // namespace qs
