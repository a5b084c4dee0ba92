/*
 * Keeps each group's per-round rows in XS_BSXM, its stored total in groupname.FenShu, and one line
 * per change in qs_score_journal. A write opens a ScoreTransaction, changes round rows, recomputes
 * the group's totals through refreshTotals() and appends journal entries. It then commits through
 * commitChange(), which passes the buffered journal lines to the log. Failures pass through fail()
 * or refuse(), which keep the message, a cause and any operator text for lastCauseText(). Most
 * methods call clearError() first, so the kept cause is the latest call's. Totals are either round
 * rows plus the group's base, or, in averaged mode, round rows divided by the number of rounds.
 */
#include "scorebook.h"

#include "scoretransaction.h"

#include "core/datamodule.h"
#include "core/logcategories.h"
#include "core/numbers.h"
#include "core/sqltext.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace qs {

namespace {

const QString kFinalScoreItem = QStringLiteral("最后得分");

// JJF holds adjustments and FS holds scores; the same names are stored in the journal's field
// column.
QString columnOf(bool adjustment) { return adjustment ? QStringLiteral("JJF") : QStringLiteral("FS"); }

QString queryError(const QSqlQuery &q) { return q.lastError().text(); }

// Prepares `sql`, binds `values` in order and executes it.
bool execBound(QSqlQuery &q, const QString &sql, const QList<QVariant> &values)
{
    // On failure the error stays on q, where failQuery() reads it.
    if (!q.prepare(sql))
        return false;
    bindValues(q, values);
    return q.exec();
}

void setOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

QString journalTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Re-expressing the time at its own offset makes the ISO string carry the local offset from
    // UTC instead of no zone at all.
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// Columns read back by journalEntryAt(), in its order.
const QString kJournalSelect
    = QStringLiteral("SELECT id, at, groupno, \"round\", category, field, amount, cause FROM qs_score_journal");

// The journal entry on the current row of a query that selects kJournalSelect's columns.
ScoreJournalEntry journalEntryAt(const QSqlQuery &q)
{
    ScoreJournalEntry e;
    e.id = q.value(0).toLongLong();
    e.at = q.value(1).toString();
    e.groupNo = q.value(2).toInt();
    e.round = q.value(3).toString();
    // A reset or removal entry has no category and keeps the optional unset; UndoCandidate()
    // refuses such entries.
    if (!q.value(4).isNull())
        e.category = q.value(4).toInt();
    e.field = q.value(5).toString();
    e.amount = q.value(6).toDouble();
    e.cause = q.value(7).toString();
    return e;
}

} // namespace

QString finalScoreItemName() { return kFinalScoreItem; }

QString ScoreSettings::formatForDecimals(int decimals)
{
    // Example: 2 gives "0.00"; 0 or a negative count gives "0.".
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
    // With no admin row with id 1, the defaults are returned as a success.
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

QString ScoreBook::formatScore(double value) const { return qs::formatScore(value, decimalsOfFormat(m_settings.scoreFormat)); }

void ScoreBook::clearError() const
{
    m_lastError.clear();
    m_lastCause = ScoreFailureCause::None;
    m_refusal.clear();
}

// Refused causes skip the warning here because refuse() logs its own with the operator text.
bool ScoreBook::fail(const QString &message, ScoreFailureCause cause) const
{
    m_lastError = message;
    m_lastCause = cause;
    // Cleared here and set again by refuse() after this call returns, so a plain failure never
    // shows stale operator text.
    m_refusal.clear();
    // Nothing of the change is written: its journal lines go too.
    m_unlogged.clear();
    if (cause != ScoreFailureCause::Refused)
        qCWarning(lcScoring, "score change refused: %s (%s)", qPrintable(message), qPrintable(scoreFailureCauseText(cause)));
    return false;
}

bool ScoreBook::commitChange(ScoreTransaction &tx)
{
    // A failed commit drops the buffered lines through fail(), so nothing that was not written
    // reaches the log.
    if (!tx.commit())
        return fail(tx.error(), tx.cause());
    // The show log gets the changes once they are written (inside a
    // caller's transaction: once handed to it).
    for (const QString &line : std::as_const(m_unlogged))
        qCInfo(lcScoring, "%s", qPrintable(line));
    m_unlogged.clear();
    return true;
}

bool ScoreBook::failQuery(const QSqlQuery &q) const { return fail(queryError(q), scoreFailureCauseOf(q.lastError())); }

bool ScoreBook::refuse(const QString &message, const QString &operatorText) const
{
    fail(message, ScoreFailureCause::Refused);
    m_refusal = operatorText;
    qCWarning(lcScoring, "score change refused: %s (%s)", qPrintable(message), qPrintable(operatorText));
    return false;
}

QString ScoreBook::lastCauseText() const
{
    // Operator wording wins only for refusals that supplied some; otherwise the generic text for
    // the cause is given.
    if (m_lastCause == ScoreFailureCause::Refused && !m_refusal.isEmpty())
        return m_refusal;
    return scoreFailureCauseText(m_lastCause);
}

std::optional<int> ScoreBook::roundCount() const
{
    QSqlQuery q(m_db);
    // A query that runs but yields no row also counts as a failure.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sttx")) || !q.next()) {
        failQuery(q);
        return std::nullopt;
    }
    return q.value(0).toInt();
}

