/*
 * Hosts the question bank's editor dialog and its rich-text editor widget. QuestionTextEditor
 * wraps a QTextEdit with a font toolbar; every toolbar change runs through applyFont, which
 * formats the editor and emits fontChoiceChanged. TF_ST builds three panels (question, scoring
 * item, voting item), and showPanel keeps exactly one visible. TF_ST restores each editor's fonts
 * from section ST_OP, then saves them back on every font signal. prepareAdd or prepareModify fills
 * the question panel and record() reads it back over the prepared base record; prepareItem and
 * item() do the same for the item panels.
 */
#include "questioneditor.h"

#include "itempanels.h"
#include "pagewidgets.h"

#include "core/dialogs.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/wholefile.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qs {

namespace {

// Section under which restoreFonts reads and rememberFonts writes each editor's
// `<prefix>_Font_Name`, `_Font_Size` and `_Font_Color` keys.
const QString kFontSection = QStringLiteral("ST_OP");
// Serves both opening and saving; on save only a name ending in .txt gets plain text, so .htm and
// .html names get HTML.
const QString kDocumentFilter = QStringLiteral("文档 (*.html *.htm *.txt)");
const QString kPictureFilter = QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif)");
// Pictures wider than this are shown at this width (the stage is 1024 wide).
constexpr int kPictureWidthMax = 960;

// The picture file as an <img> whose source is a data URI holding the
// file's bytes, so the document carries the picture wherever it is stored.
QString embeddedPictureHtml(const QString &file, QString *error)
{
    // A file that cannot be opened leaves bytes empty, and the check below then reports it as "not
    // a picture" rather than as an open failure.
    QFile in(file);
    QByteArray bytes;
    if (in.open(QIODevice::ReadOnly))
        bytes = in.readAll();
    // The reader probes the bytes already in memory, so format and size come from the same bytes
    // that are base64-encoded below, and the file is read only once.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    // All three checks must pass; for example, a text file renamed .png yields an empty format or
    // an invalid size, so the function returns an empty string with the error set.
    if (bytes.isEmpty() || format.isEmpty() || !size.isValid()) {
        if (error)
            *error = QStringLiteral("不是图片文件：%1").arg(file);
        return {};
    }
    // Example: a 1600-pixel-wide picture gets width="960", while an 800-wide one gets no width
    // attribute and shows at its own size.
    const QString width = size.width() > kPictureWidthMax ? QStringLiteral(" width=\"%1\"").arg(kPictureWidthMax) : QString();
    return QStringLiteral("<img src=\"data:image/%1;base64,%2\"%3 />")
        .arg(QString::fromLatin1(format), QString::fromLatin1(bytes.toBase64()), width);
}

// Draws a 14×14 icon for a colour-number entry: a transparent pixmap with a gray-outlined square
// in the colour, drawn at 0..13 so the one-pixel pen stays inside the pixmap.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::gray);
    p.setBrush(color);
    p.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

