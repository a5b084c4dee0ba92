/*
 * Drives the back-office page for auxiliary windows: a checkable list of window titles on the
 * left, and on the right the fields of one window with a rich-text document and four action
 * buttons. The widgets hold the only copy of the window being edited. window() gathers them into
 * an AuxWindow and setWindow() spreads one back, while every read and write goes through m_store.
 * Clicking a title loads that window, any tick change writes all ticks, and a successful save,
 * modify or delete rebuilds the list through reload().
 */
#include "auxwindowpage.h"

#include "pagewidgets.h"
#include "questioneditor.h"

#include "core/dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qs {

// The store receives the database and settings. Every widget is created with this page as parent,
// so Qt deletes them together with the page.
AuxWindowPage::AuxWindowPage(QSqlDatabase db, const Settings &settings, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_store(std::move(db), settings)
    , m_dialogs(dialogs)
    , m_title(new QLineEdit(this))
    , m_type(new QComboBox(this))
    , m_file(new QLineEdit(this))
    , m_background(new QLineEdit(this))
    , m_top(new QLineEdit(this))
    , m_left(new QLineEdit(this))
    , m_width(new QLineEdit(this))
    , m_height(new QLineEdit(this))
    , m_editor(new QuestionTextEditor(QString(), this))
    , m_menu(new QListWidget(this))
{
    m_type->addItems(auxWindowTypes());
    m_file->setReadOnly(true);
    m_background->setReadOnly(true);
    // The four geometry fields share the digit-field setup and a fixed width of 70 pixels.
    for (QLineEdit *edit : {m_top, m_left, m_width, m_height}) {
        makeDigitField(edit, dialogs);
        edit->setFixedWidth(70);
    }
    m_editor->addDocumentTools(dialogs);
    m_editor->setFonts({QStringLiteral("黑体"), QStringLiteral("14"), QStringLiteral("0"), false});

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("界面标题"), this), 0, 0);
    fields->addWidget(m_title, 0, 1, 1, 5);
    fields->addWidget(new QLabel(QStringLiteral("类型"), this), 0, 6);
    fields->addWidget(m_type, 0, 7);
    fields->addWidget(new QLabel(QStringLiteral("文   件"), this), 1, 0);
    fields->addWidget(m_file, 1, 1, 1, 7);
    fields->addWidget(new BrowseLabel(m_file, dialogs, QStringLiteral("演示、动画或视频 (*.*)"), this), 1, 8);
    fields->addWidget(new QLabel(QStringLiteral("背景图片"), this), 2, 0);
    fields->addWidget(m_background, 2, 1, 1, 7);
    auto *browseBackground = new BrowseLabel(m_background, dialogs, QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp)"), this);
    browseBackground->setText(QStringLiteral("浏览... "));
    fields->addWidget(browseBackground, 2, 8);
    // The label and field pairs go into one row that spans all nine grid columns, with a stretch
    // after the last pair so they stay packed to the left.
    const std::pair<QString, QLineEdit *> geometry[] = {
        {QStringLiteral("上边距"), m_top},
        {QStringLiteral("左边距"), m_left},
        {QStringLiteral("宽"), m_width},
        {QStringLiteral("高"), m_height},
    };
    auto *geometryRow = new QHBoxLayout;
    for (const auto &[label, edit] : geometry) {
        geometryRow->addWidget(new QLabel(label, this));
        geometryRow->addWidget(edit);
        geometryRow->addSpacing(16);
    }
    geometryRow->addStretch();
    fields->addLayout(geometryRow, 3, 0, 1, 9);
    // The title and file fields both cover column 5, so giving it the stretch makes those fields
    // take any extra width.
    fields->setColumnStretch(5, 1);

    auto *buttons = new QHBoxLayout;
    // Member-function pointers let one loop create each button. Each button's object name is
    // "aux-" plus its caption, which gives every button a fixed name to find it by.
    const std::pair<QString, void (AuxWindowPage::*)()> actions[] = {
        {QStringLiteral("添加"), &AuxWindowPage::addWindow},
        {QStringLiteral("保存"), &AuxWindowPage::saveWindow},
        {QStringLiteral("修改"), &AuxWindowPage::modifyWindow},
        {QStringLiteral("删除"), &AuxWindowPage::deleteWindow},
    };
    buttons->addStretch();
    for (const auto &[caption, action] : actions) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QStringLiteral("aux-") + caption);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    }

    auto *windowBox = new QGroupBox(QStringLiteral("辅助窗口"), this);
    auto *windowLayout = new QVBoxLayout(windowBox);
    windowLayout->addLayout(fields);
    windowLayout->addWidget(m_editor, 1);
    windowLayout->addLayout(buttons);

    auto *menuBox = new QGroupBox(auxmessages::kMenuGroup, this);
    menuBox->setFixedWidth(150);
    auto *menuLayout = new QVBoxLayout(menuBox);
    menuLayout->addWidget(m_menu);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(menuBox);
    layout->addWidget(windowBox, 1);

    // itemClicked loads the window with the clicked title. itemChanged fires whenever an item
    // changes, including tick changes, and each such change writes the full tick list.
    connect(m_menu, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { loadWindow(item->text()); });
    connect(m_menu, &QListWidget::itemChanged, this, [this] { writeTicks(); });

    // The fields start out with a fresh window before the list is first filled.
    setWindow(m_store.fresh());
    reload();
}

