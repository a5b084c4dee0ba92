/*
 * Shows an all-answer round on the stage as a row of numbered indicator cards, one per round
 * column and lit when that group has answered, plus a results board holding a table once the round
 * is judged. The constructor fills in missing element sizes, creates the board and table hidden,
 * and connects the round's signals: tableChanged rebuilds the cards only when the column count
 * changed and then redraws the table, while indicatorsChanged only restyles the cards. Before
 * showing the board, showTable asks keepQuestionWhole, which works on the editor passed to
 * setQuestionText, to shrink the question text or raise the board so no text line is cut in half.
 */
#include "allanswerview.h"

#include "core/ui/stagefonts.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"
#include "quiz/logic/allanswerround.h"
#include "quiz/logic/questionsession.h"

#include <QAbstractTextDocumentLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace qs {

namespace {
// The board keeps 36 px at each side of a 1024 px stage, so kBoardWidth is 952.
constexpr int kBoardLeft = 36;
constexpr int kBoardWidth = 1024 - 2 * kBoardLeft;
constexpr int kPad = 12;          // board edge to table
constexpr int kTitleWidth = 92;   // the row titles' column
constexpr int kRowHeight = 38;    // one line of a row
constexpr int kLineHeight = 28;   // each further stacked choice
constexpr int kHeaderHeight = 40; // 号台 and the group numbers

// The largest font of `base` in which every text fits `cell`.
QFont fontForCells(const QFont &base, const QStringList &texts, const QSize &cell)
{
    // Each fitFont call starts from the font it got for the previous text, so the result fits
    // every text; with no texts it is base unchanged.
    QFont font = base;
    for (const QString &t : texts)
        font = fitFont(font, t, cell); // never larger than what it is given
    return font;
}
} // namespace

AllAnswerView::AllAnswerView(QWidget *stage, const TShuXing &element, QuestionSession &session, QObject *parent)
    : QObject(parent)
    , m_stage(stage)
    , m_element(element)
    , m_session(session)
{
    // Zero or negative sizes fall back to 40 x 40 cards, and missing gaps to the card size plus 10
    // px.
    if (m_element.Width <= 0)
        m_element.Width = 40;
    if (m_element.Height <= 0)
        m_element.Height = 40;
    if (m_element.ColGap <= 0)
        m_element.ColGap = m_element.Width + 10;
    if (m_element.RowGap <= 0)
        m_element.RowGap = m_element.Height + 10;
    // The board and its table are created hidden; only a judged round shows them.
    m_board = new StagePanel(StageFrame::Board, stage);
    m_board->setObjectName(QStringLiteral("resultBoard"));
    m_table = new QTableWidget(m_board);
    m_table->setObjectName(QStringLiteral("resultTable"));
    styleStageTable(m_table);
    m_table->setWordWrap(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setFont(stageFont(QString(), 18, true));
    m_table->horizontalHeader()->setFont(stageFont(QString(), 18, true));
    m_board->hide();
    // The indicators are deleted and recreated only when the column count changes; otherwise a
    // table change just redraws the table.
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
    // qDeleteAll frees each card and the number label inside it.
    qDeleteAll(m_indicators);
    m_indicators.clear();
    const QList<AllAnswerRound::Column> &columns = m_session.allAnswer().columns();
    for (int i = 0; i < columns.size(); ++i) {
        auto *indicator = new StagePanel(StageFrame::Card, m_stage);
        indicator->setGeometry(allAnswerIndicatorRect(m_element, i, int(columns.size())));
        auto *number = new QLabel(QString::number(columns[i].group), indicator);
        number->setAlignment(Qt::AlignCenter);
        number->setGeometry(indicator->rect().adjusted(2, 2, -2, -4));
        // The number's font is shrunk from 16 px until the group number fits its label.
        number->setFont(fitFont(stageFont(QString(), 16, true), number->text(), number->size()));
        // Cards start hidden; showIndicators decides their visibility from the round.
        indicator->hide();
        m_indicators << indicator;
    }
    showIndicators();
}

void AllAnswerView::showIndicators()
{
    const AllAnswerRound &round = m_session.allAnswer();
    const QList<AllAnswerRound::Column> &columns = round.columns();
    // Bounded by both lists, so a card list out of step with the columns is never indexed past its
    // end.
    for (int i = 0; i < m_indicators.size() && i < columns.size(); ++i) {
        // Lit gold once the group's answer is in.
        const StageFrame frame = columns[i].answered ? StageFrame::Winner : StageFrame::Card;
        m_indicators[i]->setFrame(frame);
        // The first QLabel child is the group number; its text colour follows the frame so it
        // stays readable when lit.
        if (auto *number = m_indicators[i]->findChild<QLabel *>()) {
            QPalette p = number->palette();
            p.setColor(QPalette::WindowText, stageFrameText(frame));
            number->setPalette(p);
        }
        m_indicators[i]->setVisible(round.indicatorsVisible());
        if (round.indicatorsVisible())
            m_indicators[i]->raise();
    }
}

void AllAnswerView::showTable()
{
    const AllAnswerRound &round = m_session.allAnswer();
    // An unjudged round shows no board at all.
    if (!round.judged()) {
        m_board->hide();
        return;
    }
    // The group numbers are the gold header; the other rows follow.
    const int groups = round.columnCount() - 1;
    const int rows = AllAnswerRound::RowCount - 1;
    m_table->clearSpans();
    m_table->setRowCount(rows);
    m_table->setColumnCount(groups + 1);
    const int inner = kBoardWidth - 2 * kPad;
    // Inner width is 952 - 2 * 12 = 928; minus the 92 px title column leaves 836, so 4 groups get
    // 209 px each; with no groups the division is skipped.
    const int columnWidth = groups > 0 ? (inner - kTitleWidth) / groups : inner - kTitleWidth;
    QStringList headers, texts;
    for (int c = 0; c <= groups; ++c)
        headers << round.cell(AllAnswerRound::GroupRow, c);
    m_table->setHorizontalHeaderLabels(headers);
    int choiceLines = 1;
    for (int r = 0; r < rows; ++r) {
        const int row = r + 1;
        for (int c = 0; c <= groups; ++c) {
            QString text = round.cell(row, c);
            if (row == AllAnswerRound::ChoicesRow) {
                text = text.trimmed(); // stacked one per line
                // Each choice sits on its own line: "A\nB\nC" counts 3 lines and makes that row
                // taller.
                choiceLines = qMax(choiceLines, int(text.count(QLatin1Char('\n'))) + 1);
            }
            auto *item = new QTableWidgetItem(text);
            item->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) : Qt::Alignment(Qt::AlignCenter));
            m_table->setItem(r, c, item);
            // Only the group cells outside the answer row, which spans wider, are gathered for
            // fitting the font; the title column keeps the base font.
            if (c > 0 && row != AllAnswerRound::AnswerRow)
                texts << text.split(QLatin1Char('\n'));
        }
    }
    // The right answer belongs to the question, not to group 1: it spans
    // every group's column.
    if (groups > 1)
        m_table->setSpan(AllAnswerRound::AnswerRow - 1, 1, 1, groups);
    texts << headers.mid(1);

    const QFont base = stageFont(QString(), 18, true);
    // Every cell line must fit its column less 8 px and one 38 px row less 6 px.
    const QFont cellFont = fontForCells(base, texts, QSize(columnWidth - 8, kRowHeight - 6));
    m_table->setFont(cellFont);
    m_table->horizontalHeader()->setFont(cellFont);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= groups; ++c)
            if (QTableWidgetItem *item = m_table->item(r, c))
                item->setFont(c == 0 ? base : cellFont);
    m_table->setColumnWidth(0, kTitleWidth);
    for (int c = 1; c <= groups; ++c)
        m_table->setColumnWidth(c, columnWidth);
    m_table->horizontalHeader()->setFixedHeight(kHeaderHeight);
    int height = kHeaderHeight;
    for (int r = 0; r < rows; ++r) {
        // The choices row grows 28 px per extra line: 3 lines give 38 + 2 * 28 = 94 px.
        const int h = r + 1 == AllAnswerRound::ChoicesRow ? kRowHeight + (choiceLines - 1) * kLineHeight : kRowHeight;
        m_table->setRowHeight(r, h);
        height += h;
    }
    const int boardHeight = height + 2 * kPad + 6; // the frame's shadow sits below
    // The board's bottom stays at kBoardBottom; keepQuestionWhole may only raise its top.
    const int top = keepQuestionWhole(kBoardBottom - boardHeight);
    m_board->setGeometry(kBoardLeft, top, kBoardWidth, kBoardBottom - top);
    // When the top was raised, the table is centred in the extra height: 40 px extra moves it 20
    // px down.
    m_table->setGeometry(kPad, kPad + (kBoardBottom - top - boardHeight) / 2, kTitleWidth + groups * columnWidth, height);
    m_board->show();
    m_board->raise();
}

