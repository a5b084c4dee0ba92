#pragma once
// The round menu's data: which round buttons it shows and what choosing one
// does to CurrentRound.
#include "core/contestvalues.h"
#include "core/records.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

// One row of sttx as the round menu reads it.
struct RoundRow
{
    QString name;                                   // sttx
    RoundCategory category = RoundCategory::BuzzIn; // lb (a number outside 0..8 is kept: it opens nothing)
    QString ppt;                                    // presentation file of a PPT round
    QString points;                                 // fz as text
    QString answerTime;                             // dtsj
    int number = 0;                                 // txno
    double ratio = 1.0;                             // jfb
};

// What a round button opens.
enum class RoundTarget {
    Nothing,
    QuestionBoard,        // categories 0, 1, 5
    GroupSelection,       // categories 2, 4
    RiskQuestions,        // the risk button
    Function,             // categories 6, 7: a function module by name
    PresentationQuestion, // category 8 with a presentation file
};

struct RoundChoice
{
    RoundTarget target = RoundTarget::Nothing;
    QString functionName; // for RoundTarget::Function
};

// The risk button's default title.
QString defaultRiskTitle();

// The rounds the menu lists, in txno order. Outside PPT mode: rounds without
// a presentation file, except PPT rounds, plus PPT rounds that have one. In
// PPT mode: every round except risk rounds.
QList<RoundRow> menuRounds(QSqlDatabase db, bool pptMode, bool *ok = nullptr);
// Every round of one category, in txno order (whatever its presentation file).
QList<RoundRow> roundsOfCategory(QSqlDatabase db, RoundCategory category, bool *ok = nullptr);

// The button captions: each round's name, all risk rounds as one button
// titled `riskTitle`; duplicates dropped, first occurrence kept.
QStringList roundButtonNames(const QList<RoundRow> &rounds, const QString &riskTitle);

// A click on a round button: fills CurrentRound as the round menu does and
// says what to open.
RoundChoice chooseRound(const QList<RoundRow> &rounds, const QString &caption, const QString &riskTitle, stred &currentRound);

// Round names of the score panel's round selector, in table order.
QStringList scorePanelRounds(QSqlDatabase db);
// Points of a round (fz as text); empty when there is no such round.
QString pointsOfRound(QSqlDatabase db, const QString &roundName);

} // namespace qs