double ScoreBook::CalcGroupTotal(int groupNo, bool *ok) const
{
    clearError();
    setOk(ok, false);
    const std::optional<int> rounds = roundCount();
    if (!rounds)
        return 0;

    QSqlQuery q(m_db);
    // Rows of the final-score item are left out whatever their case, while rows with a NULL round
    // name are counted. TOTAL gives 0.0 when no rows match.
    if (!execBound(q,
                   QStringLiteral("SELECT TOTAL(FS), TOTAL(JJF) FROM XS_BSXM "
                                  "WHERE bh1 = ? AND (bsxm IS NULL OR bsxm <> ? COLLATE NOCASE)"),
                   {groupNo, kFinalScoreItem})
        || !q.next()) {
        failQuery(q);
        return 0;
    }
    const double scores = q.value(0).toDouble();
    const double adjustments = q.value(1).toDouble();

    double total = 0;
    if (averagedTotals()) {
        // Without rounds there is nothing to average over.
        total = *rounds > 0 ? (scores + adjustments) / *rounds : 0.0;
    } else {
        QSqlQuery b(m_db);
        if (!execBound(b, QStringLiteral("SELECT jbscore FROM groupname WHERE groupno = ? ORDER BY rowid LIMIT 1"), {groupNo})) {
            failQuery(b);
            return 0;
        }
        // The first groupname row by rowid supplies the base; a group without one has base 0.
        // Example: 30 + 6 + base 5 gives 41.
        const double base = b.next() ? b.value(0).toDouble() : 0.0;
        total = scores + adjustments + base;
    }
    setOk(ok, true);
    return total;
}

bool ScoreBook::AddRoundScore(int groupNo, const QString &round, int category, bool subtract, double amount, const QString &cause)
{
    return addToRound(Field::Score, groupNo, round, category, subtract, amount,
                      cause.isEmpty() ? QStringLiteral("AddRoundScore") : cause);
}

bool ScoreBook::AddAdjustment(int groupNo, const QString &round, int category, bool subtract, double amount, const QString &cause)
{
    return addToRound(Field::Adjustment, groupNo, round, category, subtract, amount,
                      cause.isEmpty() ? QStringLiteral("AddAdjustment") : cause);
}

bool ScoreBook::addToRound(Field field, int groupNo, const QString &round, int category, bool subtract, double amount,
                           const QString &cause)
{
    clearError();
    // The amount is checked on its own here; writeRoundRow() checks the row's new value and
    // refreshTotals() the new total.
    if (!std::isfinite(amount))
        return fail(QStringLiteral("the amount is not a number"), ScoreFailureCause::OutOfRange);
    if (!withinScoreLimit(amount))
        return fail(QStringLiteral("the amount is beyond %1").arg(kScoreLimit), ScoreFailureCause::OutOfRange);
    // Points booked on a round of that name would be overwritten by the
    // total at once and never counted.
    if (round == kFinalScoreItem)
        return refuse(QStringLiteral("\"%1\" is the final-score row, not a round").arg(kFinalScoreItem),
                      QStringLiteral("「%1」不是环节").arg(kFinalScoreItem));

    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error(), tx.cause());
    // Rows, totals and journal are written in this order inside one transaction. Any step that
    // fails returns before commitChange(), leaving the transaction uncommitted.
    const double change = subtract ? -amount : amount;
    if (!writeRoundRow(field, groupNo, round, category, change))
        return false;
    if (!refreshTotals(groupNo, category))
        return false;
    if (!AppendJournal(groupNo, round, category, columnOf(field == Field::Adjustment), change, cause))
        return false;
    if (!commitChange(tx))
        return false;
    return true;
}

