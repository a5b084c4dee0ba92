#pragma once
// What the question screen shows of a question: the title line, the
// question's number, the question text (rich or plain, its lines broken by
// the Chinese rules), the answer panel on a cream stage frame with its
// alignment and scroll bar, and the play button of attached media. Styled by
// section HJ_JM of the settings, read when the screen opens.
#include "core/ui/stagekit.h"

#include "core/records.h"
#include "quiz/logic/questionrow.h"

#include <QColor>
#include <QObject>
#include <QRect>

class QLabel;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace qs {

class StagePanel;

// Word joiners through a laid-out document, so that its lines break by the
// Chinese rules (see core/linebreak.h) in plain and rich text alike.
void bindDocumentPunctuation(QTextDocument *document);

struct QuestionLayout
{
    // Title line.
    QString customTitle;          // HJ_JM_ST_BT
    bool showCustomTitle = false; // HJ_JM_ST_BT_View
    bool showAttributes = true;   // HJ_JM_ST_SX_View
    int titleTop = 10;            // HJ_JM_ST_BT_TOP_
    CaptionStyle titleStyle;
    // Question.
    int areaOffsetX = 10; // HJ_JM_ST_BT_TOP
    int textTop = 75;     // HJ_JM_ST_WT_TOP
    CaptionStyle questionStyle;
    QSize areaSize {860, 490}; // Question_Width, Question_Heigth
    // Answer.
    int answerBottomGap = 28; // HJ_JM_ST_DA_XBJ
    int answerInset = 20;     // HJ_JM_ST_DA_LEFT
    QString answerAlignment;  // HJ_JM_ST_DA_Alignment: "靠左", "居中", "靠右"
    CaptionStyle answerStyle;
    QSize answerSize {860, 130}; // Answer_Width, Answer_Height

    static QuestionLayout read(const Settings &settings, const ProgramFolder &folder);
    // The question area on the stage: centred, then offset.
    QRect questionArea() const;
    QRect answerArea() const;
};

class QuestionContent : public QObject
{
    Q_OBJECT
public:
    QuestionContent(QWidget *stage, const QuestionLayout &layout, QObject *parent = nullptr);

    const QuestionLayout &layout() const { return m_layout; }

    // Shows a question: CurrentRound holds its round name, kind, points and
    // answer time. The answer panel stays hidden; the play button shows
    // when the question has media to play.
    void present(const QuestionRow &row, const stred &round, bool mediaPending);
    void setAnswerVisible(bool visible);
    bool answerVisible() const;
    // Alignment and scroll bar of the answer for its line count.
    void refreshAnswerLayout();

    StageLabel *title() const { return m_title; }
    QTextEdit *question() const { return m_question; }
    StageLabel *plainText() const { return m_plain; }
    StagePanel *answerPanel() const { return m_answerPanel; }
    // "第n题" on its card; hidden for a round's title page.
    StageLabel *numberBadge() const { return m_number; }
    QTextEdit *answer() const { return m_answer; }
    QPushButton *playButton() const { return m_play; }
    int answerLineCount() const;

signals:
    void playClicked();

private:
    QuestionLayout m_layout;
    StageLabel *m_title = nullptr;
    QTextEdit *m_question = nullptr;
    StageLabel *m_plain = nullptr;
    StagePanel *m_numberCard = nullptr;
    StageLabel *m_number = nullptr;
    StagePanel *m_answerPanel = nullptr;
    QTextEdit *m_answer = nullptr;
    QPushButton *m_play = nullptr;
};

} // namespace qs
