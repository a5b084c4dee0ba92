/*
 * Shows one question on the stage: QuestionLayout::read turns the HJ_JM settings section into
 * positions, sizes and caption styles, and the QuestionContent constructor builds the title, the
 * number card, the question and answer text boxes and the play button from that layout. present()
 * then fills these widgets for each question in turn and leaves the answer panel hidden.
 * refreshAnswerLayout() has to run after the answer text is set, because it picks alignment,
 * scroll bar and vertical centring from the laid-out line count. bindDocumentPunctuation rewrites
 * a document in place, using the edits that punctuationEdits returns for each block.
 */
#include "questioncontent.h"

#include "core/linebreak.h"
#include "core/numbers.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "quiz/logic/questionflow.h"
#include "quiz/logic/questionlist.h"
#include "timerdisc.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <array>

namespace qs {

namespace {
// Settings section that every key read in QuestionLayout::read belongs to.
const QString kSection = QStringLiteral("HJ_JM");
// Room left and right of the title line (the header's corner brackets).
constexpr int kTitleMargin = 60;

// Makes the edit a display-only overlay: no frame, focus or selection, and no painted background,
// so the stage shows through. Horizontal scrolling is always off, so text wraps; each caller sets
// the vertical policy.
void makeTransparent(QTextEdit *edit)
{
    edit->setFrameShape(QFrame::NoFrame);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setTextInteractionFlags(Qt::NoTextInteraction);
    edit->viewport()->setAutoFillBackground(false);
    edit->setAttribute(Qt::WA_TranslucentBackground);
    edit->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Sets the palette's Text role. This colours only text that has no colour of its own, so an HTML
// question that sets its own colours keeps them.
void setTextColor(QTextEdit *edit, const QColor &color)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, color);
    edit->setPalette(p);
}
} // namespace

// Returns at once for a null document. Blocks are walked from last to first, so edits made in one
// block never move the positions of the blocks still to be done; block.position() is read again
// for each edit.
void bindDocumentPunctuation(QTextDocument *document)
{
    if (!document)
        return;
    QTextCursor cursor(document);
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        const QList<TextEdit> edits = punctuationEdits(block.text());
        // From the end, so the positions before stay where they are.
        for (auto it = edits.crbegin(); it != edits.crend(); ++it) {
            // Selects from the edit's position across removeLength characters; insertText then
            // replaces that selection, and a removeLength of 0 makes it a pure insertion.
            cursor.setPosition(block.position() + int(it->position));
            cursor.setPosition(block.position() + int(it->position + it->removeLength), QTextCursor::KeepAnchor);
            cursor.insertText(it->insert);
        }
    }
}