bool ScoreBook::ChangeRound(ScoreField field, int groupNo, const QString &round, int category, double change,
                            const QString &cause)
{
    // Splits a signed change into sign and magnitude: -15 becomes subtract with 15.
    return addToRound(field, groupNo, round, category, change < 0, std::fabs(change), cause);
}

bool ScoreBook::SetGroupTotal(int groupNo, const QString &round, int category, double total, const QString &cause, double *change)
{
    if (change)
        *change = 0;
    clearError();
    if (!withinScoreLimit(total))
        return fail(QStringLiteral("the total is beyond %1").arg(kScoreLimit), ScoreFailureCause::OutOfRange);
    bool ok = false;
    const double current = CalcGroupTotal(groupNo, &ok);
    if (!ok)
        return false;
    // Averaged mode divides the sheet by the round count, so the difference is multiplied back.
    // Example: current 12, target 15 over 3 rounds gives 9, and (36 + 9) / 3 = 15. In sum mode, 41
    // to 50 gives 9.
    double adjustment = total - current;
    if (averagedTotals()) {
        const std::optional<int> rounds = roundCount();
        if (!rounds)
            return false;
        // With no rounds the averaged total is always 0, so only a target equal to the current
        // total can pass.
        if (*rounds == 0 && total != current)
            return refuse(QStringLiteral("an averaged total without rounds stays 0"),
                          QStringLiteral("没有环节时平均成绩只能为0"));
        adjustment *= *rounds;
    }
    // No journal entry is written for a total that is already right.
    if (adjustment == 0)
        return true;
    if (!ChangeRound(ScoreField::Adjustment, groupNo, round, category, adjustment, cause))
        return false;
    if (change)
        *change = adjustment;
    return true;
}

// The journal field of resets and removals; UndoCandidate() treats such entries as barriers for
// the rows they wiped.
QString ScoreBook::resetField() { return QStringLiteral("SHEET"); }

bool ScoreBook::ResetScores(ScoreReset which, const QString &cause)
{
    clearError();
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error(), tx.cause());
    QSqlQuery groups(m_db);
    // Each group's change is its base minus its current total, read before anything is deleted.
    // Example: base 5 and total 41 journal -36. Missing values count as 0.
    if (!execBound(groups,
                   QStringLiteral("SELECT groupno, COALESCE(jbscore, 0) - COALESCE(FenShu, 0) FROM groupname "
                                  "WHERE groupno IS NOT NULL ORDER BY groupno, rowid"),
                   {}))
        return failQuery(groups);
    QList<QPair<int, double>> changes;
    while (groups.next())
        changes.append({groups.value(0).toInt(), groups.value(1).toDouble()});
    // Releases the read before the same connection deletes and updates.
    groups.finish();
    QSqlQuery q(m_db);
    const QString deleteRows = which == ScoreReset::WholeSheet
        ? QStringLiteral("DELETE FROM XS_BSXM")
        : QStringLiteral("DELETE FROM XS_BSXM WHERE bh1 IN (SELECT groupno FROM groupname)");
    if (!execBound(q, deleteRows, {}))
        return failQuery(q);
    // Every groupname row returns to its base, whichever rows were deleted.
    if (!execBound(q, QStringLiteral("UPDATE groupname SET FenShu = jbscore"), {}))
        return failQuery(q);
    for (const auto &[group, change] : changes)
        if (!AppendJournal(group, QString(), std::nullopt, resetField(), change, cause))
            return false;
    if (!commitChange(tx))
        return false;
    return true;
}

