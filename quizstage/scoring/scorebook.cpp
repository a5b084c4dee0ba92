#include "scorebook.h"

#include "scoretransaction.h"

#include "core/datamodule.h"
#include "core/numbers.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace qs {

namespace {

const QString kFinalScoreItem = QStringLiteral("最后得分");

QString columnOf(bool adjustment)
{
    return adjustment ? QStringLiteral("JJF") : QStringLiteral("FS");
}

QString queryError(const QSqlQuery &q)
{
    return q.lastError().text();
}

// Prepares `sql`, binds `values` in order and executes it.
bool execBound(QSqlQuery &q, const QString &sql, const QList<QVariant> &values)
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

// A group without a groupname row gets an empty name on its rows, not NULL.
QString nameOrEmpty(const QString &name)
{
    return name.isNull() ? QStringLiteral("") : name;
}

void setOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

QString journalTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

QString finalScoreItemName()
{
    return kFinalScoreItem;
}

QString ScoreSettings::formatForDecimals(int decimals)
{
    return QStringLiteral("0.") + QString(qMax(0, decimals), QLatin1Char('0'));
}

std::optional<ScoreSettings> ScoreSettings::fromAdminRow(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT JF_FS, XG FROM admin WHERE id = 1"))) {
        if (error)
            *error = queryError(q);
        return std::nullopt;
    }
    ScoreSettings s;
    if (q.next()) {
        s.scoringMode = q.value(0).toInt();
        s.scoreFormat = formatForDecimals(q.value(1).toInt());
    }
    return s;
}

ScoreSettings ScoreSettings::fromDataModule(const TDM &dm)
{
    ScoreSettings s;
    s.scoringMode = dm.ScoringMode;
    s.scoreFormat = dm.ScoreFormat;
    return s;
}

ScoreBook::ScoreBook(QSqlDatabase db, ScoreSettings settings)
    : m_db(db)
    , m_settings(std::move(settings))
{
}

QString ScoreBook::formatScore(double value) const
{
    return qs::formatScore(value, decimalsOfFormat(m_settings.scoreFormat));
}

bool ScoreBook::fail(const QString &message) const
{
    m_lastError = message;
    return false;
}

std::optional<int> ScoreBook::roundCount() const
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sttx")) || !q.next()) {
        fail(queryError(q));
        return std::nullopt;
    }
    return q.value(0).toInt();
}

double ScoreBook::CalcGroupTotal(int groupNo, bool averaged, bool *ok) const
{
    m_lastError.clear();
    setOk(ok, false);
    const std::optional<int> rounds = roundCount();
    if (!rounds)
        return 0;

    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("SELECT TOTAL(FS), TOTAL(JJF) FROM XS_BSXM "
                                  "WHERE bh1 = ? AND (bsxm IS NULL OR bsxm <> ? COLLATE NOCASE)"),
                   {groupNo, kFinalScoreItem})
        || !q.next()) {
        fail(queryError(q));
        return 0;
    }
    const double scores = q.value(0).toDouble();
    const double adjustments = q.value(1).toDouble();

    double total = 0;
    if (averaged) {
        // Without rounds there is nothing to average over.
        total = *rounds > 0 ? (scores + adjustments) / *rounds : 0.0;
    } else {
        QSqlQuery b(m_db);
        if (!execBound(b, QStringLiteral("SELECT jbscore FROM groupname WHERE groupno = ? ORDER BY rowid LIMIT 1"), {groupNo})) {
            fail(queryError(b));
            return 0;
        }
        const double base = b.next() ? b.value(0).toDouble() : 0.0;
        total = scores + adjustments + base;
    }
    setOk(ok, true);
    return total;
}

bool ScoreBook::AddRoundScore(int groupNo, const QString &round, int category, bool averaged, bool subtract, double amount,
                              const QString &cause)
{
    return addToRound(Field::Score, groupNo, round, category, averaged, subtract, amount,
                      cause.isEmpty() ? QStringLiteral("AddRoundScore") : cause);
}

bool ScoreBook::AddAdjustment(int groupNo, const QString &round, int category, bool averaged, bool subtract, double amount,
                              const QString &cause)
{
    return addToRound(Field::Adjustment, groupNo, round, category, averaged, subtract, amount,
                      cause.isEmpty() ? QStringLiteral("AddAdjustment") : cause);
}

bool ScoreBook::addToRound(Field field, int groupNo, const QString &round, int category, bool averaged, bool subtract,
                           double amount, const QString &cause)
{
    m_lastError.clear();
    if (!std::isfinite(amount))
        return fail(QStringLiteral("the amount is not a number"));
    // Points booked on a round of that name would be overwritten by the
    // total at once and never counted.
    if (round == kFinalScoreItem)
        return fail(QStringLiteral("\"%1\" is the final-score row, not a round").arg(kFinalScoreItem));

    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error());
    const double change = subtract ? -amount : amount;
    if (!writeRoundRow(field, groupNo, round, category, change))
        return false;
    if (!refreshTotals(groupNo, averaged, category))
        return false;
    if (!AppendJournal(groupNo, round, category, columnOf(field == Field::Adjustment), change, cause))
        return false;
    if (!tx.commit())
        return fail(tx.error());
    return true;
}