// Each field takes the default given here when its key is absent. The folder argument is not read.
QuestionLayout QuestionLayout::read(const Settings &settings, const ProgramFolder &folder)
{
    const SectionReader s(settings, kSection);
    QuestionLayout l;
    l.customTitle = s.text(QStringLiteral("HJ_JM_ST_BT"), QString());
    // Flags count as set only when the stored text is exactly "1". The custom title is off by
    // default and the attribute title is on.
    l.showCustomTitle = s.text(QStringLiteral("HJ_JM_ST_BT_View"), QStringLiteral("0")) == QLatin1String("1");
    l.showAttributes = s.text(QStringLiteral("HJ_JM_ST_SX_View"), QStringLiteral("1")) == QLatin1String("1");
    // HJ_JM_ST_BT_TOP_ (with the trailing underscore) is the title's top, while HJ_JM_ST_BT_TOP
    // below is the question area's horizontal offset.
    l.titleTop = s.number(QStringLiteral("HJ_JM_ST_BT_TOP_"), 10);
    l.titleStyle
        = {s.text(QStringLiteral("HJ_JM_ST_BT_NAME"), QStringLiteral("黑体")), s.number(QStringLiteral("HJ_JM_ST_BT_SIZE"), 20),
           s.color(QStringLiteral("HJ_JM_ST_BT_COLOR"), QStringLiteral("$FFFF0000")),
           s.bold(QStringLiteral("HJ_JM_ST_BT_BOLD"), QStringLiteral("粗体"))};
    l.areaOffsetX = s.number(QStringLiteral("HJ_JM_ST_BT_TOP"), 10);
    l.textTop = s.number(QStringLiteral("HJ_JM_ST_WT_TOP"), 75);
    l.questionStyle
        = {s.text(QStringLiteral("HJ_JM_ST_WT_NAME"), QStringLiteral("黑体")), s.number(QStringLiteral("HJ_JM_ST_WT_SIZE"), 30),
           s.color(QStringLiteral("HJ_JM_ST_WT_COLOR"), QStringLiteral("0")),
           s.bold(QStringLiteral("HJ_JM_ST_WT_BOLD"), QStringLiteral("粗体"))};
    // Both sides are kept at 50 or more. The key name Question_Heigth is used as it is stored.
    l.areaSize = QSize(qMax(50, s.number(QStringLiteral("Question_Width"), 860)),
                       qMax(50, s.number(QStringLiteral("Question_Heigth"), 490)));
    // The answer panel is a stage frame: the stored picture (HJ_JM_ST_DA_BJ,
    // a glossy bitmap stretched with dark corners) and back colour
    // (HJ_JM_ST_DA_BCOLOR) are not used.
    l.answerBottomGap = s.number(QStringLiteral("HJ_JM_ST_DA_XBJ"), 28);
    // Kept within 0..200 so the answer edit's width, which is panel width minus twice the inset,
    // is less likely to collapse.
    l.answerInset = qBound(0, s.number(QStringLiteral("HJ_JM_ST_DA_LEFT"), 20), 200);
    l.answerAlignment = s.text(QStringLiteral("HJ_JM_ST_DA_Alignment"), QStringLiteral("居中"));
    l.answerStyle
        = {s.text(QStringLiteral("HJ_JM_ST_DA_NAME"), QStringLiteral("黑体")), s.number(QStringLiteral("HJ_JM_ST_DA_SIZE"), 28),
           s.color(QStringLiteral("HJ_JM_ST_DA_COLOR"), QStringLiteral("$FFFF0000")),
           s.bold(QStringLiteral("HJ_JM_ST_DA_BOLD"), QStringLiteral("粗体"))};
    // Answer_Width / Answer_Height ship empty: the panel then takes the
    // question area's width and room for two lines.
    const int answerWidth = s.number(QStringLiteral("Answer_Width"), 0);
    const int answerHeight = s.number(QStringLiteral("Answer_Height"), 0);
    // A stored width or height of 0 or less falls back to the question area's width and a height
    // of 130.
    l.answerSize = QSize(answerWidth > 0 ? answerWidth : l.areaSize.width(), answerHeight > 0 ? answerHeight : 130);
    return l;
}

// Centred on the stage, then shifted right by areaOffsetX and down by textTop. With the default
// 860x490 area and an offset of 10, left is (kStageWidth - 860) / 2 + 10.
QRect QuestionLayout::questionArea() const
{
    const int left = (kStageWidth - areaSize.width()) / 2 + areaOffsetX;
    const int top = (kStageHeight - areaSize.height()) / 2 + textTop;
    return QRect(QPoint(left, top), areaSize);
}

QRect QuestionLayout::answerArea() const
{
    // Centred across the stage, with its bottom edge answerBottomGap above the stage's bottom.
    const int left = (kStageWidth - answerSize.width()) / 2;
    const int top = kStageHeight - answerBottomGap - answerSize.height();
    return QRect(QPoint(left, top), answerSize);
}