bool ScoreBook::RemoveGroupRows(int groupNo, const QString &cause)
{
    clearError();
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error(), tx.cause());
    bool ok = false;
    // Read inside the transaction and journalled as its negative; this method does not touch the
    // groupname row.
    const double score = GetGroupScore(groupNo, &ok);
    if (!ok)
        return false;
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("DELETE FROM XS_BSXM WHERE bh1 = ?"), {groupNo}))
        return failQuery(q);
    if (!AppendJournal(groupNo, QString(), std::nullopt, resetField(), -score, cause))
        return false;
    if (!commitChange(tx))
        return false;
    return true;
}

bool ScoreBook::RemoveRoundRows(const QString &round, const QString &cause)
{
    return wipeRows(QStringLiteral(" WHERE bsxm = ?"), {round}, round, cause);
}

bool ScoreBook::ClearSheet(const QString &cause) { return wipeRows(QString(), {}, QString(), cause); }

bool ScoreBook::wipeRows(const QString &where, const QList<QVariant> &values, const QString &round, const QString &cause)
{
    clearError();
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error(), tx.cause());
    // The groups with rows that go, then every contestant: their totals
    // (and final-score rows) all move with the number of rounds.
    QList<int> groups;
    QSqlQuery q(m_db);
    // A whole sheet wiped leaves nothing to rewrite for numbers without a
    // contestant.
    if (!where.isEmpty()) {
        // Rows with a NULL group number are deleted but not refreshed.
        if (!execBound(q, QStringLiteral("SELECT DISTINCT bh1 FROM XS_BSXM") + where, values))
            return failQuery(q);
        while (q.next())
            if (!q.value(0).isNull())
                groups.append(q.value(0).toInt());
    }
    if (!execBound(q, QStringLiteral("SELECT groupno FROM groupname WHERE groupno IS NOT NULL ORDER BY rowid"), {}))
        return failQuery(q);
    while (q.next())
        if (!groups.contains(q.value(0).toInt()))
            groups.append(q.value(0).toInt());
    QList<double> before;
    // Totals before the delete, in the same order as groups, so each journalled change is after
    // minus before.
    for (int group : std::as_const(groups)) {
        bool ok = false;
        before.append(GetGroupScore(group, &ok));
        if (!ok)
            return false;
    }
    q.finish();
    if (!execBound(q, QStringLiteral("DELETE FROM XS_BSXM") + where, values))
        return failQuery(q);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Recomputed with no final-row category, so a final-score row created here gets a NULL
        // category.
        if (!refreshTotals(groups[i], std::nullopt))
            return false;
        bool ok = false;
        const double change = GetGroupScore(groups[i], &ok) - before[i];
        if (!ok)
            return false;
        // A group whose total did not move gets no journal entry.
        if (change != 0 && !AppendJournal(groups[i], round, std::nullopt, resetField(), change, cause))
            return false;
    }
    if (!commitChange(tx))
        return false;
    return true;
}

bool ScoreBook::RenameGroupRows(int groupNo, const QString &name)
{
    clearError();
    QSqlQuery q(m_db);
    // Renames the sheet rows only, without a transaction or journal entry.
    if (!execBound(q, QStringLiteral("UPDATE XS_BSXM SET name = ? WHERE bh1 = ?"), {name, groupNo}))
        return failQuery(q);
    return true;
}

QString ScoreBook::undoCause(qint64 journalId) { return QStringLiteral("undo of %1").arg(journalId); }

std::optional<qint64> ScoreBook::undoneEntry(const QString &cause)
{
    // Inverse of undoCause(): "undo of 12" gives 12; any other cause gives nullopt.
    static const QRegularExpression pattern(QStringLiteral("^undo of (\\d+)$"));
    const QRegularExpressionMatch m = pattern.match(cause);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toLongLong();
}

std::optional<ScoreJournalEntry> ScoreBook::journalEntry(qint64 id) const
{
    QSqlQuery q(m_db);
    if (!execBound(q, kJournalSelect + QStringLiteral(" WHERE id = ?"), {id})) {
        failQuery(q);
        return std::nullopt;
    }
    if (!q.next()) {
        // A missing entry is a refusal with operator text, while a failed query keeps the database
        // cause.
        refuse(QStringLiteral("no journal entry %1").arg(id), QStringLiteral("没有第%1条记分记录").arg(id));
        return std::nullopt;
    }
    return journalEntryAt(q);
}