QuestionTextEditor::QuestionTextEditor(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_fontName(new QFontComboBox(this))
    , m_fontSize(new QComboBox(this))
    , m_fontColor(new QComboBox(this))
    , m_enabled(new QCheckBox(QStringLiteral("是否启用"), this))
    , m_editor(new QTextEdit(this))
    , m_bar(new QHBoxLayout)
{
    m_fontName->setFixedWidth(160);
    m_fontSize->setFixedWidth(60);
    m_fontSize->setEditable(true);
    // The box is editable, so any number can be typed; applyFont clamps whatever is entered to
    // 6..96 points.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 40, 48, 56, 64, 72})
        m_fontSize->addItem(QString::number(size));
    // Each entry's text is its own index, so fonts().color stores the colour as a number and
    // setFonts maps it back by index.
    for (int i = 0; i < editorColorCount(); ++i)
        m_fontColor->addItem(swatch(editorColor(i)), QString::number(i));
    m_fontColor->setFixedWidth(70);

    QHBoxLayout *bar = m_bar;
    bar->setSpacing(6);
    if (!caption.isEmpty()) {
        auto *title = new QLabel(caption, this);
        title->setStyleSheet(QStringLiteral("font-weight: bold;"));
        bar->addWidget(title);
        bar->addSpacing(20);
    }
    bar->addWidget(m_fontName);
    bar->addWidget(m_fontSize);
    bar->addWidget(m_fontColor);
    bar->addSpacing(20);
    // Each button calls the matching QTextEdit slot; they are kept in m_clipboardButtons so
    // addDocumentTools can hide them.
    for (const auto &[text, slot] :
         {std::pair {QStringLiteral("复制"), &QTextEdit::copy}, std::pair {QStringLiteral("剪切"), &QTextEdit::cut},
          std::pair {QStringLiteral("粘贴"), &QTextEdit::paste}}) {
        auto *button = new QPushButton(text, this);
        // Inside a dialog, an auto-default button would be pressed by Enter in place of the
        // dialog's "确定".
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, m_editor, slot);
        bar->addWidget(button);
        m_clipboardButtons << button;
    }
    bar->addSpacing(20);
    bar->addWidget(m_enabled);
    bar->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_editor);

    // All three toolbar controls funnel into applyFont, whose signal lets TF_ST save the choice.
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this] { applyFont(); });
    connect(m_fontSize, &QComboBox::currentTextChanged, this, [this] { applyFont(); });
    connect(m_fontColor, &QComboBox::currentIndexChanged, this, [this] { applyFont(); });
}

void QuestionTextEditor::applyFont()
{
    QFont font(m_fontName->currentText());
    // A non-numeric size parses as 0 and becomes 6; "200" becomes 96.
    font.setPointSize(std::clamp(m_fontSize->currentText().toInt(), 6, 96));
    m_editor->setCurrentFont(font);
    // The current font styles text typed next, while the document default styles text that carries
    // no format of its own, such as text loaded by setPlainText.
    m_editor->document()->setDefaultFont(font);
    m_editor->setTextColor(editorColor(m_fontColor->currentIndex()));
    emit fontChoiceChanged();
}

void QuestionTextEditor::addDocumentTools(Dialogs &dialogs)
{
    // The keys (Ctrl+C, Ctrl+X, Ctrl+V) stay; the row keeps room for the
    // document's tools.
    m_enabled->hide();
    for (QWidget *button : std::as_const(m_clipboardButtons))
        button->hide();
    // The tools are inserted at the hidden tick's position, so they sit before the stretch, where
    // the tick would have been.
    const int at = m_bar->indexOf(m_enabled);
    auto *tools = new QHBoxLayout;
    tools->setSpacing(6);
    const auto addTool = [this, tools](const QString &text, auto &&action) {
        auto *button = new QPushButton(text, this);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        tools->addWidget(button);
    };
    // The lambdas keep a reference to dialogs, so the Dialogs object must outlive this editor.
    addTool(QStringLiteral("打开文档"), [this, &dialogs] {
        const QString file = dialogs.openFile(QStringLiteral("打开文档"), kDocumentFilter);
        QString error;
        // An empty file name skips the action without a warning.
        if (!file.isEmpty() && !openDocument(file, &error))
            dialogs.warning(error);
    });
    addTool(QStringLiteral("保存文档"), [this, &dialogs] {
        const QString file = dialogs.saveFile(QStringLiteral("保存文档"), kDocumentFilter);
        QString error;
        if (!file.isEmpty() && !saveDocument(file, &error))
            dialogs.warning(error);
    });
    addTool(QStringLiteral("插图"), [this, &dialogs] {
        const QString file = dialogs.openFile(QStringLiteral("插图"), kPictureFilter);
        QString error;
        if (!file.isEmpty() && !insertPicture(file, &error))
            dialogs.warning(error);
    });
    addTool(QStringLiteral("背景"), [this, &dialogs] {
        // When chooseColor yields no value, the page colour stays unchanged.
        if (const std::optional<QColor> color = dialogs.chooseColor(pageColor()))
            setPageColor(*color);
    });
    m_bar->insertLayout(at, tools);
}

QString QuestionTextEditor::plainText() const { return m_editor->toPlainText(); }

