#pragma once
// The results statistics of the back office ("成绩统计"): four tables read
// from the score records with a handful of queries each, and the two
// scoring settings the tab stores in `admin` row 1. Screens, the command
// line and the export share them.
#include "core/sheets/sheetfiles.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

enum class ResultsMode {
    RoundScores = 0,   // "选手成绩明细"
    Ranking = 1,       // "选手成绩排名"
    JudgeScores = 2,   // "评委评分明细"
    AudienceVotes = 3, // "观众投票明细"
};

QStringList resultsModeCaptions();
std::optional<ResultsMode> resultsModeOf(int mode);
// The round selector of a mode: scoring rounds (category 6) for the judges'
// table, voting rounds (7) for the votes, in `txno` order; empty otherwise.
QStringList resultsRounds(QSqlDatabase db, ResultsMode mode, QString *error = nullptr);
// The selector's label: "选择评分环节" or "选择投票环节" ("" when hidden).
QString resultsRoundLabel(ResultsMode mode);

// The table of a mode, titles in row 0, every cell text. `round` empty
// takes the selector's first round. `decimals` is the score format's.
SheetTable resultsTable(QSqlDatabase db, ResultsMode mode, const QString &round, int decimals, QString *error = nullptr);
// The same with plain numbers as number cells, for a workbook.
SheetTable resultsSheet(const SheetTable &table, const QString &sheetName);
// Every mode in one workbook: a sheet each for modes 0 and 1, a sheet per
// round for modes 2 and 3 (named after the round).
QList<SheetPage> allResultsPages(QSqlDatabase db, int decimals, QString *error = nullptr);

// The tab's settings: admin.XG (decimals) and admin.JF_FS (0 sum, 1 average).
struct ResultsSettings
{
    int decimals = 2;
    int aggregation = 0;
};
std::optional<ResultsSettings> readResultsSettings(QSqlDatabase db, QString *error = nullptr);
// "分数小数位数": one digit 0-9; anything else is refused (false, nothing
// written, `error` "只能输入数字").
bool writeResultsDecimals(QSqlDatabase db, const QString &text, QString *error = nullptr);
bool writeResultsAggregation(QSqlDatabase db, int aggregation, QString *error = nullptr);

} // namespace qs