std::optional<ScoreJournalEntry> ScoreBook::UndoCandidate(std::optional<qint64> journalId) const
{
    clearError();
    bool ok = false;
    const QList<ScoreJournalEntry> journal = ReadJournal(&ok);
    if (!ok)
        return std::nullopt;
    // Entries taken back, and the undo entries that took them back.
    QSet<qint64> undone;
    QSet<qint64> undoEntries;
    for (const ScoreJournalEntry &e : journal) {
        if (const std::optional<qint64> target = undoneEntry(e.cause)) {
            undone.insert(*target);
            undoEntries.insert(e.id);
        }
    }
    std::optional<ScoreJournalEntry> entry;
    if (journalId) {
        for (const ScoreJournalEntry &e : journal)
            if (e.id == *journalId)
                entry = e;
        if (!entry) {
            refuse(QStringLiteral("no journal entry %1").arg(*journalId), QStringLiteral("没有第%1条记分记录").arg(*journalId));
            return std::nullopt;
        }
    } else {
        // Without an id, the newest entry that is neither an undo nor undone is taken.
        for (auto it = journal.crbegin(); it != journal.crend() && !entry; ++it)
            if (!undoEntries.contains(it->id) && !undone.contains(it->id))
                entry = *it;
        if (!entry) {
            refuse(QStringLiteral("there is no change to undo"), QStringLiteral("没有可撤销的记分"));
            return std::nullopt;
        }
    }
    if (undoEntries.contains(entry->id)) {
        refuse(QStringLiteral("entry %1 is itself an undo").arg(entry->id),
               QStringLiteral("第%1条本身是撤销记录，不能再撤销").arg(entry->id));
        return std::nullopt;
    }
    if (undone.contains(entry->id)) {
        refuse(QStringLiteral("entry %1 is undone already").arg(entry->id), QStringLiteral("第%1条已经撤销过了").arg(entry->id));
        return std::nullopt;
    }
    // Only entries with a category and an FS or JJF field name a round row that can be reversed.
    if (!entry->category || (entry->field != columnOf(false) && entry->field != columnOf(true))) {
        refuse(QStringLiteral("entry %1 names no round row to undo").arg(entry->id),
               QStringLiteral("第%1条不能撤销（没有对应的环节记录）").arg(entry->id));
        return std::nullopt;
    }
    // A later change of the same row builds on this one, unless it was taken
    // back itself (a change and its undo cancel out). A later reset of the
    // group (or removal of the round) wiped the row.
    for (const ScoreJournalEntry &e : journal) {
        // A later reset of the group with no round, or of the same round in any case, blocks the
        // undo.
        if (e.id > entry->id && e.groupNo == entry->groupNo && e.field == resetField()
            && (e.round.isEmpty() || e.round.compare(entry->round, Qt::CaseInsensitive) == 0)) {
            refuse(QStringLiteral("entry %1 cannot be undone: the scores were reset by entry %2").arg(entry->id).arg(e.id),
                   QStringLiteral("第%1条之后第%2条已将成绩复位，不能撤销").arg(entry->id).arg(e.id));
            return std::nullopt;
        }
    }
    // Any later entry on the same group, category and round blocks the undo, with two exceptions.
    // The first is a later entry that has itself been undone. The second is an undo entry whose
    // target comes after this entry. Example: candidate 5, change 7 of the same row and 8 undoing
    // 7: 7 is undone and 8 targets 7 > 5, so 5 can be undone.
    for (const ScoreJournalEntry &e : journal) {
        if (e.id <= entry->id || e.groupNo != entry->groupNo || e.category != entry->category
            || e.round.compare(entry->round, Qt::CaseInsensitive) != 0)
            continue;
        if (undone.contains(e.id))
            continue;
        if (const std::optional<qint64> target = undoneEntry(e.cause); target && undone.contains(*target) && *target > entry->id)
            continue;
        refuse(QStringLiteral("entry %1 cannot be undone: entry %2 changed the same row later").arg(entry->id).arg(e.id),
               QStringLiteral("第%1条之后第%2条又改了同一组同一环节的分数，不能撤销").arg(entry->id).arg(e.id));
        return std::nullopt;
    }
    return entry;
}