QByteArray QuestionTextEditor::documentBytes() const
{
    // An empty document stores nothing, rather than Qt's HTML skeleton.
    if (m_editor->document()->isEmpty())
        return {};
    return m_editor->toHtml().toUtf8();
}

void QuestionTextEditor::setDocumentBytes(const QByteArray &stored)
{
    const QString text = QString::fromUtf8(stored);
    // Bytes that do not look like markup are loaded as plain text, so their characters are not
    // parsed as HTML.
    if (Qt::mightBeRichText(text))
        m_editor->setHtml(text);
    else
        m_editor->setPlainText(text);
}

bool QuestionTextEditor::insertPicture(const QString &file, QString *error)
{
    const QString html = embeddedPictureHtml(file, error);
    if (html.isEmpty())
        return false;
    m_editor->textCursor().insertHtml(html);
    return true;
}

bool QuestionTextEditor::openDocument(const QString &file, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件：%1").arg(file);
        return false;
    }
    const QByteArray bytes = in.readAll();
    // The suffix is lowercased, so .HTML loads as rich text; every other suffix, .txt included,
    // loads as plain text. Bytes are always decoded as UTF-8.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == QStringLiteral("htm") || suffix == QStringLiteral("html"))
        m_editor->setHtml(QString::fromUtf8(bytes));
    else
        m_editor->setPlainText(QString::fromUtf8(bytes));
    return true;
}

bool QuestionTextEditor::saveDocument(const QString &file, QString *error) const
{
    const bool plain = QFileInfo(file).suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0;
    QString why;
    if (writeWholeFile(file, plain ? m_editor->toPlainText().toUtf8() : m_editor->toHtml().toUtf8(), &why))
        return true;
    // The detailed reason from writeWholeFile goes only to the log; the caller receives a generic
    // message naming the file.
    qWarning("%s", qPrintable(why));
    if (error)
        *error = QStringLiteral("无法保存文件：%1").arg(file);
    return false;
}

// The page colour lives only in the viewport's palette, so documentBytes never carries it.
QColor QuestionTextEditor::pageColor() const { return m_editor->viewport()->palette().color(QPalette::Base); }

void QuestionTextEditor::setPageColor(const QColor &color)
{
    QPalette palette = m_editor->viewport()->palette();
    palette.setColor(QPalette::Base, color);
    m_editor->viewport()->setPalette(palette);
    // Without auto-fill, the viewport would not paint the new Base colour.
    m_editor->viewport()->setAutoFillBackground(true);
}

void QuestionTextEditor::setPlainText(const QString &text) { m_editor->setPlainText(text); }

QuestionFonts QuestionTextEditor::fonts() const
{
    // The size is trimmed text; the colour is the selected entry's text, which is its index.
    return {m_fontName->currentText(), m_fontSize->currentText().trimmed(), m_fontColor->currentText(), m_enabled->isChecked()};
}

void QuestionTextEditor::setFonts(const QuestionFonts &fonts)
{
    // Blocking stops each combo change from calling applyFont and emitting fontChoiceChanged
    // partway through, which would make TF_ST store half-updated fonts; the single applyFont at
    // the end applies everything at once.
    const QSignalBlocker b1(m_fontName), b2(m_fontSize), b3(m_fontColor);
    // An empty name or size keeps the toolbar's current choice.
    if (!fonts.name.isEmpty())
        m_fontName->setCurrentFont(QFont(fonts.name));
    if (!fonts.size.isEmpty())
        m_fontSize->setCurrentText(fonts.size);
    const int color = fonts.color.toInt();
    // A number outside 0..editorColorCount()-1 falls back to entry 0, and so does a non-number,
    // which parses as 0.
    m_fontColor->setCurrentIndex(color >= 0 && color < editorColorCount() ? color : 0);
    m_enabled->setChecked(fonts.enabled);
    applyFont();
}

