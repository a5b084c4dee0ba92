#pragma once
// The all-answer round (category "5") on the question screen, a view over
// the session's AllAnswerRound: one small indicator per group, laid out by
// element "共答选手编号" (module "26"), in the answered colour once its keypad
// answer came in; and after "答案" the result table (号台, 选项, 答案, 得分,
// 成绩) in the score panel's place.
#include "core/records.h"

#include <QList>
#include <QObject>

class QFrame;
class QTableWidget;
class QWidget;

namespace qs {

class QuestionSession;

class AllAnswerView : public QObject
{
    Q_OBJECT
public:
    AllAnswerView(QWidget *stage, const TShuXing &element, QuestionSession &session, QObject *parent = nullptr);

    QList<QFrame *> indicators() const { return m_indicators; }
    QTableWidget *table() const { return m_table; }

private:
    void rebuildIndicators();
    void showIndicators();
    void showTable();

    QWidget *m_stage;
    TShuXing m_element;
    QuestionSession &m_session;
    QList<QFrame *> m_indicators;
    QTableWidget *m_table = nullptr;
};

} // namespace qs