bool ScoreBook::Undo(qint64 journalId, qint64 *undoId)
{
    // Checked and written in one transaction: no second undo slips in
    // between.
    clearError();
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error(), tx.cause());
    const std::optional<ScoreJournalEntry> entry = UndoCandidate(journalId);
    if (!entry)
        return false;
    // Any field other than JJF is reversed as a score.
    const Field field = entry->field == columnOf(true) ? Field::Adjustment : Field::Score;
    // Books the negated amount on the same row, with a cause that marks the entry as undone from
    // now on.
    if (!ChangeRound(field, entry->groupNo, entry->round, *entry->category, -entry->amount, undoCause(entry->id)))
        return false;
    QSqlQuery last(m_db);
    // Read before the commit so the id is the undo entry just journalled; a failed read gives 0.
    const qint64 id
        = last.exec(QStringLiteral("SELECT MAX(id) FROM qs_score_journal")) && last.next() ? last.value(0).toLongLong() : 0;
    if (!commitChange(tx))
        return false;
    if (undoId)
        *undoId = id;
    return true;
}

bool ScoreBook::writeRoundRow(Field field, int groupNo, const QString &round, int category, double change)
{
    const QString column = columnOf(field == Field::Adjustment);
    // Only the first matching row: a duplicate left by a hand edit must not
    // receive the points twice.
    QSqlQuery find(m_db);
    // The round is matched without case, but the category must be equal.
    if (!execBound(find,
                   QStringLiteral("SELECT rowid, %1 FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE AND lb = ? "
                                  "ORDER BY rowid LIMIT 1")
                       .arg(column),
                   {groupNo, round, category}))
        return failQuery(find);
    if (find.next()) {
        const qint64 rowid = find.value(0).toLongLong();
        const double value = find.value(1).toDouble() + change;
        // Finished before the update so the same connection is free to write.
        find.finish();
        // Checks the row's new value, not only the amount. Example: a row holding 95 with a change
        // of 10 is refused if 105 exceeds the limit.
        if (!withinScoreLimit(value))
            return fail(QStringLiteral("the round row would hold %1, beyond %2").arg(value).arg(kScoreLimit),
                        ScoreFailureCause::OutOfRange);
        QSqlQuery q(m_db);
        if (!execBound(q, QStringLiteral("UPDATE XS_BSXM SET %1 = ? WHERE rowid = ?").arg(column), {value, rowid}))
            return failQuery(q);
        return true;
    }
    find.finish();

    bool ok = false;
    const QString name = boundText(GetGroupName(groupNo, &ok));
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
        return failQuery(ins);
    return true;
}

