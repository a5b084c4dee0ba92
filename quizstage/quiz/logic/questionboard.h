#pragma once
// The question board's state without widgets: the round's question numbers
// laid out page by page on a grid of tiles, the "消失" mode that leaves asked
// numbers out, and what a pick does to the tiles.
#include "core/randomroll.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

struct BoardQuestion
{
    int number = 0;     // stno
    bool asked = false; // haveselect <> 0
};

struct BoardTile
{
    QString caption; // the number shown; empty when none
    bool visible = false;
};

// Reads the board's list: the round's questions (one question group unless
// the filter is "1000"), without the title page, by number.
QList<BoardQuestion> readBoardQuestions(QSqlDatabase db, const QString &roundName, const QString &groupFilter,
                                        bool *ok = nullptr);
// The board's numbers as candidates of the random roll: asked ones are not
// eligible.
QList<RollCandidate> rollCandidates(const QList<BoardQuestion> &list);
// The round's disappear mode (sttx.xs) is "消失".
bool roundDisappears(QSqlDatabase db, const QString &roundName);
// The round has rules pages (gz_read rows whose lx is the round name).
bool roundHasRules(QSqlDatabase db, const QString &roundName);
// The round (named by the board's title) has a title page (stno 9999).
bool roundHasTitlePage(QSqlDatabase db, const QString &roundName);

// Captions of the board's command bar, left to right.
QStringList boardCommands(bool rulesExist, const QString &category);

class QuestionBoard
{
public:
    QuestionBoard(QSqlDatabase db, int rows, int cols);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    int tileCount() const { return m_rows * m_cols; }

    // Activation: reads the disappear mode and the list and shows the first
    // page.
    void activate(const QString &roundName, const QString &groupFilter);
    // Page Down: the next page, when the list goes on past this one
    // (otherwise nothing changes; returns false).
    bool pageDown();
    // Page Up: the page before this one; on the first page, the first page
    // again.
    void pageUp();

    const QList<BoardTile> &tiles() const { return m_tiles; }
    const BoardTile &tile(int index) const { return m_tiles.at(index); }
    bool disappears() const { return m_disappears; }
    const QList<BoardQuestion> &questions() const { return m_list; }
    // Index of the first question of the page shown.
    int pageStart() const { return m_pageStart; }

    // A click on a tile: returns the number picked (empty when the tile had
    // none). In "消失" mode the tile is cleared and hidden; in a round of
    // category "2" its caption is cleared.
    QString pickTile(int index, const QString &category);
    // "进入"/"机选": in a round of category "2", or in "消失" mode, the
    // top-left tile's caption is cleared.
    void prepareFirstTile(const QString &category);
    // A pick of the rolled number: the tiles showing it lose their caption
    // (and are hidden in "消失" mode); in category "2" every caption is
    // cleared. Returns true when the rolled caption is to be cleared too.
    bool takeRolledNumber(const QString &number, const QString &category);

private:
    void reload();
    void fillFrom(int start);

    QSqlDatabase m_db;
    int m_rows;
    int m_cols;
    QString m_roundName;
    QString m_groupFilter;
    bool m_disappears = false;
    QList<BoardQuestion> m_list;
    QList<BoardTile> m_tiles;
    int m_pageStart = 0;
};

} // namespace qs
