#pragma once
// Points the operator books by hand on the round menu's score panel, apart
// from its widgets: "加分"/"减分" (the typed points times the round's score
// ratio, as an adjustment of the chosen round), "读取分" (a total read back
// from a handset, booked as the adjustment that makes it the group's total)
// and taking back the latest change. Every write goes through the ScoreBook
// in one journalled transaction; the scoring mode is the book's. A change
// that fails is reported in the operator's words and the total given back is
// the stored one.
#include "scorebook.h"

#include <QList>
#include <QString>
#include <optional>

namespace qs {

struct PanelGroup
{
    int number = 0;   // groupno
    int handset = 0;  // ID: the handset's hardware number
    double score = 0; // FenShu
};

struct ScoreOutcome
{
    bool recorded = false; // the change is stored (or there was nothing to store)
    double total = 0;      // the group's stored total after the attempt
    QString message;       // for the operator when not recorded
};

class ManualScores
{
public:
    explicit ManualScores(ScoreBook &book);

    ScoreBook &book() const { return m_book; }

    // Every group by number ("select * from groupname order by groupno").
    QList<PanelGroup> groups() const;
    double storedTotal(int group) const;

    // The points box as a number: finite and within kScoreLimit, else
    // nullopt.
    static std::optional<double> points(const QString &text);

    // "加分" (subtract false) / "减分": R x P on (group, round) as an
    // adjustment; in ratio-sum mode nothing is recorded.
    ScoreOutcome change(int group, const QString &round, bool subtract, double points);
    // "读取分": the handset's total becomes the group's total, journalled.
    ScoreOutcome storeHandsetTotal(int group, const QString &round, int value);

    // Taking back the latest change: the question to confirm ("撤销第N条
    // 记分：3号台「抢答题」加15分？"), or nullopt with the reason why not.
    struct UndoOffer
    {
        qint64 journalId = 0;
        int group = 0;
        QString question;
    };
    std::optional<UndoOffer> undoOffer(QString *refusal) const;
    ScoreOutcome undo(const UndoOffer &offer);

private:
    ScoreOutcome failed(int group, const QString &what) const;

    ScoreBook &m_book;
};

} // namespace qs