bool ScoreBook::SetJudgedRound(const JudgedRoundRow &row)
{
    clearError();
    // Refuses a missing first round, or an append round named like the final-score row.
    if (row.rounds.isEmpty() || row.rounds.first().isEmpty()
        || (!row.appendRound.isEmpty() && row.appendRound == kFinalScoreItem))
        return refuse(QStringLiteral("no round named"), QStringLiteral("没有选定环节"));
    if (!std::isfinite(row.score) || !withinScoreLimit(row.score))
        return fail(QStringLiteral("the score is beyond %1").arg(kScoreLimit), ScoreFailureCause::OutOfRange);
    for (const QString &round : row.rounds)
        if (round.compare(kFinalScoreItem, Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("\"%1\" is the final-score row, not a round").arg(kFinalScoreItem),
                          QStringLiteral("「%1」不是环节").arg(kFinalScoreItem));

    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error(), tx.cause());

    qint64 rowid = -1;
    double before = 0;
    QString bookedRound = row.appendRound.isEmpty() ? row.rounds.first() : row.appendRound;
    // Rounds are tried in order; the first with an existing row for the group takes the score and
    // becomes the booked round.
    for (const QString &round : row.rounds) {
        QSqlQuery find(m_db);
        // Without a category, any row of that round matches, whatever its lb.
        const QString sql = row.category
            ? QStringLiteral("SELECT rowid, FS FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE "
                             "AND lb = ? ORDER BY rowid LIMIT 1")
            : QStringLiteral("SELECT rowid, FS FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE "
                             "ORDER BY rowid LIMIT 1");
        QList<QVariant> values {row.groupNo, round};
        if (row.category)
            values << *row.category;
        if (!execBound(find, sql, values))
            return failQuery(find);
        if (find.next()) {
            rowid = find.value(0).toLongLong();
            before = find.value(1).toDouble();
            bookedRound = round;
            break;
        }
    }
    // No round has a row, so one is created at 0 for the append round if given, else for the first
    // round. Its lb is 0 when there is no category.
    if (rowid < 0) {
        bool ok = false;
        const QString name = boundText(GetGroupName(row.groupNo, &ok));
        if (!ok)
            return false;
        const QVariant roundNo = row.category ? roundNoOfKind(bookedRound, *row.category, &ok)
                                              : lookupValue(QStringLiteral("SELECT txno FROM sttx WHERE sttx = ? COLLATE NOCASE "
                                                                           "ORDER BY rowid LIMIT 1"),
                                                            {bookedRound}, &ok);
        if (!ok)
            return false;
        QSqlQuery ins(m_db);
        if (!execBound(ins, QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, lb, FS) VALUES (?, ?, ?, ?, ?, 0)"),
                       {row.groupNo, name, roundNo, bookedRound, row.category ? QVariant(*row.category) : QVariant(0)}))
            return failQuery(ins);
        rowid = ins.lastInsertId().toLongLong();
    }

    QStringList sets {QStringLiteral("FS = ?"), QStringLiteral("low = ?"), QStringLiteral("high = ?")};
    QList<QVariant> values {row.score, row.low, row.high};
    if (row.category) {
        sets << QStringLiteral("lb = ?");
        values << *row.category;
    }
    // Each judge becomes a quoted column name holding that judge's score.
    for (const auto &[judge, score] : row.judges) {
        sets << QStringLiteral("\"%1\" = ?").arg(judge); // a number: safe as a column name
        values << score;
    }
    values << rowid;
    QSqlQuery upd(m_db);
    if (!execBound(upd, QStringLiteral("UPDATE XS_BSXM SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))), values))
        return failQuery(upd);
    if (!refreshTotals(row.groupNo, row.finalRowCategory))
        return false;
    // Journals the change to FS, which is the full score for a new row. Example: 8 replaced by 9.5
    // journals 1.5.
    if (!AppendJournal(row.groupNo, bookedRound, row.category, columnOf(false), row.score - before,
                       row.cause.isEmpty() ? QStringLiteral("SetJudgedRound") : row.cause))
        return false;
    if (!commitChange(tx))
        return false;
    return true;
}

// Overwrites a round's FS without opening a transaction and without updating totals or the
// journal. previous is 0 when no row existed.
bool ScoreBook::SetRoundScore(int groupNo, const QString &round, int category, double value, double *previous)
{
    clearError();
    if (previous)
        *previous = 0;
    if (!std::isfinite(value) || !withinScoreLimit(value))
        return fail(QStringLiteral("the round row would hold %1, beyond %2").arg(value).arg(kScoreLimit),
                    ScoreFailureCause::OutOfRange);
    if (round == kFinalScoreItem)
        return refuse(QStringLiteral("\"%1\" is the final-score row, not a round").arg(kFinalScoreItem),
                      QStringLiteral("「%1」不是环节").arg(kFinalScoreItem));
    QSqlQuery find(m_db);
    if (!execBound(find,
                   QStringLiteral("SELECT rowid, FS FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE AND lb = ? "
                                  "ORDER BY rowid LIMIT 1"),
                   {groupNo, round, category}))
        return failQuery(find);
    if (!find.next()) {
        find.finish();
        // A missing row is created holding value, since a new row starts at the change.
        return writeRoundRow(Field::Score, groupNo, round, category, value);
    }
    const qint64 rowid = find.value(0).toLongLong();
    if (previous)
        *previous = find.value(1).toDouble();
    find.finish();
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("UPDATE XS_BSXM SET FS = ? WHERE rowid = ?"), {value, rowid}))
        return failQuery(q);
    return true;
}

bool ScoreBook::RefreshGroupTotal(int groupNo, std::optional<int> finalRowCategory)
{
    clearError();
    ScoreTransaction tx(m_db);
    if (!tx.isOpen())
        return fail(tx.error(), tx.cause());
    if (!refreshTotals(groupNo, finalRowCategory))
        return false;
    if (!commitChange(tx))
        return false;
    return true;
}

