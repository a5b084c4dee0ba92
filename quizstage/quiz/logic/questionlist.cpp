/*
 * Builds the question screen's list from one of five query shapes, chosen from the title mode, the
 * random flag and the group filter. open() reads every matching row of the round into memory
 * through a QuestionRowReader. The cursor methods then move only over those cached rows.
 * markCurrentAsked writes haveselect to the database at once and also sets the flag in the cached
 * row. The random forms leave out that row only when the list is opened again.
 */
#include "questionlist.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
// The filter is trimmed before this comparison, so " 1000 " also means no group.
const QString kNoGroup = QStringLiteral("1000");

// The group filter is a question group number; a text that is not a number
// is compared as text (and matches nothing numeric).
QVariant groupValue(const QString &groupFilter)
{
    bool ok = false;
    // Example: " 3 " binds the integer 3, while "A" binds the text "A", which a numeric xz value
    // will not equal.
    const int n = groupFilter.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant(groupFilter.trimmed());
}
} // namespace

QuestionListForm questionListForm(const QString &titleMode, bool randomOrder, const QString &groupFilter)
{
    // The title mode is checked first, so ("9999", true, "2") gives TitlePage and the random flag
    // and group filter are ignored.
    if (titleMode == QLatin1String("9999"))
        return QuestionListForm::TitlePage;
    // Example: ("", true, "1000") gives Random, and ("", false, "2") gives Group.
    const bool grouped = groupFilter.trimmed() != kNoGroup;
    if (randomOrder)
        return grouped ? QuestionListForm::RandomGroup : QuestionListForm::Random;
    return grouped ? QuestionListForm::Group : QuestionListForm::All;
}

QuestionList::QuestionList(QSqlDatabase db)
    : m_db(std::move(db))
{
}

void QuestionList::clear()
{
    m_rows.clear();
    m_position = -1;
}

bool QuestionList::open(const QString &roundName, QuestionListForm form, const QString &groupFilter)
{
    // Clearing first means any early return below leaves count 0 and position -1 rather than the
    // previous rows.
    clear();
    // The title page (stno 9999) is only ever shown as the title page.
    QString sql
        = QStringLiteral("SELECT a.sttx, a.dtsj, a.fz, a.lb, a.ppt, b.* FROM sttx a INNER JOIN question b ON a.sttx = b.tx "
                         "WHERE a.sttx = ? ");
    // Every form except TitlePage leaves out stno 9999. Only the two random forms also skip asked
    // questions (haveselect = 0). The ordered forms use b.id as a tiebreak for rows that share a
    // stno.
    switch (form) {
    case QuestionListForm::TitlePage:
        sql += QStringLiteral("AND b.stno = 9999");
        break;
    case QuestionListForm::RandomGroup:
        sql += QStringLiteral("AND b.xz = ? AND b.haveselect = 0 AND b.stno <> 9999 ORDER BY random()");
        break;
    case QuestionListForm::Random:
        sql += QStringLiteral("AND b.haveselect = 0 AND b.stno <> 9999 ORDER BY random()");
        break;
    case QuestionListForm::Group:
        sql += QStringLiteral("AND b.xz = ? AND b.stno <> 9999 ORDER BY b.stno, b.id");
        break;
    case QuestionListForm::All:
        sql += QStringLiteral("AND b.stno <> 9999 ORDER BY b.stno, b.id");
        break;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        m_lastError = q.lastError().text();
        return false;
    }
    // Binding follows the placeholder order: the round name first, then the group value only for
    // the two forms whose SQL has b.xz = ?.
    q.addBindValue(roundName);
    if (form == QuestionListForm::RandomGroup || form == QuestionListForm::Group)
        q.addBindValue(groupValue(groupFilter));
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    // Column positions are resolved once from the result's record and reused for every row.
    const QuestionRowReader reader(q.record());
    while (q.next())
        m_rows.append(reader.read(q));
    // An empty result still returns true, with the cursor at -1.
    m_position = m_rows.isEmpty() ? -1 : 0;
    m_lastError.clear();
    return true;
}

const QuestionRow *QuestionList::current() const
{
    // This covers both the unopened state (-1) and a position past the end.
    if (m_position < 0 || m_position >= m_rows.size())
        return nullptr;
    return &m_rows[m_position];
}

const QuestionRow *QuestionList::following() const
{
    if (m_position < 0 || m_position + 1 >= m_rows.size())
        return nullptr;
    return &m_rows[m_position + 1];
}

bool QuestionList::next()
{
    // Example: with 3 rows at position 2, next() returns false and the cursor stays at 2.
    if (m_position < 0 || m_position + 1 >= m_rows.size())
        return false;
    ++m_position;
    return true;
}

bool QuestionList::prior()
{
    // Both 0 and -1 refuse, so prior() never moves a non-empty list to -1.
    if (m_position <= 0)
        return false;
    --m_position;
    return true;
}

void QuestionList::first() { m_position = m_rows.isEmpty() ? -1 : 0; }

bool QuestionList::moveToNumber(int number)
{
    // The scan is linear, and when numbers repeat the first match in list order wins.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].number == number) {
            m_position = i;
            return true;
        }
    }
    return false;
}

bool QuestionList::markCurrentAsked()
{
    // Without a current row nothing is written, and lastError is left as it was.
    if (m_position < 0 || m_position >= m_rows.size())
        return false;
    QSqlQuery q(m_db);
    // The row is matched by id rather than stno, so only this one question changes even when
    // several share a number.
    q.prepare(QStringLiteral("UPDATE question SET haveselect = 1 WHERE id = ?"));
    q.addBindValue(m_rows[m_position].id);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    // The cached flag is set only after the write succeeds.
    m_rows[m_position].asked = true;
    return true;
}

} // namespace qs