// The question editor may be null, in which case keepQuestionWhole leaves the board's top as it
// is.
void AllAnswerView::setQuestionText(QTextEdit *question) { m_question = question; }

int AllAnswerView::keepQuestionWhole(int boardTop)
{
    QTextEdit *q = m_question;
    // A hidden or missing editor cannot be cut, so the top stays.
    if (!q || !q->isVisibleTo(m_stage))
        return boardTop;
    QTextDocument *doc = q->document();
    // A screen not on view yet has not laid its text out.
    if (doc->textWidth() <= 0)
        doc->setTextWidth(q->width() - 2 * q->frameWidth());
    // Where the text ends on the stage (the editor and the board share the stage).
    const auto textBottom = [q, doc] {
        // Stage y of the text's end: editor top, plus viewport offset, plus document height, less
        // the scrolled part.
        return q->geometry().top() + q->viewport()->geometry().top() + int(doc->size().height())
            - q->verticalScrollBar()->value();
    };
    // Smaller text, down to two thirds of its size, while it runs under the board.
    QFont font = doc->defaultFont();
    const int start = font.pixelSize();
    // Shrinks in 2 px steps until the text ends 4 px above the board, but not below the larger of
    // kMinFittedPixelSize and two thirds of the start: a 30 px start stops at 20.
    while (textBottom() > boardTop - 4 && font.pixelSize() > qMax(kMinFittedPixelSize, start * 2 / 3)) {
        font.setPixelSize(font.pixelSize() - 2);
        doc->setDefaultFont(font);
        q->setFont(font);
    }
    if (textBottom() <= boardTop - 4)
        return boardTop;
    // Still too long: the board's edge goes to the top of the line it would cut.
    const int docTop = q->geometry().top() + q->viewport()->geometry().top() - q->verticalScrollBar()->value();
    // Walks every laid-out line in order and stops at the first one that straddles the board's
    // top.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(block);
        QTextLayout *layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int lineTop = docTop + int(box.top() + line.y());
            const int lineBottom = lineTop + int(line.height());
            if (lineTop < boardTop && lineBottom > boardTop)
                return qMax(q->geometry().top(), lineTop - 2);
        }
    }
    // The text reaches the board yet no line straddles its edge, so the top stays.
    return boardTop;
}

} // namespace qs
