#pragma once
// What a judged round reads and stores in the contest database: the
// scoring rounds, a group's performance description, the judges' scores
// stored in its round row, the result stored through the score book (round
// row, final-score row and FenShu in one transaction), and the group's
// score sheet as the final-score panel and the score display show it.
#include "judgepanel.h"
#include "judgeresult.h"
#include "judgingrules.h"

#include "scoring/scorebook.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qs {

struct SheetLine
{
    QString item;
    double value = 0;
};

// A group's score sheet: its score in every round name (rounds ordered by
// their highest number) and its final score.
struct GroupSheet
{
    int group = 0;
    bool exists = false; // the group has a groupname row
    QString name;
    QList<SheetLine> rounds;
    double finalScore = 0; // the final-score row's FS, or FenShu without one
};

class JudgedRounds
{
public:
    JudgedRounds(QSqlDatabase db, JudgingRules rules);

    const JudgingRules &rules() const { return m_rules; }
    ScoreBook &book() { return m_book; }

    // Names of the rounds of category 6, by number.
    QStringList scoringRounds(bool *ok = nullptr) const;
    // dtsj of a round ("" when none).
    QString roundTime(const QString &round) const;
    // PF_XM.RICH_MEMO of (group, round) as text; empty when none.
    QString description(int group, const QString &round) const;
    // Groups in groupno order (number, name).
    QList<QPair<int, QString>> groups(bool *ok = nullptr) const;

    // The judge columns of the round row (group, round, category); an
    // empty map without a row. nullopt on a database error.
    std::optional<QMap<int, double>> storedScores(int group, const QString &round, std::optional<int> category) const;

    // Stores a result of the scoring round: the row (group, round,
    // category) with every judge's column (its score for this group, else
    // 0), low, high and FS := the round's ratio × value; then the final row
    // and FenShu. False with lastError() on failure (nothing written).
    bool storeRoundResult(int group, const QString &round, int category, const QList<Judge> &judges, const JudgeResult &result,
                          double value);
    // The score display's store: the row of (group, displayRound) or else
    // (group, currentRound), appended under currentRound (displayRound
    // without one); only the counted judges' columns; FS := average.
    bool storeDisplayResult(int group, const QString &displayRound, const QString &currentRound, const JudgeResult &result);

    GroupSheet groupSheet(int group, bool *ok = nullptr) const;
    // The results panel: the group's rows in bh2 order (item, FS); the
    // final-score line carries the sum of the lines above it and is left
    // out with 2 rows or fewer.
    QList<SheetLine> resultLines(int group) const;

    QString lastError() const { return m_lastError; }
    // The cause in the operator's words.
    QString lastCauseText() const { return m_cause; }

private:
    bool ensureColumns();

    QSqlDatabase m_db;
    JudgingRules m_rules;
    ScoreBook m_book;
    QString m_lastError;
    QString m_cause;
};

} // namespace qs
