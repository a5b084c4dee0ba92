/*
 * Drives the question screen. QuestionFlow reads and writes the shared TDM state (CurrentRound,
 * BuzzPhase, QuestionPlaying, AllAnswer), moves through a QuestionList, draws through QuestionView
 * and hands buzz-in, timing and scoring to QuestionControl. setUp runs first; afterwards
 * runCommand dispatches each command. Every command that shows a question goes through
 * showQuestion, which copies the row into CurrentRound, publishes it to the bulletin and marks it
 * asked. After each reset or show, the round category decides whether BuzzPhase jumps straight to
 * Answering, the buzz-in is prepared, or the answer timer is set up.
 */
#include "questionflow.h"

#include "questionbulletin.h"
#include "questioncommands.h"
#include "questioncontrol.h"

#include "core/datamodule.h"

namespace qs {

namespace {
const QString kSpaces = QStringLiteral("   ");
} // namespace

// For example, "A", "T", "10", "30" give "环节：A   题型：T   分值：10   答题时间：30", with three spaces
// between the parts.
QString attributeTitle(const QString &roundName, const QString &questionType, const QString &points, const QString &answerTime)
{
    return QStringLiteral("环节：") + roundName + kSpaces + QStringLiteral("题型：") + questionType + kSpaces
        + QStringLiteral("分值：") + points + kSpaces + QStringLiteral("答题时间：") + answerTime;
}

QuestionFlow::QuestionFlow(TDM &dm, QuestionView &view, QuestionControl &control)
    : m_dm(dm)
    , m_view(view)
    , m_control(control)
    , m_list(dm.db())
{
}

QString QuestionFlow::category() const { return m_dm.CurrentRound.Category; }

bool QuestionFlow::presentationMode() const { return isScreenMode(m_dm.CurrentRound.ScreenMode, ScreenMode::Presentation); }

void QuestionFlow::setUp()
{
    stred &round = m_dm.CurrentRound;
    sharedReset();
    m_view.setPointsBox(round.Points);
    // Presentation mode opens no list and shows no question; it returns before TitleMode is
    // cleared, so TitleMode keeps its value in this mode.
    if (presentationMode()) {
        if (isCategory(category(), RoundCategory::Quick))
            m_dm.BuzzPhase = buzzPhaseValue(BuzzPhase::Answering);
        else if (isCategory(category(), {RoundCategory::BuzzIn, RoundCategory::Presentation}))
            m_control.prepareBuzzIn();
        else
            m_control.prepareAnswerTimer();
        return;
    }
    const QuestionListForm form = questionListForm(m_dm.TitleMode, m_dm.RandomOrder != 0, round.GroupFilter);
    m_list.open(round.RoundName, form, round.GroupFilter);
    if (!m_list.isEmpty()) {
        bool numeric = false;
        // The picked number is trimmed and parsed. " 12 " moves to question 12 when the list holds
        // it; a non-number or a number not in the list falls back to the first question.
        const int picked = round.PickedNumber.trimmed().toInt(&numeric);
        if (!numeric || !m_list.moveToNumber(picked))
            m_list.first();
        // m_readOnce stays false here, so the first "读题" shows this same question again instead of
        // moving on.
        showQuestion();
    }
    m_dm.TitleMode.clear();
    // A quick-answer round only sets the phase to Answering here; startQuickAnswer is not called,
    // so its timer does not start at set-up.
    if (isCategory(category(), RoundCategory::Quick))
        m_dm.BuzzPhase = buzzPhaseValue(BuzzPhase::Answering);
    else if (isCategory(category(), {RoundCategory::BuzzIn, RoundCategory::Presentation}))
        m_control.prepareBuzzIn();
    else
        m_control.prepareAnswerTimer();
}

void QuestionFlow::showQuestion()
{
    const QuestionRow *row = m_list.current();
    if (!row)
        return;
    stred &round = m_dm.CurrentRound;
    round.PptFile = row->mediaFile;
    round.MediaKind = row->mediaKind;
    round.QuestionType = row->type;
    round.AnswerTime = row->answerTime;
    // The text always ends in CRLF; the answer is trimmed instead.
    round.QuestionText = row->question + QStringLiteral("\r\n");
    round.Category = row->category;
    round.AnswerText = row->answer.trimmed();
    // The points box keeps what the operator typed in a buzz-in round.
    if (!(isScreenMode(round.ScreenMode, ScreenMode::Normal) && isCategory(row->category, RoundCategory::BuzzIn)))
        m_view.setPointsBox(row->points);
    round.Points = row->points;
    // 1 means the question has media that has not been shown yet; play() and togglePlayButton()
    // show the media when it is 1 and set it to 0.
    m_dm.QuestionPlaying = (!row->mediaFile.trimmed().isEmpty() && mediaKindOf(row->mediaKind) != MediaKind::None) ? 1 : 0;
    m_view.presentQuestion(*row);
    // In random order the next question is unknown, so the bulletin gets no following question.
    publishQuestion(m_dm.bulletin(), round.RoundName, *row, m_dm.RandomOrder ? nullptr : m_list.following());
    // Shown means asked: a board in "消失" mode leaves it out from now on.
    m_list.markCurrentAsked();
}

void QuestionFlow::sharedReset(bool keepReadOnce)
{
    // The phase is set to Reset first. For a quick-answer round outside presentation mode it is
    // then moved straight to Answering.
    m_dm.BuzzPhase = buzzPhaseValue(BuzzPhase::Reset);
    m_control.hideTimerPanel();
    // Only "读题" keeps m_readOnce; every other reset makes the next "读题" show the current question
    // instead of advancing.
    if (!keepReadOnce)
        m_readOnce = false;
    m_control.hideScorePanel();
    m_control.clearFouls();
    if (!presentationMode()) {
        m_dm.QuestionPlaying = 0;
        m_view.setAnswerVisible(false);
        m_view.stopMedia();
        if (isCategory(category(), RoundCategory::Quick))
            m_dm.BuzzPhase = buzzPhaseValue(BuzzPhase::Answering);
        else
            m_control.stopTimer();
    } else {
        m_control.stopTimer();
    }
}

// After "读题", "下一题", "上一题" and "随机" showed a question.
void QuestionFlow::prepareShown(bool afterStep)
{
    const QString c = category();
    // afterStep is true for "下一题", "上一题" and "随机", and then a Presentation-category round gets the
    // answer timer. "读题" passes false, so that category prepares the buzz-in.
    if (isCategory(c, RoundCategory::Quick))
        m_control.startQuickAnswer();
    else if (isCategory(c, RoundCategory::BuzzIn) || (!afterStep && isCategory(c, RoundCategory::Presentation)))
        m_control.prepareBuzzIn();
    else
        m_control.prepareAnswerTimer();
}

// What "下一题", "上一题" and "随机" clear before they move.
void QuestionFlow::clearForStep()
{
    const QString c = category();
    // An all-answer round gets its own resets and sets AllAnswer to 1 without sharedReset. Other
    // rounds skip sharedReset while the phase is Answering, so a running answer keeps its timer,
    // answer box and media.
    if (isCategory(c, RoundCategory::AllAnswer)) {
        m_control.stopTimer();
        m_control.hideTimerPanel();
        m_control.hideScorePanel();
        m_control.resetAllAnswer();
        m_dm.AllAnswer = 1;
    } else if (m_dm.BuzzPhase != buzzPhaseValue(BuzzPhase::Answering)) {
        sharedReset();
    }
    if (isCategory(c, {RoundCategory::Quick, RoundCategory::Pick, RoundCategory::BuzzIn})) {
        m_view.setAnswerVisible(false);
        m_control.hideScorePanel();
    }
    m_control.clearFouls();
}

void QuestionFlow::read()
{
    sharedReset(true);
    bool shown = false;
    // The first "读题" shows the current question without moving. Later ones advance and say so at
    // the end of the list. m_readOnce becomes true even when the list is empty.
    if (!m_readOnce) {
        m_readOnce = true;
        if (m_list.current()) {
            showQuestion();
            shown = true;
        }
    } else if (!m_list.next()) {
        m_dm.dialogs().information(QStringLiteral("题已经答完！"));
    } else {
        showQuestion();
        shown = true;
    }
    if (shown)
        prepareShown(false);
}

void QuestionFlow::step(bool forward)
{
    // Stepping is ignored in random order, and random() is ignored otherwise, so each order has
    // exactly one way to move.
    if (m_dm.RandomOrder)
        return;
    clearForStep();
    const bool moved = forward ? m_list.next() : m_list.prior();
    if (!moved) {
        m_dm.dialogs().information(forward ? QStringLiteral("题到底了！") : QStringLiteral("题到头了！"));
        return;
    }
    showQuestion();
    prepareShown(true);
}

void QuestionFlow::random()
{
    if (!m_dm.RandomOrder)
        return;
    clearForStep();
    const stred &round = m_dm.CurrentRound;
    // The list is reopened on every "随机", in random form and with no title mode. An empty result
    // shows the message, and no question is shown or prepared.
    m_list.open(round.RoundName, questionListForm(QString(), true, round.GroupFilter), round.GroupFilter);
    if (m_list.isEmpty()) {
        m_dm.dialogs().information(QStringLiteral("试题已全部完成!"));
        return;
    }
    showQuestion();
    prepareShown(true);
}

void QuestionFlow::answer()
{
    const QString c = category();
    if (isCategory(c, RoundCategory::AllAnswer)) {
        m_control.judgeAllAnswers();
        return;
    }
    // This check relies on the phase values being ordered, so anything before Shown means no
    // question has been read. Buzz-in and quick-answer rounds skip sharedReset so that their buzz
    // and timer state stays while the answer is shown.
    if (m_dm.BuzzPhase < buzzPhaseValue(BuzzPhase::Shown)) {
        m_dm.dialogs().information(QStringLiteral("请先读题"));
    } else {
        if (!isCategory(c, {RoundCategory::BuzzIn, RoundCategory::Quick}))
            sharedReset();
        m_view.setAnswerVisible(true);
        m_view.refreshAnswerLayout();
    }
    // In pick and buzz-in rounds the timer is stopped and hidden even when the "请先读题" message was
    // shown.
    if (isCategory(c, {RoundCategory::Pick, RoundCategory::BuzzIn})) {
        m_control.stopTimer();
        m_control.hideTimerPanel();
    }
}

void QuestionFlow::play()
{
    if (m_dm.BuzzPhase < buzzPhaseValue(BuzzPhase::Shown))
        return;
    const MediaKind kind = mediaKindOf(m_dm.CurrentRound.MediaKind);
    const QString file = m_dm.CurrentRound.PptFile;
    // The flag toggles: 1 (not shown) shows the media and sets it to 0; 0 hides the media and sets
    // it back to 1.
    if (m_dm.QuestionPlaying) {
        m_dm.QuestionPlaying = 0;
        m_view.showMedia(kind, file);
    } else {
        m_dm.QuestionPlaying = 1;
        m_view.hideMedia(kind);
    }
}

void QuestionFlow::togglePlayButton()
{
    const MediaKind kind = mediaKindOf(m_dm.CurrentRound.MediaKind);
    const QString file = m_dm.CurrentRound.PptFile;
    // Pictures and presentations open in the picture window; the other kinds are shown as "播放"
    // shows them.
    const bool window = kind == MediaKind::Picture || kind == MediaKind::Presentation;
    if (m_dm.QuestionPlaying) {
        m_dm.QuestionPlaying = 0;
        if (window)
            m_view.openMediaWindow(kind, file);
        else
            m_view.showMedia(kind, file);
    } else {
        m_dm.QuestionPlaying = 1;
        if (window)
            m_view.closeMediaWindow();
        else
            m_view.hideMedia(kind);
    }
}

bool QuestionFlow::closePicture()
{
    const MediaKind kind = mediaKindOf(m_dm.CurrentRound.MediaKind);
    // A picture or presentation can only be closed while it is shown, that is, while
    // QuestionPlaying is 0.
    if (m_dm.QuestionPlaying || (kind != MediaKind::Picture && kind != MediaKind::Presentation))
        return false;
    m_dm.QuestionPlaying = 1;
    m_view.closeMediaWindow();
    m_view.hideMedia(kind);
    return true;
}

void QuestionFlow::reset()
{
    sharedReset();
    const QString c = category();
    if (isCategory(c, RoundCategory::Quick)) {
        m_control.hideTimerPanel();
        m_control.hideScorePanel();
        m_view.setAnswerVisible(false);
        m_control.startQuickAnswer();
    } else if (isCategory(c, {RoundCategory::BuzzIn, RoundCategory::Presentation})) {
        m_control.prepareBuzzIn();
    } else {
        m_control.prepareAnswerTimer();
    }
    if (isCategory(c, RoundCategory::AllAnswer)) {
        m_control.stopTimer();
        m_control.hideTimerPanel();
        m_control.hideScorePanel();
        m_control.resetAllAnswer();
    }
}

bool QuestionFlow::runCommand(const QString &c)
{
    // The flow's own commands are matched first. Control commands are forwarded and the control's
    // result is returned; anything else returns false.
    if (c == command::read())
        read();
    else if (c == command::next())
        step(true);
    else if (c == command::previous())
        step(false);
    else if (c == command::random())
        random();
    else if (c == command::answer())
        answer();
    else if (c == command::play())
        play();
    else if (c == command::reset())
        reset();
    else if (c == command::back())
        m_view.closeScreen();
    else if (isControlCommand(c))
        return m_control.runCommand(c);
    else
        return false;
    return true;
}

void QuestionFlow::close()
{
    // Media and the picture window are stopped before the control closes, and the bulletin keeps
    // only the round.
    m_dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
    m_dm.TitleMode.clear();
    m_view.stopMedia();
    m_view.closeMediaWindow();
    m_control.close();
    clearQuestion(m_dm.bulletin());
}

} // namespace qs