TF_ST::TF_ST(const Settings &settings, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_groupLabel(new QLabel(QStringLiteral("题组"), this))
    , m_group(new QComboBox(this))
    , m_number(new QLineEdit(this))
    , m_type(new QComboBox(this))
    , m_template(new QComboBox(this))
    , m_file(new QLineEdit(this))
    , m_question(new QuestionTextEditor(QStringLiteral("问题"), this))
    , m_answer(new QuestionTextEditor(QStringLiteral("答案"), this))
    , m_questionPanel(new QWidget(this))
    , m_scoringPanel(new ScoringItemPanel(dialogs, this))
    , m_votingPanel(new VotingItemPanel(dialogs, this))
{
    // prepareAdd and prepareItem replace this title.
    setWindowTitle(QStringLiteral("表决项添加或修改"));
    resize(1024, 768);
    // Groups 1 to 8 are offered, with none preselected; prepareModify selects the stored group.
    for (int g = 1; g <= 8; ++g)
        m_group->addItem(QString::number(g));
    m_group->setCurrentIndex(-1);
    makeDigitField(m_number, dialogs);
    m_number->setFixedWidth(90);
    m_group->setFixedWidth(70);
    m_type->setEditable(true);
    m_type->addItems(questionTypes());
    m_template->setEditable(true);
    m_template->addItems(templateCaptions());
    m_file->setReadOnly(true);

    auto *fields = new QGridLayout;
    fields->addWidget(m_groupLabel, 0, 0);
    fields->addWidget(m_group, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("编号"), this), 0, 2);
    fields->addWidget(m_number, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("选择类型"), this), 0, 4);
    fields->addWidget(m_type, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("试题模板"), this), 0, 6);
    fields->addWidget(m_template, 0, 7);
    fields->setColumnStretch(8, 1);
    fields->addWidget(new QLabel(QStringLiteral("上传文件"), this), 1, 0);
    fields->addWidget(m_file, 1, 1, 1, 8);
    fields->addWidget(new BrowseLabel(m_file, dialogs, QStringLiteral("媒体文件 (*.*)"), this), 1, 9);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The question panel's widgets were made with the dialog as parent;
    // the panel adopts them through its layout.
    auto *questionLayout = new QVBoxLayout(m_questionPanel);
    questionLayout->setContentsMargins(0, 0, 0, 0);
    questionLayout->addLayout(fields);
    questionLayout->addWidget(m_question, 3);
    questionLayout->addWidget(m_answer, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_questionPanel, 1);
    layout->addWidget(m_scoringPanel, 1);
    layout->addWidget(m_votingPanel, 1);
    layout->addWidget(buttons);
    // The question panel shows until prepareItem switches to an item panel.
    showPanel(m_questionPanel);

    const std::pair<QString, QuestionTextEditor *> editors[] = {
        {QStringLiteral("Question"), m_question},
        {QStringLiteral("Answer"), m_answer},
        {QStringLiteral("PF"), m_scoringPanel->editor()},
        {QStringLiteral("TP"), m_votingPanel->editor()},
    };
    // Fonts are restored before the signal is connected, so the applyFont run by setFonts does not
    // write the just-read values back to the settings.
    for (const auto &[prefix, editor] : editors) {
        restoreFonts(prefix, editor);
        connect(editor, &QuestionTextEditor::fontChoiceChanged, this, [this, prefix, editor] { rememberFonts(prefix, editor); });
    }
}

void TF_ST::showPanel(QWidget *panel)
{
    // The casts give the initializer list a single element type.
    for (QWidget *p : {m_questionPanel, static_cast<QWidget *>(m_scoringPanel), static_cast<QWidget *>(m_votingPanel)})
        p->setVisible(p == panel);
}

QWidget *TF_ST::shownPanel() const
{
    // isHidden is tested instead of isVisible, so the answer is right before the dialog itself is
    // shown.
    for (QWidget *p : {m_questionPanel, static_cast<QWidget *>(m_scoringPanel), static_cast<QWidget *>(m_votingPanel)})
        if (!p->isHidden())
            return p;
    return nullptr;
}