// Every widget is a child of the stage (the answer edit and number label are children of their
// panels), so the stage owns them all. Only the title and the question edit start out visible.
QuestionContent::QuestionContent(QWidget *stage, const QuestionLayout &layout, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
{
    // The title line: across the stage less a margin each side, centred,
    // its font shrunk as far as a long title needs.
    m_title = new StageLabel(stage);
    applyStyle(m_title, layout.titleStyle);
    m_title->setAlignment(Qt::AlignCenter);
    const QFont titleFont = m_title->font();
    // The title box is one font line plus 4 pixels tall and stretches between the two margins.
    m_title->setGeometry(kTitleMargin, layout.titleTop, kStageWidth - 2 * kTitleMargin, QFontMetrics(titleFont).height() + 4);
    m_title->setFittedFont(titleFont);

    m_plain = new StageLabel(stage);
    m_plain->setAutoSize(true);
    applyStyle(m_plain, layout.questionStyle);
    // Only the top is set here, because the plain label sizes itself to its text; present() sets x
    // through centreHorizontally.
    m_plain->move(0, layout.textTop);
    // The question shows in the rich area; the plain copy stays behind it.
    m_plain->hide();

    m_question = new QTextEdit(stage);
    makeTransparent(m_question);
    m_question->setGeometry(layout.questionArea());
    m_question->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    styleStageScrollBars(m_question);

    const QRect answerArea = layout.answerArea();
    m_answerPanel = new StagePanel(StageFrame::Band, stage);
    m_answerPanel->setObjectName(QStringLiteral("answerPanel"));
    m_answerPanel->setGeometry(answerArea);
    m_answer = new QTextEdit(m_answerPanel);
    makeTransparent(m_answer);
    const int inset = layout.answerInset;
    // Places the answer edit inside the panel with 10 pixels above and below and answerInset on
    // each side, never smaller than 10x10. For the default 860x130 panel with an inset of 20, this
    // gives 20,10 and 820x110.
    m_answer->setGeometry(inset, 10, qMax(10, answerArea.width() - 2 * inset), qMax(10, answerArea.height() - 20));
    styleStageScrollBars(m_answer);
    m_answerPanel->hide();

    // The question's number on a small card at the board's top left.
    m_numberCard = new StagePanel(StageFrame::Card, stage);
    m_numberCard->setObjectName(QStringLiteral("numberCard"));
    // The number card has a fixed position and size; its label is inset 6 pixels across and 3
    // pixels down.
    m_numberCard->setGeometry(72, 84, 118, 42);
    m_number = new StageLabel(m_numberCard);
    m_number->setObjectName(QStringLiteral("questionNumber"));
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setGeometry(m_numberCard->rect().adjusted(6, 3, -6, -3));
    setCaptionColor(m_number, stagecolor::ink);
    m_number->setFittedFont(stageFont(layout.titleStyle.fontName, 20, true));
    m_numberCard->hide();

    m_play = new QPushButton(QStringLiteral("播放"), stage);
    // Sits 110 pixels in from the stage's right edge and is 96 wide, which leaves 14 pixels on the
    // right.
    m_play->setGeometry(kStageWidth - 110, 12, 96, 40);
    m_play->setFont(stageFont(QStringLiteral("黑体"), 16, true));
    m_play->setCursor(Qt::PointingHandCursor);
    m_play->setFocusPolicy(Qt::NoFocus);
    // A gold stage button, its caption turning red under the mouse like the
    // command bar's.
    m_play->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                         " stop:0 %2, stop:1 %3); border: 2px solid %4; border-radius: 10px; }"
                                         " QPushButton:hover { color: %5; }")
                              .arg(stagecolor::ink.name(), stagecolor::cream.name(), stagecolor::gold.name(),
                                   stagecolor::goldDeep.name(), stagecolor::alert.name()));
    m_play->hide();
    // The click is only relayed as playClicked; the screen decides what playing does.
    connect(m_play, &QPushButton::clicked, this, &QuestionContent::playClicked);
}

// Steps run in order: title, question text, plain copy, answer text, answer layout, play button,
// number card.
void QuestionContent::present(const QuestionRow &row, const stred &round, bool mediaPending)
{
    // Title line.
    QString title;
    // The attribute title wins over the custom title. With neither flag set, or with an empty
    // custom title, the title line is cleared.
    if (m_layout.showAttributes)
        title = attributeTitle(round.RoundName, round.QuestionType, round.Points, round.AnswerTime);
    else if (m_layout.showCustomTitle && !m_layout.customTitle.isEmpty())
        title = m_layout.customTitle;
    m_title->setText(title);

    // Question: its own font, or the screen's.
    QFont font;
    QColor color;
    // The question's own font is used only when ownFont is set and the name is not blank. Its size
    // falls back to the screen's size when 0 or less, boldness always comes from the screen style,
    // and the colour comes from the editor's colour index.
    if (row.ownFont && !row.fontName.trimmed().isEmpty()) {
        font
            = stageFont(row.fontName, row.fontSize > 0 ? row.fontSize : m_layout.questionStyle.size, m_layout.questionStyle.bold);
        color = editorColor(row.fontColorIndex);
    } else {
        font = stageFont(m_layout.questionStyle.fontName, m_layout.questionStyle.size, m_layout.questionStyle.bold);
        color = colorFromStored(m_layout.questionStyle.color);
    }
    // Clearing first means the previous question's content goes before the new default font
    // applies. mightBeRichText decides whether the text is loaded as HTML or as plain text.
    m_question->clear();
    m_question->document()->setDefaultFont(font);
    m_question->setFont(font);
    setTextColor(m_question, color);
    if (Qt::mightBeRichText(row.question))
        m_question->setHtml(row.question);
    else
        m_question->setPlainText(row.question);
    // Punctuation is bound only after the content is loaded, and the view goes back to the top for
    // each new question.
    bindDocumentPunctuation(m_question->document());
    m_question->verticalScrollBar()->setValue(0);

    m_plain->setText(row.question);
    // A positive questionSize overrides the plain label's pixel size and resizes it; otherwise the
    // label keeps its current font.
    if (row.questionSize > 0) {
        QFont f = m_plain->font();
        f.setPixelSize(stagePixelSize(row.questionSize));
        m_plain->setFont(f);
        m_plain->adjustSize();
    }
    centreHorizontally(m_plain);

    // Answer: its own font, or the screen's.
    QFont answerFont;
    QColor answerColor;
    if (row.answerOwnFont && !row.answerFontName.trimmed().isEmpty()) {
        answerFont = stageFont(row.answerFontName, row.answerFontSize > 0 ? row.answerFontSize : m_layout.answerStyle.size,
                               m_layout.answerStyle.bold);
        answerColor = editorColor(row.answerColorIndex);
    } else {
        answerFont = stageFont(m_layout.answerStyle.fontName, m_layout.answerStyle.size, m_layout.answerStyle.bold);
        answerColor = colorFromStored(m_layout.answerStyle.color);
    }
    // A colour that would not read on the cream panel gives way to its ink.
    if (!readsOn(answerColor, stagecolor::cream))
        answerColor = stagecolor::ink;
    m_answer->document()->setDefaultFont(answerFont);
    m_answer->setFont(answerFont);
    setTextColor(m_answer, answerColor);
    m_answer->setPlainText(row.answer);
    bindDocumentPunctuation(m_answer->document());
    // The answer is hidden for every new question. refreshAnswerLayout must come after
    // setPlainText and the punctuation pass, because it counts the final lines.
    m_answerPanel->hide();
    refreshAnswerLayout();

    m_play->setVisible(mediaPending);

    // A number of 0 or less, or the title-page marker, clears the text and hides the card.
    const bool numbered = row.number > 0 && row.number != kTitlePageNumber;
    m_number->setText(numbered ? QStringLiteral("第%1题").arg(row.number) : QString());
    m_numberCard->setVisible(numbered);
}

