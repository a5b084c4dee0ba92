/*
 * Turns the score commands of the question screen and the buzzer console into panel changes, score
 * records, handset messages and timer stops. Each command reads the current category from the
 * shared round state. The panel changes only through setPanel, so panelChanged fires on a real
 * change. changeScore and changeConsoleScore both go through record, which weights the points by
 * ScoreRatio and reports failures through recordFailed. Both then read the total back from the
 * recorder, so what is shown and sent is the stored value.
 */
#include "scoredesk.h"

#include "handsetsender.h"
#include "questiontimer.h"
#include "quizports.h"

#include "core/contestvalues.h"
#include "core/numbers.h"
#include "core/programfolder.h"
#include "core/sound.h"
#include "scoring/scorefailure.h"

#include <cmath>

namespace qs {

std::optional<double> pointsValue(const QString &points)
{
    bool ok = false;
    // The text is trimmed so padded input parses; withinScoreLimit rejects values a total may not
    // hold.
    const double v = points.trimmed().toDouble(&ok);
    if (!ok || !withinScoreLimit(v))
        return std::nullopt;
    return v;
}

ScoreDesk::ScoreDesk(QuizStateRef state, ScoreRecorder &recorder, GroupDirectory &groups, HandsetSender &sender,
                     QuestionTimer &timer, Sound &sound, const ProgramFolder &folder, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_recorder(recorder)
    , m_groups(groups)
    , m_sender(sender)
    , m_timer(timer)
    , m_sound(sound)
    , m_folder(folder)
{
}

QString ScoreDesk::category() const { return m_state.round->Category.trimmed(); }

QString ScoreDesk::formatTotal(double total) const { return formatScore(total, decimalsOfFormat(m_rules.scoreFormat)); }

std::optional<int> ScoreDesk::groupNumber(const QString &contestant) const
{
    bool ok = false;
    const int n = contestant.trimmed().toInt(&ok);
    // A number naming no group in the directory counts as no contestant, just like text that is
    // not a number.
    if (!ok || !m_groups.group(n))
        return std::nullopt;
    return n;
}

void ScoreDesk::setPanel(const ScorePanel &panel)
{
    // Equal panels emit nothing, so repeating a command causes no update.
    if (m_panel == panel)
        return;
    m_panel = panel;
    emit panelChanged(m_panel);
}

void ScoreDesk::hidePanel()
{
    ScorePanel p = m_panel;
    p.visible = false;
    setPanel(p);
}

void ScoreDesk::showPanel()
{
    ScorePanel p = m_panel;
    p.visible = true;
    setPanel(p);
}

void ScoreDesk::showScore(const QString &contestant) { showScore(contestant, Origin::Panel); }

void ScoreDesk::showScore(const QString &contestant, Origin origin)
{
    const auto number = groupNumber(contestant);
    if (!number) {
        hidePanel();
        return;
    }
    // The dereference holds because groupNumber has just found this group.
    const GroupEntry group = *m_groups.group(*number);
    const double total = m_recorder.groupScore(*number);
    // After "加分"/"减分" the changed total goes out once, by changeScore.
    if (origin == Origin::Panel)
        m_sender.sendPanelScore(group, total, HandsetSender::Confirmation::Check);
    setPanel({true, QString::number(*number) + QStringLiteral("号台"), QStringLiteral("成绩：") + formatTotal(total)});
    // Showing a score stops the timer whichever command led here.
    m_timer.stop();
}

void ScoreDesk::showFoul(const QString &contestant)
{
    // The box text is shown as it is, without checking that it names a group.
    setPanel({true, contestant, QStringLiteral("违规"), true});
    m_timer.stop();
}

void ScoreDesk::scoreCommand(const QString &contestant)
{
    const QString c = category();
    if (m_panel.visible) {
        // In category 5 a visible panel stays up while the timer label shows anything but the
        // time-up prompt. In any other category, or once time is up, the command hides the panel
        // and stops the timer.
        if (!isCategory(c, RoundCategory::AllAnswer) || m_timer.label().text == QStringLiteral("时间到")) {
            hidePanel();
            m_timer.stop();
        }
    } else if (isCategory(c, RoundCategory::AllAnswer)) {
        // Category 5 shows the panel as it was, not a group's score.
        showPanel();
    } else {
        showScore(contestant);
    }
    // Categories 1 and 8 also stop the timer and hide the timer panel after whichever branch ran.
    if (isCategory(c, {RoundCategory::Pick, RoundCategory::Presentation})) {
        m_timer.stop();
        m_timer.setPanelVisible(false);
    }
}

void ScoreDesk::playChangeSound(ScoreChange change)
{
    m_sound.PlaySound(m_folder.resolve(change == ScoreChange::Add ? m_settings.addSound : m_settings.deductSound));
}

void ScoreDesk::record(int group, ScoreChange change, const QString &points)
{
    const QString c = category();
    const bool recordedCategory = isCategory(c,
                                             {RoundCategory::BuzzIn, RoundCategory::Pick, RoundCategory::PickGroup,
                                              RoundCategory::Risk, RoundCategory::Quick, RoundCategory::Presentation});
    // Only categories 0, 1, 2, 3, 4 and 8 are recorded, and only under the sum and average modes.
    if (!recordedCategory || !isScoreMode(m_rules.scoringMode, {ScoreMode::Sum, ScoreMode::Average}))
        return;
    const QString round = m_state.round->RoundName;
    const auto p = pointsValue(points);
    if (!p) {
        // Not a number: nothing to record, as before. A number too large to
        // add up is said.
        bool numeric = false;
        const double typed = points.trimmed().toDouble(&numeric);
        if (numeric)
            emit recordFailed(
                group,
                scoreNotRecordedMessage(scoreChangeText(group, round, change == ScoreChange::Deduct ? -typed : typed),
                                        scoreFailureCauseText(ScoreFailureCause::OutOfRange)));
        return;
    }
    // Example: points 10 with ScoreRatio 1.5 record 15. A deduction is carried by the subtract
    // flag, not by the sign.
    const double amount = *p * m_state.round->ScoreRatio;
    const bool subtract = change == ScoreChange::Deduct;
    // The trimmed category text is passed as the category number. On failure, the message carries
    // the recorder's own cause.
    if (!m_recorder.addRoundScore(group, round, c.toInt(), subtract, amount))
        emit recordFailed(
            group,
            scoreNotRecordedMessage(scoreChangeText(group, round, subtract ? -amount : amount), m_recorder.failureCause()));
}

void ScoreDesk::changeScore(ScoreChange change, const QString &contestant, const QString &points)
{
    // An empty box does nothing, not even the sound. A box naming no group still plays the sound,
    // then hides the panel.
    if (contestant.trimmed().isEmpty())
        return;
    playChangeSound(change);
    const auto number = groupNumber(contestant);
    if (!number) {
        hidePanel();
        return;
    }
    record(*number, change, points);
    // Origin::ScoreChange keeps showScore from sending the total, because sendChangedScore below
    // sends it once.
    showScore(contestant, Origin::ScoreChange);
    // The total is read after record, so after a failed record it is still the stored one.
    const double total = m_recorder.groupScore(*number);
    emit groupTotalChanged(*number, formatTotal(total));
    m_sender.sendChangedScore(*m_groups.group(*number), total);
    stopTimerAfterChange();
}

void ScoreDesk::stopTimerAfterChange()
{
    const QString c = category();
    if (isCategory(c, {RoundCategory::Pick, RoundCategory::Presentation})) {
        m_timer.stop();
        m_timer.setPanelVisible(false);
    }
}

void ScoreDesk::changeConsoleScore(ScoreChange change, const QString &contestant, const QString &points)
{
    if (contestant.trimmed().isEmpty())
        return;
    playChangeSound(change);
    QList<GroupEntry> targets;
    // The all-groups caption expands to every group in the directory. Text naming no group leaves
    // targets empty, so only the sound and the timer rule take effect.
    if (contestant.trimmed() == allGroupsText()) {
        targets = m_groups.groups();
    } else if (const auto number = groupNumber(contestant)) {
        targets << *m_groups.group(*number);
    }
    // Each target gets its own record, total signal and handset message in directory order, and
    // the panel is not touched.
    for (const GroupEntry &group : std::as_const(targets)) {
        record(group.number, change, points);
        const double total = m_recorder.groupScore(group.number);
        emit groupTotalChanged(group.number, formatTotal(total));
        m_sender.sendConsoleScore(group, total);
    }
    stopTimerAfterChange();
}

} // namespace qs