bool ScoreBook::writeRoundRow(Field field, int groupNo, const QString &round, int category, double change)
{
    const QString column = columnOf(field == Field::Adjustment);
    QSqlQuery q(m_db);
    // Only the first matching row: a duplicate left by a hand edit must not
    // receive the points twice.
    if (!execBound(q,
                   QStringLiteral("UPDATE XS_BSXM SET %1 = COALESCE(%1, 0) + ? WHERE rowid = "
                                  "(SELECT rowid FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE AND lb = ? "
                                  "ORDER BY rowid LIMIT 1)")
                       .arg(column),
                   {change, groupNo, round, category}))
        return fail(queryError(q));
    if (q.numRowsAffected() > 0)
        return true;

    bool ok = false;
    const QString name = nameOrEmpty(GetGroupName(groupNo, &ok));
    if (!ok)
        return false;
    // NULL when the round is not found.
    const QVariant roundNo = roundNoOfKind(round, category, &ok);
    if (!ok)
        return false;
    QSqlQuery ins(m_db);
    if (!execBound(ins,
                   QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, lb, %1) VALUES (?, ?, ?, ?, ?, ?)").arg(column),
                   {groupNo, name, roundNo, round, category, change}))
        return fail(queryError(ins));
    return true;
}

bool ScoreBook::RefreshGroupTotal(int groupNo, bool averaged, std::optional<int> finalRowCategory)
{
    m_lastError.clear();
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error());
    if (!refreshTotals(groupNo, averaged, finalRowCategory))
        return false;
    if (!tx.commit())
        return fail(tx.error());
    return true;
}

bool ScoreBook::refreshTotals(int groupNo, bool averaged, std::optional<int> finalRowCategory)
{
    bool ok = false;
    const double total = CalcGroupTotal(groupNo, averaged, &ok);
    if (!ok)
        return false;
    const std::optional<int> rounds = roundCount();
    if (!rounds)
        return false;

    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("UPDATE XS_BSXM SET bh2 = ?, FS = ? WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE"),
                   {*rounds + 1, total, groupNo, kFinalScoreItem}))
        return fail(queryError(q));
    if (q.numRowsAffected() == 0) {
        const QString name = nameOrEmpty(GetGroupName(groupNo, &ok));
        if (!ok)
            return false;
        QSqlQuery ins(m_db);
        if (!execBound(ins, QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, lb, FS) VALUES (?, ?, ?, ?, ?, ?)"),
                       {groupNo, name, *rounds + 1, kFinalScoreItem,
                        finalRowCategory ? QVariant(*finalRowCategory) : QVariant(), total}))
            return fail(queryError(ins));
    }

    // A group without a groupname row keeps its sheet but has no total to
    // write.
    QSqlQuery g(m_db);
    if (!execBound(g, QStringLiteral("UPDATE groupname SET FenShu = ? WHERE groupno = ?"), {total, groupNo}))
        return fail(queryError(g));
    return true;
}

bool ScoreBook::AppendJournal(int groupNo, const QString &round, std::optional<int> category, const QString &field,
                              double amount, const QString &cause)
{
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("INSERT INTO qs_score_journal (at, groupno, \"round\", category, field, amount, cause) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {journalTime(), groupNo, round, category ? QVariant(*category) : QVariant(), field, amount, cause}))
        return fail(queryError(q));
    return true;
}

QList<ScoreJournalEntry> ScoreBook::ReadJournal(bool *ok) const
{
    m_lastError.clear();
    setOk(ok, false);
    QList<ScoreJournalEntry> out;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT id, at, groupno, \"round\", category, field, amount, cause "
                               "FROM qs_score_journal ORDER BY id"))) {
        fail(queryError(q));
        return out;
    }
    while (q.next()) {
        ScoreJournalEntry e;
        e.id = q.value(0).toLongLong();
        e.at = q.value(1).toString();
        e.groupNo = q.value(2).toInt();
        e.round = q.value(3).toString();
        if (!q.value(4).isNull())
            e.category = q.value(4).toInt();
        e.field = q.value(5).toString();
        e.amount = q.value(6).toDouble();
        e.cause = q.value(7).toString();
        out << e;
    }
    setOk(ok, true);
    return out;
}

QVariant ScoreBook::lookupValue(const QString &sql, const QList<QVariant> &values, bool *ok) const
{
    m_lastError.clear();
    QSqlQuery q(m_db);
    if (!execBound(q, sql, values)) {
        fail(queryError(q));
        setOk(ok, false);
        return QVariant();
    }
    setOk(ok, true);
    return q.next() ? q.value(0) : QVariant();
}

double ScoreBook::GetRoundRatio(const QString &round, bool *ok) const
{
    return lookupValue(QStringLiteral("SELECT jfb FROM sttx WHERE sttx = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"), {round}, ok)
        .toDouble();
}

double ScoreBook::GetGroupScore(int groupNo, bool *ok) const
{
    return lookupValue(QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = ? ORDER BY rowid LIMIT 1"), {groupNo}, ok)
        .toDouble();
}

QString ScoreBook::GetGroupName(int groupNo, bool *ok) const
{
    return lookupValue(QStringLiteral("SELECT groupname FROM groupname WHERE groupno = ? ORDER BY rowid LIMIT 1"), {groupNo}, ok)
        .toString();
}

QString ScoreBook::GetRoundKind(const QString &round, bool *ok) const
{
    return lookupValue(QStringLiteral("SELECT lb FROM sttx WHERE sttx = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"), {round}, ok)
        .toString();
}

QString ScoreBook::GetRoundNo(const QString &round, bool *ok) const
{
    return lookupValue(QStringLiteral("SELECT txno FROM sttx WHERE sttx = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"), {round}, ok)
        .toString();
}

QString ScoreBook::GetRoundNoOfKind(const QString &round, int category, bool *ok) const
{
    return roundNoOfKind(round, category, ok).toString();
}

QVariant ScoreBook::roundNoOfKind(const QString &round, int category, bool *ok) const
{
    return lookupValue(QStringLiteral("SELECT txno FROM sttx WHERE sttx = ? COLLATE NOCASE AND lb = ? ORDER BY rowid LIMIT 1"),
                       {round, category}, ok);
}

} // namespace qs
