/*
 * Runs a round's question board. It reads the question numbers and asked flags from the question
 * table, fills a page of tiles from them, and handles paging, picks and rolled numbers. activate
 * stores the round and group filter, and every page change rereads the list with them so asked
 * flags stay current. In 消失 mode, asked or picked tiles are emptied in place instead of the
 * numbers moving up. The round category decides the command buttons and whether picks clear
 * captions.
 */
#include "questionboard.h"

#include "core/contestvalues.h"

#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
const QString kDisappear = QStringLiteral("消失");
// A group filter of "1000" lifts the group restriction, and the whole round is read.
const QString kNoGroup = QStringLiteral("1000");
} // namespace

QList<BoardQuestion> readBoardQuestions(QSqlDatabase db, const QString &roundName, const QString &groupFilter, bool *ok)
{
    QList<BoardQuestion> list;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool grouped = groupFilter.trimmed() != kNoGroup;
    q.prepare(grouped ? QStringLiteral("SELECT stno, haveselect FROM question WHERE tx = ? AND xz = ? AND stno <> 9999 "
                                       "ORDER BY stno, id")
                      : QStringLiteral("SELECT stno, haveselect FROM question WHERE tx = ? AND stno <> 9999 "
                                       "ORDER BY stno, id"));
    q.addBindValue(roundName);
    if (grouped) {
        bool numeric = false;
        const int group = groupFilter.trimmed().toInt(&numeric);
        // A numeric filter is bound as an integer so it compares with numeric xz values; any other
        // text is bound as trimmed text.
        q.addBindValue(numeric ? QVariant(group) : QVariant(groupFilter.trimmed()));
    }
    const bool done = q.exec();
    if (ok)
        *ok = done;
    // Rows come in stno, id order, and a nonzero haveselect marks a question as asked; a failed
    // query leaves the list empty with ok false.
    while (done && q.next())
        list.append({q.value(0).toInt(), q.value(1).toInt() != 0});
    return list;
}

QList<RollCandidate> rollCandidates(const QList<BoardQuestion> &list)
{
    QList<RollCandidate> candidates;
    candidates.reserve(list.size());
    // Asked questions stay in the list; only their flag is inverted.
    for (const BoardQuestion &q : list)
        candidates.append({q.number, !q.asked});
    return candidates;
}

bool roundDisappears(QSqlDatabase db, const QString &roundName)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT xs FROM sttx WHERE sttx = ?"));
    q.addBindValue(roundName);
    // A missing sttx row, a failed query or any xs other than 消失 after trimming all give false.
    return q.exec() && q.next() && q.value(0).toString().trimmed() == kDisappear;
}

bool roundHasRules(QSqlDatabase db, const QString &roundName)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM gz_read WHERE lx = ? LIMIT 1"));
    q.addBindValue(roundName);
    return q.exec() && q.next();
}

bool roundHasTitlePage(QSqlDatabase db, const QString &roundName)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM question WHERE stno = 9999 AND tx = ? LIMIT 1"));
    q.addBindValue(roundName);
    return q.exec() && q.next();
}

// The checks run in order. Rules with a buzz-in round give 规则, 机选, 随机, and rules with a round
// other than pick-group give 规则. Otherwise buzz-in and pick rounds give 进入 and 机选, and everything
// left gives only 返回. A pick-group round with rules falls through to the later checks.
QStringList boardCommands(bool rulesExist, const QString &category)
{
    const QString back = QStringLiteral("返回");
    if (rulesExist && isCategory(category, RoundCategory::BuzzIn))
        return {QStringLiteral("规则"), QStringLiteral("机选"), QStringLiteral("随机"), back};
    if (rulesExist && !isCategory(category, RoundCategory::PickGroup))
        return {QStringLiteral("规则"), back};
    if (isCategory(category, {RoundCategory::BuzzIn, RoundCategory::Pick}))
        return {QStringLiteral("进入"), QStringLiteral("机选"), back};
    return {back};
}

