/*
 * Reads round rows from table sttx for the round menu, turns them into button captions, and
 * applies a chosen caption to CurrentRound, saying what the screen should open. menuRounds and
 * roundsOfCategory select the same columns in one order, which readRound decodes by position.
 * chooseRound then searches that list by name. scorePanelRounds and pointsOfRound are separate
 * lookups in the same table.
 */
#include "roundmenumodel.h"

#include "questionrow.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace qs {

namespace {
RoundRow readRound(const QSqlQuery &q)
{
    RoundRow r;
    r.name = q.value(0).toString();
    // The integer is cast without a check, so a value outside the enum is kept and later falls to
    // chooseRound's default case.
    r.category = RoundCategory(q.value(1).toInt());
    r.ppt = q.value(2).toString();
    // A null fz gives empty points, not a formatted 0.
    r.points = q.isNull(3) ? QString() : pointsText(q.value(3).toDouble());
    r.answerTime = q.value(4).toString();
    r.number = q.value(5).toInt();
    // A null jfb means ratio 1, so points are not scaled.
    r.ratio = q.isNull(6) ? 1.0 : q.value(6).toDouble();
    return r;
}
} // namespace

QString defaultRiskTitle() { return QStringLiteral("风险题"); }

// In PPT mode only category 3 is dropped. Otherwise a round is shown when it has no file and is
// not category 8, or when it has a file and is category 8. Ties in txno are broken by rowid.
QList<RoundRow> menuRounds(QSqlDatabase db, bool pptMode, bool *ok)
{
    // A PPT round without its presentation file has nothing to show, so it
    // gets no button; an empty stored path counts as no file.
    const QString sql = pptMode
        ? QStringLiteral("SELECT sttx, lb, COALESCE(ppt, ''), fz, dtsj, txno, jfb FROM sttx WHERE lb <> 3 "
                         "ORDER BY txno, rowid")
        : QStringLiteral("SELECT sttx, lb, COALESCE(ppt, ''), fz, dtsj, txno, jfb FROM sttx "
                         "WHERE (COALESCE(ppt, '') = '' AND lb <> 8) OR (COALESCE(ppt, '') <> '' AND lb = 8) "
                         "ORDER BY txno, rowid");
    QList<RoundRow> rounds;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // On a failed query the list is empty and *ok is false; ok may be null.
    const bool done = q.exec(sql);
    if (ok)
        *ok = done;
    while (done && q.next())
        rounds.append(readRound(q));
    return rounds;
}

QList<RoundRow> roundsOfCategory(QSqlDatabase db, RoundCategory category, bool *ok)
{
    QList<RoundRow> rounds;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT sttx, lb, COALESCE(ppt, ''), fz, dtsj, txno, jfb FROM sttx WHERE lb = ? "
                             "ORDER BY txno, rowid"));
    // The category's enum value is bound against lb.
    q.addBindValue(int(category));
    const bool done = q.exec();
    if (ok)
        *ok = done;
    while (done && q.next())
        rounds.append(readRound(q));
    return rounds;
}

QStringList roundButtonNames(const QList<RoundRow> &rounds, const QString &riskTitle)
{
    QStringList names;
    for (const RoundRow &r : rounds) {
        // Example: rounds A, risk R1, B and risk R2 give A, riskTitle, B. The second risk round is
        // dropped as a duplicate, as is any repeated name.
        const QString name = r.category == RoundCategory::Risk ? riskTitle : r.name;
        if (!names.contains(name))
            names << name;
    }
    return names;
}

RoundChoice chooseRound(const QList<RoundRow> &rounds, const QString &caption, const QString &riskTitle, stred &round)
{
    // RoundName takes the caption even when no round matches, so a miss still changes
    // CurrentRound.
    round.RoundName = caption;
    if (caption == riskTitle)
        return {RoundTarget::RiskQuestions, {}};
    const RoundRow *row = nullptr;
    for (const RoundRow &r : rounds) {
        // Round names compare as the database does (sttx is COLLATE NOCASE).
        if (r.name.compare(caption, Qt::CaseInsensitive) == 0) {
            row = &r;
            break;
        }
    }
    if (!row)
        return {};
    round.Category = roundCategoryText(row->category);
    round.PptFile = row->ppt;
    round.Points = row->points;
    round.AnswerTime = row->answerTime;
    // GroupFilter first gets the round's txno; the board categories below overwrite it with 1000.
    round.GroupFilter = QString::number(row->number);
    round.ScoreRatio = row->ratio;
    switch (row->category) {
    case RoundCategory::BuzzIn:
    case RoundCategory::Pick:
    case RoundCategory::AllAnswer:
        round.GroupFilter = QStringLiteral("1000");
        return {RoundTarget::QuestionBoard, {}};
    case RoundCategory::PickGroup:
    case RoundCategory::Quick:
        return {RoundTarget::GroupSelection, {}};
    case RoundCategory::Scoring:
        return {RoundTarget::Function, functionkey::judgesScoring()};
    case RoundCategory::Vote:
        return {RoundTarget::Function, functionkey::voting()};
    case RoundCategory::Presentation:
        // A PPT round without a file opens nothing, but the fields above have already been
        // written.
        if (round.PptFile.isEmpty())
            return {};
        round.ScreenMode = screenModeText(ScreenMode::Presentation);
        return {RoundTarget::PresentationQuestion, {}};
    default:
        return {};
    }
}

QStringList scorePanelRounds(QSqlDatabase db)
{
    QStringList names;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Only categories 0 to 8 are listed, and in rowid order, not txno order.
    if (q.exec(QStringLiteral("SELECT sttx FROM sttx WHERE lb IN (0,1,2,3,4,5,6,7,8) ORDER BY rowid")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

QString pointsOfRound(QSqlDatabase db, const QString &roundName)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT fz FROM sttx WHERE sttx = ?"));
    q.addBindValue(roundName);
    // A missing row and a null fz both give empty text.
    if (q.exec() && q.next() && !q.isNull(0))
        return pointsText(q.value(0).toDouble());
    return QString();
}

} // namespace qs
