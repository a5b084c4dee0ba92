#include "questioncontent.h"

#include "core/numbers.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagepicture.h"
#include "quiz/logic/questionflow.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <array>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_JM");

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

void setTextColor(QTextEdit *edit, const QColor &color)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, color);
    edit->setPalette(p);
}
} // namespace

QuestionLayout QuestionLayout::read(const Settings &settings, const ProgramFolder &folder)
{
    const SectionReader s(settings, kSection);
    auto def = [](const char *key) { return Settings::catalogueDefault(kSection, QString::fromLatin1(key)); };
    QuestionLayout l;
    l.customTitle = s.text(QStringLiteral("HJ_JM_ST_BT"), QString());
    l.showCustomTitle = s.text(QStringLiteral("HJ_JM_ST_BT_View"), QStringLiteral("0")) == QLatin1String("1");
    l.showAttributes = s.text(QStringLiteral("HJ_JM_ST_SX_View"), QStringLiteral("1")) == QLatin1String("1");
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
    l.areaSize = QSize(qMax(50, s.number(QStringLiteral("Question_Width"), 860)),
                       qMax(50, s.number(QStringLiteral("Question_Heigth"), 490)));
    l.answerPicture = existingPicture(folder, s.text(QStringLiteral("HJ_JM_ST_DA_BJ"), def("HJ_JM_ST_DA_BJ")), QString());
    l.answerBackColor = s.color(QStringLiteral("HJ_JM_ST_DA_BCOLOR"), QStringLiteral("$FFFF0000"));
    l.answerBottomGap = s.number(QStringLiteral("HJ_JM_ST_DA_XBJ"), 28);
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
    l.answerSize = QSize(answerWidth > 0 ? answerWidth : l.areaSize.width(), answerHeight > 0 ? answerHeight : 130);
    return l;
}

QRect QuestionLayout::questionArea() const
{
    const int left = (kStageWidth - areaSize.width()) / 2 + areaOffsetX;
    const int top = (kStageHeight - areaSize.height()) / 2 + textTop;
    return QRect(QPoint(left, top), areaSize);
}

QRect QuestionLayout::answerArea() const
{
    const int left = (kStageWidth - answerSize.width()) / 2;
    const int top = kStageHeight - answerBottomGap - answerSize.height();
    return QRect(QPoint(left, top), answerSize);
}

QuestionContent::QuestionContent(QWidget *stage, const QuestionLayout &layout, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
{
    m_title = new StageLabel(stage);
    m_title->setAutoSize(true);
    applyStyle(m_title, layout.titleStyle);
    m_title->move(0, layout.titleTop);

    m_plain = new StageLabel(stage);
    m_plain->setAutoSize(true);
    applyStyle(m_plain, layout.questionStyle);
    m_plain->move(0, layout.textTop);
    // The question shows in the rich area; the plain copy stays behind it.
    m_plain->hide();

    m_question = new QTextEdit(stage);
    makeTransparent(m_question);
    m_question->setGeometry(layout.questionArea());
    m_question->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QRect answerArea = layout.answerArea();
    m_answerPanel = new QFrame(stage);
    m_answerPanel->setFrameShape(QFrame::NoFrame);
    m_answerPanel->setGeometry(answerArea);
    if (!layout.answerPicture.isEmpty()) {
        m_answerPicture = new QLabel(m_answerPanel);
        m_answerPicture->setGeometry(0, 0, answerArea.width(), answerArea.height());
        loadStretchedPicture(m_answerPicture, layout.answerPicture);
    } else {
        QPalette p = m_answerPanel->palette();
        p.setColor(QPalette::Window, colorFromStored(layout.answerBackColor));
        m_answerPanel->setPalette(p);
        m_answerPanel->setAutoFillBackground(true);
    }
    m_answer = new QTextEdit(m_answerPanel);
    makeTransparent(m_answer);
    const int inset = layout.answerInset;
    m_answer->setGeometry(inset, 8, qMax(10, answerArea.width() - 2 * inset), qMax(10, answerArea.height() - 16));
    m_answerPanel->hide();

    m_play = new QPushButton(QStringLiteral("播放"), stage);
    m_play->setGeometry(kStageWidth - 110, 12, 96, 40);
    m_play->setFont(stageFont(QStringLiteral("黑体"), 16, true));
    m_play->setCursor(Qt::PointingHandCursor);
    m_play->setFocusPolicy(Qt::NoFocus);
    m_play->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(180, 20, 20, 200); border: 2px solid rgba(255,255,255,160);"
                       " border-radius: 8px; } QPushButton:hover { color: yellow; }"));
    m_play->hide();
    connect(m_play, &QPushButton::clicked, this, &QuestionContent::playClicked);
}

void QuestionContent::present(const QuestionRow &row, const stred &round, bool mediaPending)
{
    // Title line.
    QString title;
    if (m_layout.showAttributes)
        title = attributeTitle(round.RoundName, round.QuestionType, round.Points, round.AnswerTime);
    else if (m_layout.showCustomTitle && !m_layout.customTitle.isEmpty())
        title = m_layout.customTitle;
    m_title->setText(title);
    centreHorizontally(m_title);

    // Question: its own font, or the screen's.
    QFont font;
    QColor color;
    if (row.ownFont && !row.fontName.trimmed().isEmpty()) {
        font
            = stageFont(row.fontName, row.fontSize > 0 ? row.fontSize : m_layout.questionStyle.size, m_layout.questionStyle.bold);
        color = editorColor(row.fontColorIndex);
    } else {
        font = stageFont(m_layout.questionStyle.fontName, m_layout.questionStyle.size, m_layout.questionStyle.bold);
        color = colorFromStored(m_layout.questionStyle.color);
    }
    m_question->clear();
    m_question->document()->setDefaultFont(font);
    m_question->setFont(font);
    setTextColor(m_question, color);
    if (Qt::mightBeRichText(row.question))
        m_question->setHtml(row.question);
    else
        m_question->setPlainText(row.question);
    m_question->verticalScrollBar()->setValue(0);

    m_plain->setText(row.question);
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
    // Without a picture the panel has the answer colour's background; text in
    // that very colour would not be seen.
    if (m_layout.answerPicture.isEmpty() && answerColor == colorFromStored(m_layout.answerBackColor))
        answerColor = answerColor.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
    m_answer->document()->setDefaultFont(answerFont);
    m_answer->setFont(answerFont);
    setTextColor(m_answer, answerColor);
    m_answer->setPlainText(row.answer);
    m_answerPanel->hide();
    refreshAnswerLayout();

    m_play->setVisible(mediaPending);
}

void QuestionContent::setAnswerVisible(bool visible)
{
    m_answerPanel->setVisible(visible);
    if (visible)
        m_answerPanel->raise();
}

bool QuestionContent::answerVisible() const { return m_answerPanel->isVisible(); }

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
    const int lineHeight = QFontMetrics(m_answer->font()).boundingRect(QStringLiteral("好")).height();
    const bool scroll = (lines + 1) * lineHeight >= boxHeight;
    m_answer->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setTopMargin(0);
    doc->rootFrame()->setFrameFormat(frame);
    if (lines <= 1) {
        const int textHeight = int(doc->documentLayout()->documentSize().height());
        frame.setTopMargin(qMax(0, (boxHeight - textHeight) / 2));
        doc->rootFrame()->setFrameFormat(frame);
    }
    m_answer->verticalScrollBar()->setValue(0);
}

} // namespace qs
