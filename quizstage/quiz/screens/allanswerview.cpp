#include "allanswerview.h"

#include "quiz/logic/allanswerround.h"
#include "quiz/logic/questionsession.h"

#include <QFrame>
#include <QHeaderView>
#include <QTableWidget>

namespace qs {

namespace {
void paint(QFrame *indicator, const QColor &colour)
{
    QPalette p = indicator->palette();
    p.setColor(QPalette::Window, colour);
    indicator->setPalette(p);
}
} // namespace

AllAnswerView::AllAnswerView(QWidget *stage, const TShuXing &element, QuestionSession &session, QObject *parent)
    : QObject(parent)
    , m_stage(stage)
    , m_element(element)
    , m_session(session)
{
    if (m_element.Width <= 0)
        m_element.Width = 40;
    if (m_element.Height <= 0)
        m_element.Height = 40;
    if (m_element.ColGap <= 0)
        m_element.ColGap = m_element.Width + 10;
    if (m_element.RowGap <= 0)
        m_element.RowGap = m_element.Height + 10;
    m_table = new QTableWidget(stage);
    m_table->setObjectName(QStringLiteral("resultTable"));
    m_table->setGeometry(62, 250, 900, 300);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont f = m_table->font();
    f.setPointSize(16);
    f.setBold(true);
    m_table->setFont(f);
    m_table->hide();
    AllAnswerRound &round = session.allAnswer();
    connect(&round, &AllAnswerRound::tableChanged, this, [this] {
        if (m_indicators.size() != m_session.allAnswer().columns().size())
            rebuildIndicators();
        showTable();
    });
    connect(&round, &AllAnswerRound::indicatorsChanged, this, &AllAnswerView::showIndicators);
    rebuildIndicators();
}

void AllAnswerView::rebuildIndicators()
{
    qDeleteAll(m_indicators);
    m_indicators.clear();
    const QList<AllAnswerRound::Column> &columns = m_session.allAnswer().columns();
    for (int i = 0; i < columns.size(); ++i) {
        auto *indicator = new QFrame(m_stage);
        indicator->setGeometry(allAnswerIndicatorRect(m_element, i, int(columns.size())));
        indicator->setFrameShape(QFrame::Box);
        indicator->setAutoFillBackground(true);
        indicator->setToolTip(QString::number(columns[i].group));
        indicator->hide();
        m_indicators << indicator;
    }
    showIndicators();
}

void AllAnswerView::showIndicators()
{
    const AllAnswerRound &round = m_session.allAnswer();
    const QList<AllAnswerRound::Column> &columns = round.columns();
    for (int i = 0; i < m_indicators.size() && i < columns.size(); ++i) {
        paint(m_indicators[i], columns[i].answered ? QColor(Qt::green) : QColor(Qt::gray));
        m_indicators[i]->setVisible(round.indicatorsVisible());
        if (round.indicatorsVisible())
            m_indicators[i]->raise();
    }
}

void AllAnswerView::showTable()
{
    const AllAnswerRound &round = m_session.allAnswer();
    if (!round.judged()) {
        m_table->hide();
        return;
    }
    m_table->setRowCount(AllAnswerRound::RowCount);
    m_table->setColumnCount(round.columnCount());
    for (int r = 0; r < AllAnswerRound::RowCount; ++r)
        for (int c = 0; c < round.columnCount(); ++c) {
            auto *item = new QTableWidgetItem(round.cell(r, c));
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(r, c, item);
        }
    m_table->resizeRowsToContents();
    m_table->show();
    m_table->raise();
}

} // namespace qs