// Writes the recomputed total to the group's final-score rows and to groupname.FenShu. Without its
// own transaction it runs inside the caller's, and it leaves the journal alone.
bool ScoreBook::refreshTotals(int groupNo, std::optional<int> finalRowCategory)
{
    bool ok = false;
    const double total = CalcGroupTotal(groupNo, &ok);
    if (!ok)
        return false;
    if (!withinScoreLimit(total))
        return fail(QStringLiteral("the total would be %1, beyond %2").arg(total).arg(kScoreLimit),
                    ScoreFailureCause::OutOfRange);
    const std::optional<int> rounds = roundCount();
    if (!rounds)
        return false;

    QSqlQuery q(m_db);
    // Each final-score row of the group is updated, with bh2 set one past the round count.
    // Example: 4 rounds give 5.
    if (!execBound(q, QStringLiteral("UPDATE XS_BSXM SET bh2 = ?, FS = ? WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE"),
                   {*rounds + 1, total, groupNo, kFinalScoreItem}))
        return failQuery(q);
    // A group without a final-score row gets one, with a NULL category when none is given.
    if (q.numRowsAffected() == 0) {
        const QString name = boundText(GetGroupName(groupNo, &ok));
        if (!ok)
            return false;
        QSqlQuery ins(m_db);
        if (!execBound(ins, QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, lb, FS) VALUES (?, ?, ?, ?, ?, ?)"),
                       {groupNo, name, *rounds + 1, kFinalScoreItem, finalRowCategory ? QVariant(*finalRowCategory) : QVariant(),
                        total}))
            return failQuery(ins);
    }

    // A group without a groupname row keeps its sheet but has no total to
    // write.
    QSqlQuery g(m_db);
    if (!execBound(g, QStringLiteral("UPDATE groupname SET FenShu = ? WHERE groupno = ?"), {total, groupNo}))
        return failQuery(g);
    return true;
}

bool ScoreBook::AppendJournal(int groupNo, const QString &round, std::optional<int> category, const QString &field, double amount,
                              const QString &cause)
{
    QSqlQuery q(m_db);
    if (!execBound(q,
                   QStringLiteral("INSERT INTO qs_score_journal (at, groupno, \"round\", category, field, amount, cause) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {journalTime(), groupNo, round, category ? QVariant(*category) : QVariant(), field, amount, cause}))
        return failQuery(q);
    // Buffered until commitChange(); a round left empty is shown under a fixed sheet label.
    m_unlogged << QStringLiteral("journal %1: %2 [%3, %4]")
                      .arg(q.lastInsertId().toLongLong())
                      .arg(scoreChangeText(groupNo, round.isEmpty() ? QStringLiteral("记分表") : round, amount), field, cause);
    return true;
}

QList<ScoreJournalEntry> ScoreBook::ReadJournal(bool *ok) const
{
    clearError();
    setOk(ok, false);
    QList<ScoreJournalEntry> out;
    QSqlQuery q(m_db);
    // Ascending id, the order UndoCandidate() relies on to find the newest entry.
    if (!q.exec(kJournalSelect + QStringLiteral(" ORDER BY id"))) {
        failQuery(q);
        return out;
    }
    while (q.next()) {
        out << journalEntryAt(q);
    }
    setOk(ok, true);
    return out;
}

QVariant ScoreBook::lookupValue(const QString &sql, const QList<QVariant> &values, bool *ok) const
{
    clearError();
    QSqlQuery q(m_db);
    if (!execBound(q, sql, values)) {
        failQuery(q);
        setOk(ok, false);
        return QVariant();
    }
    setOk(ok, true);
    // A query with no row is still a success: ok is true and the value is null. Example: an
    // unknown round gives ratio 0 and an empty kind.
    return q.next() ? q.value(0) : QVariant();
}

double ScoreBook::GetRoundRatio(const QString &round, bool *ok) const
{
    // Round lookups match the name without case and take the first sttx row by rowid.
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
    // Gives a null QVariant when no round of that name has that category, so a new sheet row
    // stores NULL in bh2.
    return lookupValue(QStringLiteral("SELECT txno FROM sttx WHERE sttx = ? COLLATE NOCASE AND lb = ? ORDER BY rowid LIMIT 1"),
                       {round, category}, ok);
}

} // namespace qs