void QuestionContent::setAnswerVisible(bool visible)
{
    // Raising the panel when it is shown puts it above its stage siblings, such as the question
    // edit and media.
    m_answerPanel->setVisible(visible);
    if (visible)
        m_answerPanel->raise();
}

bool QuestionContent::answerVisible() const { return m_answerPanel->isVisible(); }

// Sets the document's text width to the viewport's width, or to the edit's own width when the
// viewport is 10 or narrower (not yet laid out). It calls documentSize() to force layout, then
// adds up each block's lines, counting a block with no layout or no lines as 1. A paragraph that
// wraps to 3 lines followed by an empty one gives 4.
int QuestionContent::answerLineCount() const
{
    QTextDocument *doc = m_answer->document();
    doc->setTextWidth(m_answer->viewport()->width() > 10 ? m_answer->viewport()->width() : m_answer->width());
    doc->documentLayout()->documentSize(); // lays the document out
    int lines = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        lines += b.layout() ? qMax(1, b.layout()->lineCount()) : 1;
    return lines;
}

void QuestionContent::refreshAnswerLayout()
{
    const int lines = answerLineCount();
    // Any alignment text other than the left or right value means centred.
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (m_layout.answerAlignment == QStringLiteral("靠左"))
        horizontal = Qt::AlignLeft;
    else if (m_layout.answerAlignment == QStringLiteral("靠右"))
        horizontal = Qt::AlignRight;
    QTextDocument *doc = m_answer->document();
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    // One line: centred both ways; more: from the top left.
    format.setAlignment(lines <= 1 ? horizontal : Qt::AlignLeft);
    all.mergeBlockFormat(format);

    const int boxHeight = m_answer->height();
    // The line height is taken from one CJK glyph in the edit's font, which present() has just set
    // to the answer font.
    const int lineHeight = QFontMetrics(m_answer->font()).boundingRect(QStringLiteral("好")).height();
    // The scroll bar is always on once the lines plus one spare line reach the box height. For a
    // 110-pixel box with 30-pixel lines, 3 lines give 120, so the bar shows; 2 lines give 90, so
    // it does not.
    const bool scroll = (lines + 1) * lineHeight >= boxHeight;
    m_answer->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    // The top margin goes back to 0 first, so the height is measured without the previous
    // centring. A single line then gets half the free height as top margin (never negative), which
    // centres it vertically.
    frame.setTopMargin(0);
    doc->rootFrame()->setFrameFormat(frame);
    if (lines <= 1) {
        const int textHeight = int(doc->documentLayout()->documentSize().height());
        frame.setTopMargin(qMax(0, (boxHeight - textHeight) / 2));
        doc->rootFrame()->setFrameFormat(frame);
    }
    // Shows the answer from its first line.
    m_answer->verticalScrollBar()->setValue(0);
}

} // namespace qs
