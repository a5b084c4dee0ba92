#pragma once
// The score sheet's bookkeeping: every point a group wins or loses lands in
// its row of XS_BSXM, and from there in the group's final-score row
// ("最后得分") and groupname.FenShu, which always equal CalcGroupTotal after a
// change. Each change is one transaction together with its entry in the
// score journal (qs_score_journal): all of it is written or none of it.
//
// Lookups compare whole values, ignore the case of Latin letters and take the
// first matching row; every value is bound as a parameter.
//
// A change whose round row or total would not be a finite number within
// kScoreLimit is refused before anything is written. A failure keeps its
// cause (lastCause(): busy, read-only, disk full ...) for the operator's
// message.
#include "scorefailure.h"

#include "core/contestvalues.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QSqlQuery;

namespace qs {

class TDM;
class ScoreTransaction;

// The item name of the final-score row.
QString finalScoreItemName();

// The admin row's settings the bookkeeping and its display need.
struct ScoreSettings
{
    int scoringMode = 0;                          // admin.JF_FS (ScoringMode)
    QString scoreFormat = QStringLiteral("0.00"); // ScoreFormat, "0." + XG zeros

    // Reads admin row id = 1; without the row the defaults above stand.
    // Returns nullopt when the table cannot be read.
    static std::optional<ScoreSettings> fromAdminRow(QSqlDatabase db, QString *error = nullptr);
    static ScoreSettings fromDataModule(const TDM &dm);
    // "0." followed by `decimals` zeros.
    static QString formatForDecimals(int decimals);
};

struct ScoreJournalEntry
{
    qint64 id = 0;
    QString at; // ISO 8601 local time with offset
    int groupNo = 0;
    QString round;
    std::optional<int> category;
    QString field;     // "FS", "JJF", or "SHEET" for a reset or removal (resetField())
    double amount = 0; // signed change of that field
    QString cause;
};

// A round row scored by a panel of judges, written whole by
// ScoreBook::SetJudgedRound.
struct JudgedRoundRow
{
    int groupNo = 0;
    // The round names the row is looked up by, in order; when none has a row,
    // one is appended under `appendRound` (the first when empty), bh2 := its
    // number of `category`, or GetRoundNo without a category.
    QStringList rounds;
    QString appendRound;
    // Matched against lb (and written) when set.
    std::optional<int> category;
    double score = 0;                 // FS
    QList<QPair<int, double>> judges; // judge number -> its column "N"
    double low = 0;
    double high = 0;
    // A new final row gets this lb.
    std::optional<int> finalRowCategory;
    QString cause;
};

// Which column of a round row a change books.
enum class ScoreField { Score, Adjustment }; // FS, JJF

// Which score rows ScoreBook::ResetScores deletes.
enum class ScoreReset {
    Contestants, // the rows of the contestants in groupname ("成绩复位")
    WholeSheet,  // every row, also of numbers without a contestant ("数据复位")
};

class ScoreBook
{
public:
    explicit ScoreBook(QSqlDatabase db, ScoreSettings settings = ScoreSettings());

    QSqlDatabase db() const { return m_db; }
    const ScoreSettings &settings() const { return m_settings; }
    // Whether totals are averaged: in every scoring mode but the plain sum
    // ("平均分" and "比值求和" divide by the number of rounds). The one rule
    // of the book: every total it writes follows it.
    bool averagedTotals() const { return m_settings.scoringMode != int(ScoreMode::Sum); }
    // Whether questions and manual changes are recorded at all: sum and
    // average record, ratio sum records nothing.
    bool recordsChanges() const
    {
        return m_settings.scoringMode == int(ScoreMode::Sum) || m_settings.scoringMode == int(ScoreMode::Average);
    }
    // A value for display in ScoreFormat, rounded half away from zero.
    QString formatScore(double value) const;

    // The group's total: averaged (averagedTotals()), (sum FS + sum JJF) /
    // rounds, 0 when there are no rounds; otherwise sum FS + sum JJF +
    // jbscore. The final-score row never counts.
    double CalcGroupTotal(int groupNo, bool *ok = nullptr) const;

    // Adds (or with `subtract` deducts) an already weighted amount to the
    // group's FS in (round, category), creating the row when missing, then
    // rewrites the final-score row and groupname.FenShu with the new total
    // and journals the change; one transaction. Returns false (with
    // lastError()) and changes nothing on failure, also for a non-finite
    // amount or a round named like the final-score row. `cause` is kept in
    // the journal; empty means the routine's name.
    bool AddRoundScore(int groupNo, const QString &round, int category, bool subtract, double amount,
                       const QString &cause = QString());
    // The same for manual additions and deductions (JJF).
    bool AddAdjustment(int groupNo, const QString &round, int category, bool subtract, double amount,
                       const QString &cause = QString());
    // The same as one call: adds the signed `change` to `field` of the round
    // row.
    bool ChangeRound(ScoreField field, int groupNo, const QString &round, int category, double change, const QString &cause);
    // Books the adjustment (JJF, in `round`) that makes the group's total
    // `total` in the book's scoring mode, journalled with `cause`: a total
    // read back from a handset. Nothing is written when the total is already
    // that value. `change` receives the adjustment booked.
    bool SetGroupTotal(int groupNo, const QString &round, int category, double total, const QString &cause,
                       double *change = nullptr);

