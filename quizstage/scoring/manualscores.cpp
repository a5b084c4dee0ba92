/*
 * Books the operator's hand-entered points through the ScoreBook and turns each result into a
 * ScoreOutcome. Each outcome carries the group's stored total re-read after the attempt, plus an
 * operator message built from the book's last cause. Undo takes two calls: undoOffer() finds the
 * candidate and words the question, then undo() hands its journal id back to the book.
 */
#include "manualscores.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
// Passed as the journal cause of each booking kind.
const QString kCauseAdd = QStringLiteral("加分");
const QString kCauseDeduct = QStringLiteral("减分");
const QString kCauseRead = QStringLiteral("读取分");
} // namespace

ManualScores::ManualScores(ScoreBook &book)
    : m_book(book)
{
}

QList<PanelGroup> ManualScores::groups() const
{
    QList<PanelGroup> list;
    QSqlQuery q(m_book.db());
    q.setForwardOnly(true);
    // A failed query leaves the list empty, with no error reported.
    if (q.exec(QStringLiteral("SELECT groupno, ID, FenShu FROM groupname ORDER BY groupno")))
        while (q.next())
            list.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble()});
    return list;
}

double ManualScores::storedTotal(int group) const { return m_book.GetGroupScore(group); }

std::optional<double> ManualScores::points(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored; text that is empty or not a number gives nullopt.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !withinScoreLimit(v))
        return std::nullopt;
    return v;
}

ScoreOutcome ManualScores::failed(int group, const QString &what) const
{
    ScoreOutcome out;
    // Must run right after the failing book call, since lastCauseText() reads the cause that call
    // left behind.
    out.message = scoreNotRecordedMessage(what, m_book.lastCauseText());
    out.total = storedTotal(group);
    return out;
}

ScoreOutcome ManualScores::change(int group, const QString &round, bool subtract, double points)
{
    const double ratio = m_book.GetRoundRatio(round);
    const int category = m_book.GetRoundKind(round).toInt();
    // An unknown round gives ratio 0 and category 0. Example: ratio 1.5 and 10 points to subtract
    // give -15.
    const double amount = ratio * points;
    const double signedAmount = subtract ? -amount : amount;
    // When the book records no changes, nothing is written, yet the outcome counts as recorded
    // with the stored total.
    if (m_book.recordsChanges()
        && !m_book.ChangeRound(ScoreField::Adjustment, group, round, category, signedAmount, subtract ? kCauseDeduct : kCauseAdd))
        return failed(group, scoreChangeText(group, round, signedAmount));
    return {true, storedTotal(group), QString()};
}

ScoreOutcome ManualScores::storeHandsetTotal(int group, const QString &round, int value)
{
    // Refused before any lookup or write, so nothing is journalled.
    if (round.isEmpty())
        return {false, storedTotal(group),
                scoreNotRecordedMessage(QStringLiteral("%1号台从抢答器读取的成绩 %2").arg(group).arg(value),
                                        QStringLiteral("没有选择环节"))};
    const int category = m_book.GetRoundKind(round).toInt();
    if (!m_book.SetGroupTotal(group, round, category, value, kCauseRead))
        return failed(group, QStringLiteral("%1号台从抢答器读取的成绩 %2").arg(group).arg(value));
    return {true, storedTotal(group), QString()};
}

std::optional<ManualScores::UndoOffer> ManualScores::undoOffer(QString *refusal) const
{
    const std::optional<ScoreJournalEntry> entry = m_book.UndoCandidate();
    if (!entry) {
        if (refusal)
            *refusal = m_book.lastCauseText();
        return std::nullopt;
    }
    UndoOffer offer;
    offer.journalId = entry->id;
    offer.group = entry->groupNo;
    offer.question
        = QStringLiteral("撤销第%1条记分：%2？").arg(entry->id).arg(scoreChangeText(entry->groupNo, entry->round, entry->amount));
    return offer;
}

ScoreOutcome ManualScores::undo(const UndoOffer &offer)
{
    // Undo() checks the candidate again, so an offer that has gone stale is refused there.
    if (!m_book.Undo(offer.journalId))
        return failed(offer.group, QStringLiteral("撤销第%1条记分").arg(offer.journalId));
    return {true, storedTotal(offer.group), QString()};
}

} // namespace qs
