/*
 * Reads and writes the items of one round in PF_XM or TP_XM, the table fixed once by the store's
 * kind, with every value bound through exec. add and modify first pass the item through check, so
 * a refused item never reaches the database. Only the voting kind reads and writes the vote type,
 * options, scoring and range columns.
 */
#include "rounditems.h"

#include "core/commatext.h"
#include "core/sqltext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

// An empty string fails, so a blank number field is refused rather than stored as 0; only ASCII
// 0-9 pass, not a sign, space or full-width digit.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Only exec's outcome decides the result; on failure the database's text goes to `error` when one
// is given.
bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error)
{
    q.prepare(sql);
    bindValues(q, values);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

bool refuse(QString *message, const QString &text)
{
    if (message)
        *message = text;
    return false;
}

// The table name is spliced into the SQL text, so it only ever comes from this fixed pair.
QString table(ItemKind kind) { return kind == ItemKind::Scoring ? QStringLiteral("PF_XM") : QStringLiteral("TP_XM"); }

} // namespace

// items reads this back by comparing the trimmed TP_LX column with 差额投票, so any other stored text
// reads as not multiple.
QString RoundItem::voteType() const { return multiple ? QStringLiteral("差额投票") : QStringLiteral("投票表决"); }

bool itemKindOfCategory(int category, ItemKind *kind)
{
    if (category != 6 && category != 7)
        return false;
    if (kind)
        *kind = category == 6 ? ItemKind::Scoring : ItemKind::Voting;
    return true;
}

RoundItemStore::RoundItemStore(QSqlDatabase db, ItemKind kind)
    : m_db(std::move(db))
    , m_kind(kind)
{
}

QList<RoundItem> RoundItemStore::items(const QString &round, QString *error) const
{
    QList<RoundItem> list;
    QSqlQuery q(m_db);
    const QString columns = m_kind == ItemKind::Scoring ? QStringLiteral("rowid, TX, BH, PFDX, RICH_MEMO")
                                                        : QStringLiteral("rowid, TX, BH, PFDX, RICH_MEMO, TP_LX, TP_SZ, "
                                                                         "JF_FS, MAX_S, XXS");
    // Ordering by BH, then rowid, keeps items with equal numbers in insertion order. A failed
    // query returns the empty list, with the text in `error`.
    if (!exec(q, QStringLiteral("SELECT %1 FROM %2 WHERE TX = ? ORDER BY BH, rowid").arg(columns, table(m_kind)), {round}, error))
        return list;
    while (q.next()) {
        RoundItem item;
        item.rowid = q.value(0).toLongLong();
        item.round = q.value(1).toString();
        item.number = q.value(2).toString();
        item.target = q.value(3).toString();
        const QVariant memo = q.value(4);
        // A blob column is taken as bytes unchanged; text is re-encoded as UTF-8.
        item.document = memo.typeId() == QMetaType::QByteArray ? memo.toByteArray() : memo.toString().toUtf8();
        if (m_kind == ItemKind::Voting) {
            item.multiple = q.value(5).toString().trimmed() == QStringLiteral("差额投票");
            item.options = splitCommaText(q.value(6).toString());
            item.scoring = q.value(7).toString();
            item.rangeLow = q.value(8).toString();
            item.rangeHigh = q.value(9).toString();
        }
        list.append(item);
    }
    return list;
}

QString RoundItemStore::proposedNumber(const QList<RoundItem> &list)
{
    // Example: a last item numbered 7 proposes 8; a last number that is not digits parses as 0 and
    // proposes 1.
    return list.isEmpty() ? QStringLiteral("1") : QString::number(list.constLast().number.toLongLong() + 1);
}

QStringList RoundItemStore::groupNumbers(QString *error) const
{
    QStringList numbers;
    QSqlQuery q(m_db);
    if (!exec(q, QStringLiteral("SELECT groupno FROM groupname ORDER BY groupno, rowid"), {}, error))
        return numbers;
    while (q.next())
        numbers << q.value(0).toString();
    return numbers;
}

