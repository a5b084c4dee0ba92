#pragma once
// The content and flow of the question screen without widgets: which
// question is shown, what "读题", "下一题", "上一题", "随机", "答案", "播放"
// and "复位" do, and the shared state they change (CurrentRound, BuzzPhase,
// QuestionPlaying, AllAnswer, haveselect). The screen draws through
// QuestionView; buzz-in, timing and scoring go through QuestionControl.
#include "questionlist.h"

#include <QString>

namespace qs {

class TDM;
class QuestionControl;

// What the screen shows; implemented by the question screen.
class QuestionView
{
public:
    virtual ~QuestionView() = default;
    // Title line, question text, answer box (hidden) and the play button,
    // from the row and CurrentRound as ShowQuestion has just filled it.
    virtual void presentQuestion(const QuestionRow &row) = 0;
    virtual void setPointsBox(const QString &points) = 0;
    virtual void setAnswerVisible(bool visible) = 0;
    // "答案": the answer box's alignment and scroll bar for its line count.
    virtual void refreshAnswerLayout() = 0;
    // "播放" on the stage: picture centred on the stage, video in its panel,
    // sound through the sound player; and the opposite.
    virtual void showMedia(MediaKind kind, const QString &file) = 0;
    virtual void hideMedia(MediaKind kind) = 0;
    // The play button: picture and presentation in the picture window.
    virtual void openMediaWindow(MediaKind kind, const QString &file) = 0;
    virtual void closeMediaWindow() = 0;
    // Reset: media stopped, video panel and picture hidden.
    virtual void stopMedia() = 0;
    virtual void closeScreen() = 0;
};

// The title line "环节：… 题型：… 分值：… 答题时间：…" of CurrentRound.
QString attributeTitle(const QString &roundName, const QString &questionType, const QString &points, const QString &answerTime);

class QuestionFlow
{
public:
    QuestionFlow(TDM &dm, QuestionView &view, QuestionControl &control);

    // Set-up of modes "NOT" and "PPT": resets the question state, opens the
    // list and shows the picked question (mode "NOT"), prepares it.
    void setUp();
    // A command of the command bar or a key. Buzz-in, timing and scoring
    // commands go to the control. Returns false for unknown commands.
    bool runCommand(const QString &command);
    // The play button (the picture window for pictures and presentations).
    void togglePlayButton();
    // Esc while the question's picture (or presentation window) is shown:
    // the picture closes as by its second "播放", the question stays. False
    // when no picture was shown.
    bool closePicture();
    // The screen closes: ScreenMode back to "NOT", TitleMode cleared, media
    // stopped.
    void close();

    const QuestionList &list() const { return m_list; }
    bool readOnce() const { return m_readOnce; }

private:
    void showQuestion();
    void sharedReset(bool keepReadOnce = false);
    void prepareShown(bool afterStep);
    void clearForStep();
    void read();
    void step(bool forward);
    void random();
    void answer();
    void play();
    void reset();
    QString category() const;
    bool presentationMode() const;

    TDM &m_dm;
    QuestionView &m_view;
    QuestionControl &m_control;
    QuestionList m_list;
    bool m_readOnce = false;
};

} // namespace qs
