/*
 * Reads rounds, groups, descriptions and stored judge scores straight from the contest tables with
 * bound queries, and writes results only through the ScoreBook, which it builds from the rules'
 * scoring mode and format. Both store methods first make sure the person columns exist, then fill
 * a JudgedRoundRow and hand it to SetJudgedRound. On failure they copy the error and cause into
 * lastError() and lastCauseText(). Read methods report a database failure through an optional ok
 * flag or nullopt, and groupSheet and resultLines assemble the views used by the final-score panel
 * and the score display.
 */
#include "judgedrounds.h"

#include "core/contestdb.h"
#include "core/sqltext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace qs {

namespace {

// Prepares, binds and executes in one step. It returns false if preparing or executing fails, with
// the error left on q.
bool execBound(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql))
        return false;
    bindValues(q, values);
    return q.exec();
}

ScoreSettings scoreSettingsOf(const JudgingRules &rules)
{
    ScoreSettings s;
    s.scoringMode = rules.scoringMode;
    s.scoreFormat = rules.scoreFormat;
    return s;
}

// Lets callers pass a null ok pointer when they do not need the status.
void setOk(bool *ok, bool v)
{
    if (ok)
        *ok = v;
}

} // namespace

JudgedRounds::JudgedRounds(QSqlDatabase db, JudgingRules rules)
    : m_db(db)
    , m_rules(std::move(rules))
    , m_book(db, scoreSettingsOf(m_rules))
{
}

QStringList JudgedRounds::scoringRounds(bool *ok) const
{
    QStringList out;
    QSqlQuery q(m_db);
    setOk(ok, execBound(q, QStringLiteral("SELECT sttx FROM sttx WHERE lb = ? ORDER BY txno, rowid"), {6}));
    // A round that appears on several rows is listed once, at its first position in txno order;
    // the check is case-sensitive.
    while (q.next())
        if (!out.contains(q.value(0).toString()))
            out << q.value(0).toString();
    return out;
}

QString JudgedRounds::roundTime(const QString &round) const
{
    QSqlQuery q(m_db);
    // The round name is matched case-insensitively and the earliest row is taken; a failed query
    // and a missing row both give an empty string.
    if (execBound(q, QStringLiteral("SELECT dtsj FROM sttx WHERE sttx = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"), {round})
        && q.next())
        return q.value(0).toString().trimmed();
    return QString();
}

QString JudgedRounds::description(int group, const QString &round) const
{
    QSqlQuery q(m_db);
    if (execBound(q, QStringLiteral("SELECT RICH_MEMO FROM PF_XM WHERE BH = ? AND TX = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"),
                  {group, round})
        && q.next()) {
        const QVariant v = q.value(0);
        // RICH_MEMO may come back as a blob; its bytes are read as UTF-8, and other types are
        // converted directly.
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    }
    return QString();
}

QList<QPair<int, QString>> JudgedRounds::groups(bool *ok) const
{
    QList<QPair<int, QString>> out;
    QSqlQuery q(m_db);
    setOk(ok,
          q.exec(QStringLiteral("SELECT groupno, groupname FROM groupname WHERE groupno IS NOT NULL ORDER BY groupno, rowid")));
    while (q.next())
        out << qMakePair(q.value(0).toInt(), q.value(1).toString());
    return out;
}

std::optional<QMap<int, double>> JudgedRounds::storedScores(int group, const QString &round, std::optional<int> category) const
{
    QMap<int, double> out;
    QSqlQuery q(m_db);
    const QString sql = category ? QStringLiteral("SELECT * FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE AND lb = ? "
                                                  "ORDER BY rowid LIMIT 1")
                                 : QStringLiteral("SELECT * FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE "
                                                  "ORDER BY rowid LIMIT 1");
    QVariantList values {group, round};
    if (category)
        values << *category;
    if (!execBound(q, sql, values))
        return std::nullopt;
    // A missing row is not an error: it gives an empty map, distinct from the nullopt of a failed
    // query.
    if (!q.next())
        return out;
    const QSqlRecord rec = q.record();
    // Every column whose name is a positive integer is a judge column. A column named "3" fills
    // judge 3, while FS, bh1 or "0" are skipped.
    for (int i = 0; i < rec.count(); ++i) {
        bool isNumber = false;
        const int judge = rec.fieldName(i).toInt(&isNumber);
        if (isNumber && judge > 0)
            out.insert(judge, q.value(i).toDouble());
    }
    return out;
}

bool JudgedRounds::ensureColumns()
{
    QString error;
    if (!ContestDatabase::ensurePersonColumns(m_db, &error)) {
        m_lastError = error;
        m_cause = error;
        return false;
    }
    return true;
}