QuestionBoard::QuestionBoard(QSqlDatabase db, int rows, int cols)
    : m_db(std::move(db))
    , m_rows(qMax(0, rows))
    , m_cols(qMax(0, cols))
{
    m_tiles.resize(tileCount());
}

void QuestionBoard::reload() { m_list = readBoardQuestions(m_db, m_roundName, m_groupFilter); }

void QuestionBoard::activate(const QString &roundName, const QString &groupFilter)
{
    m_roundName = roundName;
    m_groupFilter = groupFilter;
    m_disappears = roundDisappears(m_db, roundName);
    reload();
    // Activation always shows the first page.
    fillFrom(0);
}

void QuestionBoard::fillFrom(int start)
{
    m_pageStart = start;
    for (int i = 0; i < m_tiles.size(); ++i) {
        BoardTile &t = m_tiles[i];
        const int row = start + i;
        if (row >= m_list.size()) {
            // Tiles past the end of the list are reset to an empty tile.
            t = {};
            continue;
        }
        const BoardQuestion &q = m_list[row];
        // In "消失" mode an asked question leaves its tile empty, so the
        // other numbers keep their places.
        if (m_disappears && q.asked)
            t = {};
        else
            t = {QString::number(q.number), true};
    }
}

bool QuestionBoard::pageDown()
{
    reload();
    // Example: 12 tiles on the page starting at 12 with 20 questions gives next 24 >= 20, so the
    // page stays and false is returned. With no tiles the board never pages.
    const int next = m_pageStart + tileCount();
    if (tileCount() == 0 || next >= m_list.size())
        return false;
    fillFrom(next);
    return true;
}

void QuestionBoard::pageUp()
{
    reload();
    // Example: 12 tiles, page start 24, list shrunk to 10: start 12 >= 10 becomes ((10 - 1) / 12)
    // * 12 = 0. A start of 0 is never adjusted.
    int start = qMax(0, m_pageStart - tileCount());
    // Rows removed meanwhile: stay within the list.
    if (start > 0 && start >= m_list.size())
        start = tileCount() > 0 ? ((m_list.size() - 1) / tileCount()) * tileCount() : 0;
    fillFrom(qMax(0, start));
}

QString QuestionBoard::pickTile(int index, const QString &category)
{
    // An index outside the tiles returns an empty string and changes nothing.
    if (index < 0 || index >= m_tiles.size())
        return QString();
    BoardTile &t = m_tiles[index];
    // The caption is taken before any clearing, so the pick still returns the number. In 消失 mode
    // the whole tile resets, while pick-group rounds clear only the caption.
    const QString picked = t.caption;
    if (m_disappears)
        t = {};
    if (isCategory(category, RoundCategory::PickGroup))
        t.caption.clear();
    return picked;
}

void QuestionBoard::prepareFirstTile(const QString &category)
{
    if (m_tiles.isEmpty())
        return;
    // Only the first tile is touched, and only its caption.
    if (isCategory(category, RoundCategory::PickGroup) || m_disappears)
        m_tiles[0].caption.clear();
}

bool QuestionBoard::takeRolledNumber(const QString &number, const QString &category)
{
    const bool pickGroup = isCategory(category, RoundCategory::PickGroup);
    // In pick-group rounds every caption is cleared whatever the number. Otherwise only tiles
    // showing the number lose their caption, and in 消失 mode they are also hidden. An empty number
    // matches no tile.
    for (BoardTile &t : m_tiles) {
        if (pickGroup) {
            t.caption.clear();
        } else if (!number.isEmpty() && t.caption == number) {
            t.caption.clear();
            if (m_disappears)
                t.visible = false;
        }
    }
    // True whenever the category or mode clears tiles by rule, even if no tile showed the number.
    return pickGroup || m_disappears;
}

} // namespace qs
