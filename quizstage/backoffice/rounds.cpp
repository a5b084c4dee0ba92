/*
 * Validates round records and keeps table sttx in step with the rows that refer to a round by
 * name. Writes trim the record and check it with roundRecordProblem; lookups go through round,
 * which compares trimmed names without regard to case and takes the first match in txno order.
 * modify, remove and reset run inside a ScoreTransaction and return before commit on any failed
 * step; remove and reset then pass the score rows to a ScoreBook built from the admin row's score
 * settings.
 */
#include "rounds.h"

#include "sqlstep.h"

#include "databasebackup.h"
#include "scoring/scorebook.h"
#include "scoring/scoretransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {

using backoffice::refuse;
using backoffice::run;

bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

RoundRecord trimmed(const RoundRecord &r)
{
    RoundRecord t = r;
    t.number = r.number.trimmed();
    t.name = r.name.trimmed();
    t.time = r.time.trimmed();
    t.points = r.points.trimmed();
    t.hide = r.hide.trimmed();
    t.ppt = r.ppt.trimmed();
    t.ratio = r.ratio.trimmed();
    return t;
}

// Counts rows of `sql` (one bound value); -1 on error.
int count(QSqlDatabase db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(db);
    // A statement that runs but yields no row also gives -1.
    if (!run(db, sql, values, error, &q) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace

bool roundTimeValid(const QString &time)
{
    // Exactly five characters with the colon third: "01:30" passes, while "1:30" fails on length
    // before any digit is read; "60:00" and "00:60" fail the 0-59 limits.
    if (time.size() != 5 || time.at(2) != QLatin1Char(':'))
        return false;
    const QString minutes = time.left(2);
    const QString seconds = time.mid(3, 2);
    return allDigits(minutes) && allDigits(seconds) && minutes.toInt() <= 59 && seconds.toInt() < 60;
}

bool roundRatioCharAllowed(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'); }

bool roundRatioValid(const QString &ratio)
{
    // More than one point is refused; with the single point removed the rest must be nonempty
    // digits, so "1.5", ".5" and "5." pass but "." fails.
    if (ratio.count(QLatin1Char('.')) > 1)
        return false;
    QString digits = ratio;
    digits.remove(QLatin1Char('.'));
    return allDigits(digits);
}

QString roundRecordProblem(const RoundRecord &record)
{
    const RoundRecord r = trimmed(record);
    // The first failure wins, in this order: a bad time is reported before a non-digit number.
    // Points must be whole digits, and a category outside 0-8 reuses the digits-only message.
    if (!roundTimeValid(r.time))
        return roundmessages::kTimeInvalid;
    if (!allDigits(r.number) || !allDigits(r.points))
        return roundmessages::kDigitsOnly;
    if (!roundRatioValid(r.ratio))
        return roundmessages::kRatioFormat;
    if (r.name.isEmpty())
        return roundmessages::kNameEmpty;
    if (r.category < 0 || r.category > 8)
        return roundmessages::kDigitsOnly;
    return {};
}

RoundStore::RoundStore(QSqlDatabase db)
    : m_db(std::move(db))
{
}

QList<RoundRecord> RoundStore::rounds(QString *error) const
{
    QSqlQuery q(m_db);
    QList<RoundRecord> list;
    if (!run(m_db, QStringLiteral("SELECT txno, sttx, dtsj, fz, lb, xs, ppt, jfb FROM sttx ORDER BY txno, rowid"), {}, error, &q))
        return list;
    while (q.next()) {
        RoundRecord r;
        r.number = q.value(0).toString();
        r.name = q.value(1).toString();
        r.time = q.value(2).toString();
        // fz and jfb are read as doubles and rewritten by QString::number, so a stored 10.0 shows
        // as "10" and passes the digit check when written back.
        r.points = QString::number(q.value(3).toDouble());
        r.category = q.value(4).toInt();
        r.hide = q.value(5).toString();
        r.ppt = q.value(6).toString();
        r.ratio = QString::number(q.value(7).toDouble());
        list.append(r);
    }
    return list;
}

std::optional<RoundRecord> RoundStore::round(const QString &name, QString *error) const
{
    // rounds is read again on each call; a failed read yields no rounds and so nullopt, with the
    // text in `error`.
    for (const RoundRecord &r : rounds(error))
        if (r.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}

int RoundStore::contentCount(const QString &name, QString *error) const
{
    const std::optional<RoundRecord> r = round(name, error);
    if (!r)
        return 0;
    // Categories 6 and 7 count items in PF_XM or TP_XM by column TX; every other category counts
    // questions by column tx. A missing round counts 0, a failed count -1.
    const QString table = r->category == 6 ? QStringLiteral("PF_XM")
        : r->category == 7                 ? QStringLiteral("TP_XM")
                                           : QStringLiteral("question");
    const QString column = r->category == 6 || r->category == 7 ? QStringLiteral("TX") : QStringLiteral("tx");
    return count(m_db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {r->name}, error);
}

bool RoundStore::add(const RoundRecord &record, QString *message, QString *error) const
{
    const RoundRecord r = trimmed(record);
    if (const QString problem = roundRecordProblem(r); !problem.isEmpty())
        return refuse(message, problem);
    // The name check ignores case, so adding "abc" beside "ABC" is refused.
    if (round(r.name, error))
        return refuse(message, roundmessages::kNameTaken);
    if (!run(m_db,
             QStringLiteral("INSERT INTO sttx (txno, sttx, dtsj, fz, lb, ppt, RD, xs, jfb) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?)"),
             {r.number.toLongLong(), r.name, r.time, r.points.toDouble(), r.category, r.ppt, r.hide, r.ratio.toDouble()}, error))
        return refuse(message, roundmessages::kAddFailed);
    return true;
}

bool RoundStore::modify(const QString &name, const RoundRecord &record, QString *message, QString *error) const
{
    const RoundRecord r = trimmed(record);
    const std::optional<RoundRecord> old = round(name, error);
    if (!old)
        return refuse(message, roundmessages::kNoSuchRound);
    RoundRecord checked = r;
    // The stored number replaces the typed one before checking, so the number field cannot refuse
    // a modify; the UPDATE never writes txno.
    checked.number = old->number; // the number is not edited
    if (const QString problem = roundRecordProblem(checked); !problem.isEmpty())
        return refuse(message, problem);
    // A change of case alone is not a rename here, which keeps the taken check from finding the
    // round itself.
    const bool renamed = r.name.compare(old->name, Qt::CaseInsensitive) != 0;
    if (renamed && round(r.name, error))
        return refuse(message, roundmessages::kNameTaken);

    ScoreTransaction tx(m_db);
    if (!tx.isOpen()) {
        if (error)
            *error = tx.error();
        return refuse(message, roundmessages::kModifyFailed);
    }
    QSqlQuery find(m_db);
    // Found by the exact stored spelling; with several rows of that name only the first in txno
    // order is rewritten.
    if (!run(m_db, QStringLiteral("SELECT rowid FROM sttx WHERE sttx = ? ORDER BY txno, rowid LIMIT 1"), {old->name}, error,
             &find)
        || !find.next())
        return refuse(message, roundmessages::kModifyFailed);
    const qint64 rowid = find.value(0).toLongLong();
    // Ends the read before the same table is written.
    find.finish();
    if (!run(m_db,
             QStringLiteral("UPDATE sttx SET sttx = ?, dtsj = ?, fz = ?, lb = ?, ppt = ?, RD = '', xs = ?, jfb = ? "
                            "WHERE rowid = ?"),
             {r.name, r.time, r.points.toDouble(), r.category, r.ppt, r.hide, r.ratio.toDouble(), rowid}, error))
        return refuse(message, roundmessages::kModifyFailed);
    // A name differing only in the case of Latin letters is the same round
    // for every lookup; the rows still take the new spelling.
    if (r.name != old->name) {
        // References move only when no row keeps the old spelling; while a duplicate round still
        // bears it, questions, items and score rows stay with that one. A case-only change counts
        // here, so renaming "abc" to "ABC" carries every reference to the new spelling.
        const int others = count(m_db, QStringLiteral("SELECT COUNT(*) FROM sttx WHERE sttx = ?"), {old->name}, error);
        if (others < 0)
            return refuse(message, roundmessages::kModifyFailed);
        if (others == 0) {
            const QList<QPair<QString, QString>> refs = {
                {QStringLiteral("question"), QStringLiteral("tx")},  {QStringLiteral("PF_XM"), QStringLiteral("TX")},
                {QStringLiteral("TP_XM"), QStringLiteral("TX")},     {QStringLiteral("XS_BSXM"), QStringLiteral("bsxm")},
                {QStringLiteral("TP_BSXM"), QStringLiteral("bsxm")},
            };
            // Each of the five tables is rewritten by exact match on the old name; the first
            // failure returns before commit.
            for (const auto &[table, column] : refs)
                if (!run(m_db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column), {r.name, old->name},
                         error))
                    return refuse(message, roundmessages::kModifyFailed);
        }
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return refuse(message, roundmessages::kModifyFailed);
    }
    return true;
}

bool RoundStore::remove(const QString &name, QString *message, QString *error) const
{
    const std::optional<RoundRecord> r = round(name, error);
    if (!r)
        return refuse(message, roundmessages::kNoRecord);
    const int content = contentCount(r->name, error);
    // Any question or item refuses the delete with kHasContent; a failed count (-1) reports
    // kNoRecord instead.
    if (content != 0)
        return refuse(message, content < 0 ? roundmessages::kNoRecord : roundmessages::kHasContent);

    ScoreTransaction tx(m_db);
    if (!tx.isOpen()) {
        if (error)
            *error = tx.error();
        // From here on a failure returns false without setting `message`; only `error` may carry
        // the cause.
        return false;
    }
    // Deletes every sttx row bearing the name, duplicates included.
    if (!run(m_db, QStringLiteral("DELETE FROM sttx WHERE sttx = ?"), {r->name}, error))
        return false;
    // One round fewer moves every final-score row and, for averaged
    // totals, every total: the score book rewrites all contestants.
    const std::optional<ScoreSettings> settings = ScoreSettings::fromAdminRow(m_db, error);
    // Settings that cannot be read fall back to ScoreSettings' defaults instead of stopping the
    // delete.
    ScoreBook book(m_db, settings.value_or(ScoreSettings()));
    if (!book.RemoveRoundRows(r->name, QStringLiteral("删除环节"))) {
        if (error)
            *error = book.lastError();
        return false;
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}

bool RoundStore::reset(QString *message, QString *error) const
{
    // An empty path from backupDatabase counts as a failed backup, and nothing is changed then.
    if (backupDatabase(m_db, error).isEmpty())
        return refuse(message, QStringLiteral("备份数据库失败！"));
    ScoreTransaction tx(m_db);
    if (!tx.isOpen()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Questions are unselected and the sheet cleared in the same transaction.
    if (!run(m_db, QStringLiteral("UPDATE question SET haveselect = 0"), {}, error))
        return false;
    const std::optional<ScoreSettings> settings = ScoreSettings::fromAdminRow(m_db, error);
    ScoreBook book(m_db, settings.value_or(ScoreSettings()));
    if (!book.ClearSheet(QStringLiteral("复位"))) {
        if (error)
            *error = book.lastError();
        return false;
    }
    if (!tx.commit()) {
        if (error)
            *error = tx.error();
        return false;
    }
    return true;
}

} // namespace qs