void AuxWindowPage::reload()
{
    QString error;
    const QList<QPair<QString, bool>> entries = m_store.entries(&error);
    // Blocking signals keeps clear() and the new items from firing itemChanged, which would
    // otherwise call writeTicks and write ticks back while the list is being rebuilt.
    const QSignalBlocker block(m_menu);
    m_menu->clear();
    // The list is rebuilt from whatever entries came back, even when an error was reported, and
    // any error is shown afterwards.
    for (const auto &[title, ticked] : entries) {
        auto *item = new QListWidgetItem(title, m_menu);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (!error.isEmpty())
        m_dialogs.warning(error);
}

AuxWindow AuxWindowPage::window() const
{
    AuxWindow w;
    w.title = m_title->text();
    w.type = m_type->currentText();
    w.file = m_file->text();
    w.background = m_background->text();
    w.top = m_top->text();
    w.left = m_left->text();
    w.width = m_width->text();
    w.height = m_height->text();
    w.document = m_editor->documentBytes();
    return w;
}

void AuxWindowPage::setWindow(const AuxWindow &w)
{
    m_title->setText(w.title);
    // The type is matched after trimming; an empty or unknown type falls back to the first entry
    // in the list.
    const int type = m_type->findText(w.type.trimmed());
    m_type->setCurrentIndex(type >= 0 ? type : 0);
    m_file->setText(w.file);
    m_background->setText(w.background);
    m_top->setText(w.top);
    m_left->setText(w.left);
    m_width->setText(w.width);
    m_height->setText(w.height);
    m_editor->setDocumentBytes(w.document);
}

void AuxWindowPage::report(bool done, const QString &message)
{
    // An empty message shows no dialog. Success shows an information box, and failure shows a
    // warning.
    if (message.isEmpty())
        return;
    if (done)
        m_dialogs.information(message);
    else
        m_dialogs.warning(message);
}

void AuxWindowPage::addWindow() { setWindow(m_store.fresh()); }

void AuxWindowPage::saveWindow()
{
    QString message, error;
    const bool done = m_store.create(window(), &message, &error);
    if (done)
        reload();
    // The store's message takes precedence over its error; when both are empty, nothing is shown.
    report(done, message.isEmpty() ? error : message);
}

void AuxWindowPage::modifyWindow()
{
    QString message, error;
    const bool done = m_store.update(window(), &message, &error);
    if (done)
        reload();
    report(done, message.isEmpty() ? error : message);
}

void AuxWindowPage::deleteWindow()
{
    // With an empty title, the button does nothing and no confirmation is asked.
    if (m_title->text().trimmed().isEmpty())
        return;
    if (m_dialogs.question(auxmessages::kConfirmDelete, QString(), Dialogs::Buttons::OkCancel) != Dialogs::Button::Ok)
        return;
    QString message, error;
    const bool done = m_store.remove(m_title->text(), &message, &error);
    // After a successful delete, the title, type, file and document are reset and the list is
    // rebuilt without the removed entry.
    if (done) {
        m_title->clear();
        m_type->setCurrentIndex(0);
        m_file->clear();
        m_editor->editor()->clear();
        reload();
    }
    report(done, message.isEmpty() ? error : message);
}

void AuxWindowPage::loadWindow(const QString &title)
{
    QString error;
    const std::optional<AuxWindow> w = m_store.load(title, &error);
    if (w) {
        setWindow(*w);
        return;
    }
    // A menu entry without its window: the title alone, to save it anew.
    m_title->setText(title);
    // A missing window with no error text leaves just the title filled in, and no dialog is shown.
    if (!error.isEmpty())
        m_dialogs.warning(error);
}

void AuxWindowPage::writeTicks()
{
    QList<QPair<QString, bool>> ticks;
    // Sends every entry's title and tick in list order, not only the entry that changed.
    for (int i = 0; i < m_menu->count(); ++i)
        ticks.append({m_menu->item(i)->text(), m_menu->item(i)->checkState() == Qt::Checked});
    QString error;
    // On failure, a generic message stands in for an empty error, and reload() resets the ticks to
    // what the store holds.
    if (!m_store.setTicks(ticks, &error)) {
        m_dialogs.warning(error.isEmpty() ? QStringLiteral("设置失败！") : error);
        reload();
    }
}

} // namespace qs