    // A new start of the scores: every contestant's FenShu := jbscore and
    // its score rows deleted (rows of `which`), with one journal entry per
    // contestant (field resetField(), amount the change of FenShu, `cause`);
    // one transaction. A change booked before a contestant's reset can no
    // longer be taken back, nor can the reset itself.
    bool ResetScores(ScoreReset which, const QString &cause);
    // A contestant leaves: its score rows deleted, journalled (field
    // resetField(), amount minus its FenShu); its groupname row is the
    // caller's, in the same ScoreTransaction.
    bool RemoveGroupRows(int groupNo, const QString &cause);
    // A round leaves the sheet (its sttx row is gone already): its rows are
    // deleted and every contestant's final-score row and FenShu rewritten
    // with the new total (the number of rounds changed for all), in the
    // book's scoring mode; one journal entry (resetField(), the change of the
    // total) per contestant whose total changed. One transaction.
    bool RemoveRoundRows(const QString &round, const QString &cause);
    // A new run of the contest: every row deleted and each contestant's
    // final-score row and FenShu set to its total (the base score, 0 when
    // averaged), journalled as RemoveRoundRows does.
    bool ClearSheet(const QString &cause);
    // A renamed contestant: its score rows (found by number) take the name.
    bool RenameGroupRows(int groupNo, const QString &name);
    // The journal field of a reset or a removal.
    static QString resetField();

    // Taking back a change: the inverse amount is booked on the same row
    // through the same routine, journalled with the cause "undo of N". The
    // entry to take back is `journalId`, or without it the latest change that
    // is neither an undo nor undone. Refused (false, lastCause() Refused) for
    // an unknown entry, an entry already undone, an undo itself, or an entry
    // whose row a later change (not itself taken back) depends on.
    std::optional<ScoreJournalEntry> UndoCandidate(std::optional<qint64> journalId = std::nullopt) const;
    bool Undo(qint64 journalId, qint64 *undoId = nullptr);
    static QString undoCause(qint64 journalId);
    // The entry an undo entry takes back; nullopt for any other cause.
    static std::optional<qint64> undoneEntry(const QString &cause);

    // For screens that write a round row themselves (judges' scoring, voting):
    // rewrites the final-score row (bh2 := rounds + 1, FS := total; appended
    // with lb = finalRowCategory when missing) and groupname.FenShu. Run it
    // inside a ScoreTransaction together with the row write and
    // AppendJournal. Returns false with lastError() on failure.
    bool RefreshGroupTotal(int groupNo, std::optional<int> finalRowCategory = std::nullopt);
    // Writes a judged round row (found or appended: judge columns, low,
    // high, FS, lb), rewrites the final-score row and FenShu and journals the
    // change of FS, in one transaction. The judge columns must exist
    // (ContestDatabase::ensurePersonColumns). Refused for a round named like
    // the final-score row or a score beyond kScoreLimit.
    bool SetJudgedRound(const JudgedRoundRow &row);
    // For screens that set a round row to a value of their own (a vote's
    // item score): FS of the first row (group, round, category) := value,
    // the row appended when missing. No totals and no journal: run it in
    // the same ScoreTransaction as RefreshGroupTotal and AppendJournal.
    // `previous` receives what the row held (0 when it was appended).
    bool SetRoundScore(int groupNo, const QString &round, int category, double value, double *previous = nullptr);
    bool AppendJournal(int groupNo, const QString &round, std::optional<int> category, const QString &field, double amount,
                       const QString &cause);
    // The journal, oldest first.
    QList<ScoreJournalEntry> ReadJournal(bool *ok = nullptr) const;

    // Lookups: 0 or an empty text when nothing matches (ok stays true then;
    // it turns false only on a database error).
    double GetRoundRatio(const QString &round, bool *ok = nullptr) const;
    double GetGroupScore(int groupNo, bool *ok = nullptr) const;
    QString GetGroupName(int groupNo, bool *ok = nullptr) const;
    QString GetRoundKind(const QString &round, bool *ok = nullptr) const;
    QString GetRoundNo(const QString &round, bool *ok = nullptr) const;
    QString GetRoundNoOfKind(const QString &round, int category, bool *ok = nullptr) const;

    // Why the last call failed.
    QString lastError() const { return m_lastError; }
    ScoreFailureCause lastCause() const { return m_lastCause; }
    // The cause in the operator's words; for a refusal, the reason itself.
    QString lastCauseText() const;

private:
    using Field = ScoreField;
    bool addToRound(Field field, int groupNo, const QString &round, int category, bool subtract, double amount,
                    const QString &cause);
    bool writeRoundRow(Field field, int groupNo, const QString &round, int category, double change);
    std::optional<ScoreJournalEntry> journalEntry(qint64 id) const;
    std::optional<int> roundCount() const;
    bool refreshTotals(int groupNo, std::optional<int> finalRowCategory);
    bool wipeRows(const QString &where, const QList<QVariant> &values, const QString &round, const QString &cause);
    QVariant lookupValue(const QString &sql, const QList<QVariant> &values, bool *ok) const;
    QVariant roundNoOfKind(const QString &round, int category, bool *ok) const;
    bool fail(const QString &message, ScoreFailureCause cause = ScoreFailureCause::Other) const;
    bool failQuery(const QSqlQuery &q) const;
    // Commits `tx` and logs the journal entries it wrote.
    bool commitChange(ScoreTransaction &tx);
    void clearError() const;
    bool refuse(const QString &message, const QString &operatorText) const;

    QSqlDatabase m_db;
    ScoreSettings m_settings;
    mutable QString m_lastError;
    mutable ScoreFailureCause m_lastCause = ScoreFailureCause::None;
    mutable QString m_refusal;
    // Journal entries of the change being written, for the show log.
    mutable QStringList m_unlogged;
};

} // namespace qs