QString RoundItemStore::check(const RoundItem &item) const
{
    if (!allDigits(item.number.trimmed()))
        return itemmessages::kDigitsOnly;
    if (m_kind == ItemKind::Voting) {
        const QString low = item.rangeLow.trimmed();
        const QString high = item.rangeHigh.trimmed();
        // Both ends must be digits, the low end at least 1 and not above the high one: 1 to 4
        // passes, 0 to 4 and 5 to 4 are refused.
        if (!allDigits(low) || !allDigits(high) || low.toInt() < 1 || low.toInt() > high.toInt())
            return itemmessages::kRangeInvalid;
    }
    return {};
}

bool RoundItemStore::add(const RoundItem &item, QString *message, QString *error) const
{
    if (const QString problem = check(item); !problem.isEmpty())
        return refuse(message, problem);
    QSqlQuery q(m_db);
    // A new voting item stores 总分 in JF_FS whatever item.scoring holds; modify writes item.scoring
    // instead and falls back to 总分 only when it is empty.
    const bool done = m_kind == ItemKind::Scoring
        ? exec(q, QStringLiteral("INSERT INTO PF_XM (BH, TX, PFDX, RICH_MEMO) VALUES (?, ?, ?, ?)"),
               {item.number.trimmed().toLongLong(), item.round, item.target.trimmed(), item.document}, error)
        : exec(q,
               QStringLiteral("INSERT INTO TP_XM (BH, TX, PFDX, TP_LX, TP_SZ, JF_FS, MAX_S, XXS, RICH_MEMO) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {item.number.trimmed().toLongLong(), item.round, item.target.trimmed(), item.voteType(),
                joinCommaText(item.options), QStringLiteral("总分"), item.rangeLow.trimmed().toInt(),
                item.rangeHigh.trimmed().toInt(), item.document},
               error);
    return done || refuse(message, itemmessages::kAddFailed);
}

bool RoundItemStore::modify(const RoundItem &item, QString *message, QString *error) const
{
    if (const QString problem = check(item); !problem.isEmpty())
        return refuse(message, problem);
    QSqlQuery q(m_db);
    const bool done = m_kind == ItemKind::Scoring
        ? exec(q, QStringLiteral("UPDATE PF_XM SET BH = ?, TX = ?, PFDX = ?, RICH_MEMO = ? WHERE rowid = ?"),
               {item.number.trimmed().toLongLong(), item.round, item.target.trimmed(), item.document, item.rowid}, error)
        : exec(q,
               QStringLiteral("UPDATE TP_XM SET BH = ?, TX = ?, PFDX = ?, TP_LX = ?, TP_SZ = ?, JF_FS = ?, MAX_S = ?, "
                              "XXS = ?, RICH_MEMO = ? WHERE rowid = ?"),
               {item.number.trimmed().toLongLong(), item.round, item.target.trimmed(), item.voteType(),
                joinCommaText(item.options), item.scoring.isEmpty() ? QStringLiteral("总分") : item.scoring,
                item.rangeLow.trimmed().toInt(), item.rangeHigh.trimmed().toInt(), item.document, item.rowid},
               error);
    // Exactly one row must change, so a rowid that matches no row, such as 0 for an item never
    // added, is refused as a failed modify.
    if (!done || q.numRowsAffected() != 1)
        return refuse(message, itemmessages::kModifyFailed);
    return true;
}

bool RoundItemStore::remove(qint64 rowid, QString *error) const
{
    QSqlQuery q(m_db);
    // Returns true even when no row has that rowid, since only the statement's outcome is checked.
    return exec(q, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table(m_kind)), {rowid}, error);
}

int RoundItemStore::clear(const QString &round, QString *error) const
{
    QSqlQuery q(m_db);
    if (!exec(q, QStringLiteral("DELETE FROM %1 WHERE TX = ?").arg(table(m_kind)), {round}, error))
        return -1;
    return q.numRowsAffected();
}

} // namespace qs
