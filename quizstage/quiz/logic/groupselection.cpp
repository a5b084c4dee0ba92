/*
 * Reads a round's question groups from the question table and hands them out on a grid of tiles.
 * activate fills the tiles from that query, and pick writes the chosen group into the round record
 * and says what opens next. In disappear mode, pick also empties the tile until the next
 * activation.
 */
#include "groupselection.h"

#include "questionboard.h"
#include "questionlist.h"

#include "core/contestvalues.h"

#include <QSqlQuery>
#include <QVariant>

namespace qs {

QStringList roundQuestionGroups(QSqlDatabase db, const QString &roundName, bool *ok)
{
    QStringList groups;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A group stored as text (a hand-edited file) still sorts with the
    // numbers; blanks, NULL and 0 are "no group".
    q.prepare(QStringLiteral("SELECT DISTINCT xz FROM question WHERE tx = ? AND stno <> ? AND xz IS NOT NULL "
                             "AND TRIM(xz) <> '' AND xz <> 0 AND xz <> '0' ORDER BY xz"));
    q.addBindValue(roundName);
    q.addBindValue(kTitlePageNumber);
    // ok reports only whether the query ran; an empty list with ok true means the round has no
    // grouped questions.
    const bool done = q.exec();
    if (ok)
        *ok = done;
    while (done && q.next()) {
        // Values that differ only in surrounding spaces become equal after trimming, so duplicates
        // are dropped here as well as by DISTINCT.
        const QString g = q.value(0).toString().trimmed();
        if (!groups.contains(g))
            groups << g;
    }
    return groups;
}

bool roundExists(QSqlDatabase db, const QString &roundName)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sttx WHERE sttx = ? LIMIT 1"));
    q.addBindValue(roundName);
    return q.exec() && q.next();
}

GroupSelection::GroupSelection(QSqlDatabase db, int rows, int cols)
    : m_db(std::move(db))
    , m_rows(qMax(0, rows))
    , m_cols(qMax(0, cols))
{
    // A rows or cols value clamped to 0 leaves no tiles, so every pick returns Nothing.
    m_tiles.resize(m_rows * m_cols);
}

void GroupSelection::activate(const QString &roundName)
{
    m_disappears = roundDisappears(m_db, roundName);
    m_groups = roundQuestionGroups(m_db, roundName);
    // The loop stops at the shorter of tiles and groups; groups beyond the last tile get no tile.
    for (int i = 0; i < m_tiles.size() && i < m_groups.size(); ++i) {
        m_tiles[i].caption = m_groups.at(i);
        m_tiles[i].visible = !m_tiles[i].caption.isEmpty();
    }
}

GroupPickTarget GroupSelection::pick(int index, stred &round)
{
    if (index < 0 || index >= m_tiles.size())
        return GroupPickTarget::Nothing;
    GroupTile &t = m_tiles[index];
    const QString group = t.caption;
    // A tile already cleared by an earlier pick in disappear mode is refused here.
    if (!t.visible || group.isEmpty())
        return GroupPickTarget::Nothing;
    round.GroupFilter = group;
    if (m_disappears) {
        t.caption.clear();
        t.visible = false;
    }
    round.PickedNumber = QStringLiteral("1");
    // Quick rounds go straight to the question screen; every other category opens the board.
    return isCategory(round.Category, RoundCategory::Quick) ? GroupPickTarget::QuestionScreen : GroupPickTarget::QuestionBoard;
}

} // namespace qs
