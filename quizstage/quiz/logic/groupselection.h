#pragma once
// The group selection of rounds whose questions come in question groups
// (question.xz): category "2" picks a group and then a number on the board,
// category "4" answers the group's questions one after another. Tiles fill
// row by row with the round's groups; a pick restricts the round to one
// group and says what opens next.
#include "core/records.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

// The round's question groups, ascending: the distinct groups of its
// questions, leaving out the title page and questions without a group
// (empty, NULL or 0, the schema's default).
QStringList roundQuestionGroups(QSqlDatabase db, const QString &roundName, bool *ok = nullptr);
// A row of sttx has this name (compared as the database does).
bool roundExists(QSqlDatabase db, const QString &roundName);

struct GroupTile
{
    QString caption; // the group number shown; empty when none
    bool visible = false;
};

// What a pick opens.
enum class GroupPickTarget {
    Nothing,
    QuestionBoard,  // category other than "4": the board on the group's questions
    QuestionScreen, // category "4": the group's first question
};

class GroupSelection
{
public:
    GroupSelection(QSqlDatabase db, int rows, int cols);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    int tileCount() const { return int(m_tiles.size()); }

    // Each activation: reads the round's disappear mode and its groups and
    // gives them to the tiles row by row; tiles after the last group keep
    // what they had.
    void activate(const QString &roundName);

    const QList<GroupTile> &tiles() const { return m_tiles; }
    const GroupTile &tile(int index) const { return m_tiles.at(index); }
    bool disappears() const { return m_disappears; }
    const QStringList &groups() const { return m_groups; }

    // A click on a tile: GroupFilter := its caption, PickedNumber := "1";
    // in "消失" mode the tile is cleared and hidden until the next
    // activation. Nothing opens for a tile without a group.
    GroupPickTarget pick(int index, stred &round);

private:
    QSqlDatabase m_db;
    int m_rows;
    int m_cols;
    bool m_disappears = false;
    QStringList m_groups;
    QList<GroupTile> m_tiles;
};

} // namespace qs
