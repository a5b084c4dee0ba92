#pragma once
// The contestant draw: the contestants are read once, shuffled in memory on
// every tick while the draw runs (Fisher-Yates), and the order shown when
// the operator stops is the result. Each stop stores that order in
// `linshi` (position, groupno, name) in one transaction, so the result
// outlives the screen and the command line shows it again.
#include "core/sqlitefailure.h"
#include <QList>

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <random>

namespace qs {

struct DrawEntry
{
    int groupNo = 0;
    QString name;
    friend bool operator==(const DrawEntry &, const DrawEntry &) = default;
};
using DrawOrder = QList<DrawEntry>;

// The contestants by group number; nullopt (with `error`) when unreadable.
std::optional<DrawOrder> readDrawEntries(QSqlDatabase db, QString *error = nullptr);

// Replaces the stored draw with `order` (positions from 1) in one
// transaction; false (nothing changed) with `error` on failure.
// A lock held by another program is waited for only briefly (a Busy
// `failure`: try again later).
bool storeDraw(QSqlDatabase db, const DrawOrder &order, QString *error = nullptr, SqliteFailure *failure = nullptr);
// The stored draw by position; empty when none was stored, nullopt when
// the table cannot be read.
std::optional<DrawOrder> readStoredDraw(QSqlDatabase db, QString *error = nullptr);

// A uniform shuffle of a list in place (Fisher-Yates). Seeded by the
// system's entropy unless a seed is given (the same seed, the same orders).
class DrawShuffler
{
public:
    DrawShuffler();
    explicit DrawShuffler(quint64 seed);

    template <typename T> void shuffle(QList<T> &items)
    {
        for (qsizetype i = items.size() - 1; i > 0; --i) {
            std::uniform_int_distribution<qsizetype> pick(0, i);
            items.swapItemsAt(i, pick(m_engine));
        }
    }

private:
    std::mt19937_64 m_engine;
};

// The draw screen's states: idle (the prompt), drawing (a new order each
// tick), stopped (the order frozen and stored); Enter toggles.
class DrawSession
{
public:
    enum class State { Idle, Drawing, Stopped };

    DrawSession(DrawOrder entries, DrawShuffler shuffler);

    State state() const { return m_state; }
    bool isDrawing() const { return m_state == State::Drawing; }
    // Enter: starts the draw (a first order at once) or stops it.
    State toggle();
    // One tick: a fresh order while drawing; false otherwise.
    bool tick();
    // The order shown (the contestants in group order before the first tick).
    const DrawOrder &shown() const { return m_order; }
    int count() const { return int(m_order.size()); }

private:
    DrawOrder m_order;
    DrawShuffler m_shuffler;
    State m_state = State::Idle;
};

} // namespace qs
