/*
 * Runs the score panel's actions against the score book and the handset link, with one busy state
 * guarding them all. Adding, deducting, syncing and reading each build a list of group targets,
 * set busy, and hand the list to HandsetScoreLink with a per-group callback and a closing
 * callback. finish() clears busy and shows any collected failures as one warning. An undo runs at
 * once, through dialogs. Busy counts while either the desk or the link is busy, so a new action
 * started meanwhile is dropped, not queued.
 */
#include "roundmenuscoredesk.h"

#include "handsetscorelink.h"

#include "core/dialogs.h"
#include "core/numbers.h"

namespace qs {

RoundMenuScoreDesk::RoundMenuScoreDesk(ScoreBook &book, HandsetScoreLink &link, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_scores(book)
    , m_link(link)
    , m_dialogs(dialogs)
{
}

// The link's own busy state counts too, so a link walk started elsewhere also blocks these
// actions.
bool RoundMenuScoreDesk::isBusy() const { return m_busy || m_link.isBusy(); }

void RoundMenuScoreDesk::setBusy(bool busy)
{
    // Emits only on a real change, so the panel toggles its captions once per walk.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

void RoundMenuScoreDesk::finish()
{
    // Busy clears before the warning opens, so the captions are enabled again while the dialog
    // shows.
    setBusy(false);
    if (m_failures.isEmpty())
        return;
    // Two failed groups give one dialog with two paragraphs; the list is emptied first so the next
    // walk starts clean.
    const QString message = m_failures.join(QStringLiteral("\n\n"));
    m_failures.clear();
    m_dialogs.warning(message);
}

void RoundMenuScoreDesk::changePoints(std::optional<int> group, const QString &round, const QString &points, bool subtract)
{
    if (isBusy())
        return;
    const std::optional<double> p = ManualScores::points(points);
    if (!p) {
        // Not a number: nothing happens. A number no total may hold is said.
        bool numeric = false;
        // Rejected text that still parses as a number is out of range and is told; empty or
        // non-numeric text returns silently. For "全选" the message names group 0, and a deduction
        // of 5 reads as -5.
        const double typed = points.trimmed().toDouble(&numeric);
        if (numeric)
            m_dialogs.warning(scoreNotRecordedMessage(scoreChangeText(group.value_or(0), round, subtract ? -typed : typed),
                                                      scoreFailureCauseText(ScoreFailureCause::OutOfRange)));
        return;
    }
    QList<HandsetScoreLink::GroupTarget> targets;
    // nullopt takes every group; a number matching no group leaves the list empty and nothing
    // happens. Each value starts at 0 and is filled in during the walk.
    for (const PanelGroup &g : m_scores.groups())
        if (!group || g.number == *group)
            targets.append({g.number, g.handset, 0});
    if (targets.isEmpty())
        return;
    setBusy(true);
    const double amount = *p;
    // Each group in turn: record, show (the walk is seen), send.
    m_link.sendScores(
        targets,
        [this, round, subtract, amount](HandsetScoreLink::GroupTarget &t) {
            // Booking happens inside the per-group callback, so each group is recorded just before
            // its value is sent; the total shown is the one the book returns, recorded or not.
            const ScoreOutcome out = m_scores.change(t.number, round, subtract, amount);
            if (!out.recorded)
                m_failures << out.message;
            // Written through the reference, so the link sends this value for this group.
            t.value = handsetValue(out.total);
            emit groupShown(t.number, formatTotal(out.total));
        },
        [this] { finish(); });
}

void RoundMenuScoreDesk::syncScores(std::optional<int> group)
{
    if (isBusy())
        return;
    QList<HandsetScoreLink::GroupTarget> targets;
    const QList<PanelGroup> all = m_scores.groups();
    // Wired displays get every group whatever was chosen, with negative totals sent as 0; keypads
    // get the chosen group or all, unclamped. With neither model the list stays empty.
    if (m_link.serialModel()) {
        for (const PanelGroup &g : all)
            targets.append({g.number, g.handset, qMax(0, handsetValue(g.score))});
    } else if (m_link.keypadModel()) {
        for (const PanelGroup &g : all)
            if (!group || g.number == *group)
                targets.append({g.number, g.handset, handsetValue(g.score)});
    }
    if (targets.isEmpty())
        return;
    setBusy(true);
    // No per-group callback: the values are already in the targets.
    m_link.sendScores(targets, nullptr, [this] { finish(); });
}

void RoundMenuScoreDesk::readScores(std::optional<int> group, const QString &round)
{
    if (isBusy())
        return;
    QList<HandsetScoreLink::GroupTarget> targets;
    for (const PanelGroup &g : m_scores.groups())
        if (!group || g.number == *group)
            targets.append({g.number, g.handset, 0});
    if (targets.isEmpty())
        return;
    setBusy(true);
    m_link.readScores(
        targets,
        [this, round](int number, int value) {
            // Each value read back is stored as that group's total for the round; it is reported
            // through totalChanged, not groupShown.
            const ScoreOutcome out = m_scores.storeHandsetTotal(number, round, value);
            if (!out.recorded)
                m_failures << out.message;
            emit totalChanged(number, formatTotal(out.total));
        },
        [this] { finish(); });
}

void RoundMenuScoreDesk::undoLast()
{
    if (isBusy())
        return;
    QString refusal;
    // When no change can be taken back, undoOffer returns nullopt and leaves the reason in
    // refusal.
    const std::optional<ManualScores::UndoOffer> offer = m_scores.undoOffer(&refusal);
    if (!offer) {
        m_dialogs.information(refusal, QStringLiteral("撤销记分"));
        return;
    }
    // Any answer but Yes leaves the scores as they are.
    if (m_dialogs.question(offer->question, QStringLiteral("撤销记分")) != Dialogs::Button::Yes)
        return;
    const ScoreOutcome out = m_scores.undo(*offer);
    if (!out.recorded)
        m_dialogs.warning(out.message);
    // Emitted even when the undo was not recorded, so the panel shows the total the book reports.
    emit totalChanged(offer->group, formatTotal(out.total));
}

} // namespace qs