bool JudgedRounds::storeRoundResult(int group, const QString &round, int category, const QList<Judge> &judges,
                                    const JudgeResult &result, double value)
{
    // Missing person columns stop the store before the ratio is read or the book is touched.
    if (!ensureColumns())
        return false;
    bool ok = false;
    const double ratio = m_book.GetRoundRatio(round, &ok);
    if (!ok) {
        m_lastError = m_book.lastError();
        m_cause = m_book.lastCauseText();
        return false;
    }
    JudgedRoundRow row;
    row.groupNo = group;
    row.rounds = {round};
    row.category = category;
    // FS is scaled by the round's ratio: a ratio of 0.5 and a value of 8.4 store 4.2.
    row.score = ratio * value;
    const QString groupText = QString::number(group);
    for (const Judge &j : judges)
        row.judges << qMakePair(j.number, j.scoredGroup == groupText ? j.score : 0.0);
    row.low = result.low();
    row.high = result.high();
    row.cause = QStringLiteral("judges");
    if (!m_book.SetJudgedRound(row)) {
        m_lastError = m_book.lastError();
        m_cause = m_book.lastCauseText();
        return false;
    }
    return true;
}

bool JudgedRounds::storeDisplayResult(int group, const QString &displayRound, const QString &currentRound,
                                      const JudgeResult &result)
{
    if (!ensureColumns())
        return false;
    JudgedRoundRow row;
    row.groupNo = group;
    // Looked up under the display's caption first, as the screen always did,
    // then under the round being played; appended under the latter.
    if (!displayRound.isEmpty())
        row.rounds << displayRound;
    // Names are compared case-insensitively, so displayRound "Final" and currentRound "final"
    // search one name, while the append still uses currentRound.
    if (!currentRound.isEmpty() && !row.rounds.contains(currentRound, Qt::CaseInsensitive))
        row.rounds << currentRound;
    row.appendRound = currentRound.isEmpty() ? displayRound : currentRound;
    row.score = result.average;
    // Only the judges in result.sorted get columns here, unlike storeRoundResult, which writes
    // every judge.
    for (const JudgeScore &s : result.sorted)
        row.judges << qMakePair(s.judge, double(s.score));
    row.low = result.low();
    row.high = result.high();
    row.cause = QStringLiteral("judges' display");
    if (!m_book.SetJudgedRound(row)) {
        m_lastError = m_book.lastError();
        m_cause = m_book.lastCauseText();
        return false;
    }
    return true;
}

GroupSheet JudgedRounds::groupSheet(int group, bool *ok) const
{
    GroupSheet sheet;
    sheet.group = group;
    // ok stays false unless every query succeeds; each early return hands back the sheet filled so
    // far.
    setOk(ok, false);
    QSqlQuery g(m_db);
    if (!execBound(g, QStringLiteral("SELECT groupname, FenShu FROM groupname WHERE groupno = ? ORDER BY rowid LIMIT 1"),
                   {group}))
        return sheet;
    if (g.next()) {
        sheet.exists = true;
        sheet.name = g.value(0).toString();
        sheet.finalScore = g.value(1).toDouble();
    }
    QSqlQuery r(m_db);
    // Rounds that differ only in case form one line, the final-score item is left out, and lines
    // are ordered by each round's highest txno.
    if (!execBound(r,
                   QStringLiteral("SELECT sttx FROM sttx WHERE sttx IS NOT NULL AND sttx <> ? COLLATE NOCASE "
                                  "GROUP BY sttx COLLATE NOCASE ORDER BY MAX(txno), MIN(rowid)"),
                   {finalScoreItemName()}))
        return sheet;
    while (r.next()) {
        SheetLine line {r.value(0).toString(), 0};
        QSqlQuery s(m_db);
        // In SQL a NULL in FS or JJF makes the sum NULL, which reads as 0; a group with no row for
        // a round also keeps 0.
        if (!execBound(
                s,
                QStringLiteral("SELECT FS + JJF FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"),
                {group, line.item}))
            return sheet;
        if (s.next())
            line.value = s.value(0).toDouble();
        sheet.rounds << line;
    }
    QSqlQuery f(m_db);
    if (!execBound(f, QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = ? AND bsxm = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"),
                   {group, finalScoreItemName()}))
        return sheet;
    // When the final-score row exists, its FS replaces the FenShu read above.
    if (f.next())
        sheet.finalScore = f.value(0).toDouble();
    setOk(ok, true);
    return sheet;
}

QList<SheetLine> JudgedRounds::resultLines(int group) const
{
    QList<SheetLine> lines;
    QSqlQuery q(m_db);
    if (!execBound(q, QStringLiteral("SELECT bsxm, FS FROM XS_BSXM WHERE bh1 = ? ORDER BY bh2, rowid"), {group}))
        return lines;
    QList<SheetLine> rows;
    while (q.next())
        rows << SheetLine {q.value(0).toString(), q.value(1).toDouble()};
    double sum = 0;
    for (const SheetLine &row : rows) {
        // The final-score row shows the sum of the rows ordered before it. With rows 8 and 7
        // followed by the final row, it shows 15. With two rows or fewer in all, it is left out.
        if (row.item.compare(finalScoreItemName(), Qt::CaseInsensitive) == 0) {
            if (rows.size() > 2)
                lines << SheetLine {row.item, sum};
            continue;
        }
        sum += row.value;
        lines << row;
    }
    return lines;
}

} // namespace qs
