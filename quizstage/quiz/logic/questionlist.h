#pragma once
// The question screen's list: the questions of the current round joined with
// the round's row, in one of five forms, with a cursor. The rows are read
// once when the list opens; "随机" reopens it.
#include "questionrow.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace qs {

enum class QuestionListForm {
    TitlePage,   // the round's title page, stno 9999
    RandomGroup, // unasked questions of one question group, random order
    Random,      // unasked questions, random order
    Group,       // one question group, by number
    All,         // by number
};

// The form the question screen opens: TitleMode "9999" shows the title page;
// otherwise RandomOrder and the group filter ("1000" = none) decide.
QuestionListForm questionListForm(const QString &titleMode, bool randomOrder, const QString &groupFilter);

// The number of a round's title page; never shown as a question.
constexpr int kTitlePageNumber = 9999;

class QuestionList
{
public:
    explicit QuestionList(QSqlDatabase db);

    // Reads the list; false (and an empty list) when the query fails.
    bool open(const QString &roundName, QuestionListForm form, const QString &groupFilter);
    void clear();

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Cursor position, -1 when the list is empty.
    int position() const { return m_position; }
    const QuestionRow *current() const;
    // The row after the cursor, nullptr at the end.
    const QuestionRow *following() const;

    // Cursor moves; false (cursor unchanged) at the end or the start.
    bool next();
    bool prior();
    void first();
    // Moves to the row with that number; stays where it is when there is none.
    bool moveToNumber(int number);

    // haveselect := 1 for the current row, written at once.
    bool markCurrentAsked();

    QString lastError() const { return m_lastError; }

private:
    QSqlDatabase m_db;
    QList<QuestionRow> m_rows;
    int m_position = -1;
    QString m_lastError;
};

} // namespace qs
