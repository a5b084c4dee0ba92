#pragma once
// What the round menu's score panel does, apart from its widgets: "加分"/
// "减分" for one group or all ("全选"), each group recorded through the
// score book and then shown and sent to its handset in turn; "同步分";
// "读取分" (each total read back is booked, journalled); taking back the
// latest change after the operator confirms. A change that is not recorded
// is told to the operator (one message when the walk ends) and the total
// shown stays the stored one.
#include "scoring/manualscores.h"

#include <QObject>
#include <QStringList>
#include <optional>

namespace qs {

class Dialogs;
class HandsetScoreLink;

class RoundMenuScoreDesk : public QObject
{
    Q_OBJECT
public:
    RoundMenuScoreDesk(ScoreBook &book, HandsetScoreLink &link, Dialogs &dialogs, QObject *parent = nullptr);

    ManualScores &scores() { return m_scores; }
    QList<PanelGroup> groups() const { return m_scores.groups(); }
    QString formatTotal(double total) const { return m_scores.book().formatScore(total); }
    QString storedTotalText(int group) const { return formatTotal(m_scores.storedTotal(group)); }
    bool isBusy() const;

    // `group`: one group number, or nullopt for every group ("全选").
    void changePoints(std::optional<int> group, const QString &round, const QString &points, bool subtract);
    void syncScores(std::optional<int> group);
    void readScores(std::optional<int> group, const QString &round);
    // Asks to take back the latest change (naming group, round and amount);
    // a refusal is said instead.
    void undoLast();

signals:
    void busyChanged(bool busy);
    // A group's turn in a walk: its number and stored total, shown at once.
    void groupShown(int group, const QString &total);
    // A group's stored total changed outside a walk (an undo, a read).
    void totalChanged(int group, const QString &total);

private:
    void setBusy(bool busy);
    void finish();

    ManualScores m_scores;
    HandsetScoreLink &m_link;
    Dialogs &m_dialogs;
    bool m_busy = false;
    QStringList m_failures;
};

} // namespace qs
