#pragma once
// The all-answer round (category "5") on the question screen, a view over
// the session's AllAnswerRound: one small card per group, laid out by
// element "共答选手编号" (module "26"), lit once its keypad answer came in;
// and after "答案" the result table (号台, 选项, 答案, 得分, 成绩) in a board
// along the bottom of the stage, below the question, sized to its rows.
#include "core/records.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QTableWidget;
class QTextEdit;
class QWidget;

namespace qs {

class QuestionSession;
class StagePanel;

class AllAnswerView : public QObject
{
    Q_OBJECT
public:
    AllAnswerView(QWidget *stage, const TShuXing &element, QuestionSession &session, QObject *parent = nullptr);

    QList<StagePanel *> indicators() const { return m_indicators; }
    QTableWidget *table() const { return m_table; }
    // The board the table sits on.
    StagePanel *board() const { return m_board; }

    // The question's text on the stage: the board is placed under it, and
    // where the text reaches that low it is set smaller until it stands
    // whole above the board (failing that, the board covers whole lines,
    // never half a line).
    void setQuestionText(QTextEdit *question);

    // Lowest stage line the board may reach (the command band starts below).
    static constexpr int kBoardBottom = 702;

private:
    void rebuildIndicators();
    void showIndicators();
    void showTable();
    // Makes room for the board from stage line `boardTop`; returns the top it gets.
    int keepQuestionWhole(int boardTop);

    QWidget *m_stage;
    TShuXing m_element;
    QuestionSession &m_session;
    QList<StagePanel *> m_indicators;
    StagePanel *m_board = nullptr;
    QTableWidget *m_table = nullptr;
    QPointer<QTextEdit> m_question;
};

} // namespace qs