void TF_ST::prepareItem(ItemKind kind, const RoundItem &item, const QStringList &groupNumbers)
{
    // The kind is kept so item() reads from the panel that was filled; any kind other than Scoring
    // uses the voting panel.
    m_itemKind = kind;
    if (kind == ItemKind::Scoring) {
        setWindowTitle(itemmessages::kScoringCaption);
        m_scoringPanel->setItem(item, groupNumbers);
        showPanel(m_scoringPanel);
    } else {
        setWindowTitle(itemmessages::kVotingCaption);
        m_votingPanel->setItem(item);
        showPanel(m_votingPanel);
    }
}

RoundItem TF_ST::item() const { return m_itemKind == ItemKind::Scoring ? m_scoringPanel->item() : m_votingPanel->item(); }

void TF_ST::restoreFonts(const QString &prefix, QuestionTextEditor *editor) const
{
    QuestionFonts fonts;
    // Defaults apply when a key is absent: 黑体, size 14, colour 0. The "是否启用" tick is not read
    // here, so it keeps QuestionFonts' default.
    fonts.name = m_settings.readString(kFontSection, prefix + QStringLiteral("_Font_Name"), QStringLiteral("黑体"));
    fonts.size = m_settings.readString(kFontSection, prefix + QStringLiteral("_Font_Size"), QStringLiteral("14"));
    fonts.color = m_settings.readString(kFontSection, prefix + QStringLiteral("_Font_Color"), QStringLiteral("0"));
    editor->setFonts(fonts);
}

void TF_ST::rememberFonts(const QString &prefix, const QuestionTextEditor *editor) const
{
    const QuestionFonts fonts = editor->fonts();
    // A settings file that cannot be written only loses the remembered font.
    m_settings.write({{kFontSection, prefix + QStringLiteral("_Font_Name"), fonts.name},
                      {kFontSection, prefix + QStringLiteral("_Font_Size"), fonts.size},
                      {kFontSection, prefix + QStringLiteral("_Font_Color"), fonts.color}});
}

void TF_ST::prepareAdd(int category, const QString &number)
{
    setWindowTitle(QStringLiteral("题库及选项"));
    showPanel(m_questionPanel);
    const bool groups = categoryHasGroups(category);
    m_groupLabel->setVisible(groups);
    m_group->setVisible(groups);
    m_number->setText(number);
    m_type->setCurrentText(QStringLiteral("单选题"));
    m_template->setCurrentText(QStringLiteral("默认题"));
    // The base record is cleared, so a new question carries nothing from an earlier prepareModify.
    m_base = QuestionRecord();
}

void TF_ST::prepareModify(int category, const QuestionRecord &q)
{
    // prepareModify runs prepareAdd first for the title, panel and group visibility, and sets
    // m_base only afterwards, because prepareAdd clears it.
    prepareAdd(category, q.number);
    m_base = q;
    m_group->setCurrentText(q.group);
    m_group->setEnabled(false);
    m_number->setEnabled(false);
    m_type->setCurrentText(q.type);
    const QString caption = templateCaption(q.templateCode);
    // A template code with no caption keeps the "默认题" set by prepareAdd.
    if (!caption.isEmpty())
        m_template->setCurrentText(caption);
    m_file->setText(q.file);
    m_question->setPlainText(q.question);
    m_answer->setPlainText(q.answer);
    // Fonts are applied after the text, so the default font set by applyFont covers the loaded
    // plain text.
    m_question->setFonts(q.questionFonts);
    m_answer->setFonts(q.answerFonts);
}

bool TF_ST::groupShown() const { return !m_group->isHidden(); }

QuestionRecord TF_ST::record() const
{
    // Starting from the prepared base lets fields the panel does not edit pass through unchanged;
    // the group is empty whenever its box is hidden.
    QuestionRecord r = m_base;
    r.group = groupShown() ? m_group->currentText().trimmed() : QString();
    r.number = m_number->text().trimmed();
    r.type = m_type->currentText().trimmed();
    r.templateCode = templateCode(m_template->currentText());
    r.file = m_file->text().trimmed();
    // Only plain text is kept; the editor's formatting is dropped, and the toolbar fonts are
    // captured separately below.
    r.question = m_question->plainText();
    r.answer = m_answer->plainText();
    r.questionFonts = m_question->fonts();
    r.answerFonts = m_answer->fonts();
    return r;
}

} // namespace qs
