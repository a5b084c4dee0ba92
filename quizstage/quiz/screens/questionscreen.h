#pragma once
// TF_STN, the question screen, in modes "NOT" (one question at a time) and
// "PPT" (the round's presentation in the slide viewer). Its parts:
//   QuestionFlow     (quiz/logic) which question, and what the commands do
//   QuestionContent  title, question text, answer panel, play button
//   QuestionMedia    picture, video, sound, the picture window
//   QuestionBar      the command bar with the contestant and points boxes
//   QuestionControl  buzz-in, answer timer and scoring: the seam where that
//                    logic plugs in (QuizServices::questionControl); until
//                    then BasicQuestionControl keeps BuzzPhase moving.
// Every command, from a key, a caption or a buzzer, goes through RunCommand.
#include "quizscreens.h"

#include "core/ui/stagescreen.h"
#include "quiz/logic/questionflow.h"

#include <memory>

class QComboBox;

namespace qs {

class PointsBox;
class PresentationViewer;
class QuestionBar;
class QuestionContent;
class QuestionControl;
class QuestionMedia;

class TF_STN : public StageScreen, private QuestionView
{
    Q_OBJECT
public:
    TF_STN(StageContext &context, const QuizServices &services, QWidget *parent = nullptr);
    ~TF_STN() override;

    // Set-up and shown modally. With an empty port setting the operator is
    // told "当前串口号为空，请设置串口号" and the screen does not open (no
    // question is marked asked).
    void inp();
    // Set-up without showing (inp() runs it); false when the screen must
    // not open.
    bool prepare();

    // The single entry of all commands.
    void RunCommand(const QString &command);
    // The play button ("播放" on the stage, next to the question).
    void Button1Click();

    QString screenMode() const { return m_mode; }
    const QuestionFlow *flow() const { return m_flow.get(); }
    QuestionContent *content() const { return m_content; }
    QuestionMedia *media() const { return m_media; }
    QuestionBar *bar() const { return m_bar; }
    QComboBox *contestantBox() const;
    PointsBox *pointsBox() const;
    PresentationViewer *presentation() const { return m_viewer; }
    QuestionControl &control() const { return *m_control; }

    void pointerAt(const QPoint &stagePos) override;

protected:
    void runCommand(const QString &name) override;
    void FormActivate() override;
    bool FormKeyDown(QKeyEvent *event) override;
    QList<KeyHelp> operatorKeys() const override;
    QStringList operatorNotes() const override;

private:
    // QuestionView
    void presentQuestion(const QuestionRow &row) override;
    void setPointsBox(const QString &points) override;
    void setAnswerVisible(bool visible) override;
    void refreshAnswerLayout() override;
    void showMedia(MediaKind kind, const QString &file) override;
    void hideMedia(MediaKind kind) override;
    void openMediaWindow(MediaKind kind, const QString &file) override;
    void closeMediaWindow() override;
    void stopMedia() override;
    void closeScreen() override;

    void layoutNormal();
    void layoutPresentation();
    void fillContestants();
    void finish();
    bool closePicture();

    QuizServices m_services;
    QString m_mode;
    QuestionContent *m_content = nullptr;
    QuestionMedia *m_media = nullptr;
    QuestionBar *m_bar = nullptr;
    PresentationViewer *m_viewer = nullptr;
    std::unique_ptr<QuestionControl> m_control;
    std::unique_ptr<QuestionFlow> m_flow;
    bool m_prepared = false;
    bool m_finished = false;
};

} // namespace qs
