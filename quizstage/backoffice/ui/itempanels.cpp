/*
 * Builds the two item panels used to fill in a round item and the editable combo box that reloads
 * its list each time it drops down. Each panel is filled by setItem, which keeps the passed item
 * as its base, and read back by item(), which copies that base and overwrites only the fields the
 * panel shows, so any other field passes through unchanged. The scoring panel's target box starts
 * with the given group numbers and later reloads from its source when opened. The voting panel
 * edits its option list through the "选项内容" field and three buttons. Clicking a list entry copies
 * its text into that field so it can be reworked.
 */
#include "itempanels.h"

#include "pagewidgets.h"
#include "questioneditor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qs {

namespace {

// Bold heading placed at the top of both panels.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f2a44;"));
    return label;
}

QPushButton *actionButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Keeps these buttons from becoming the dialog's default button, so pressing Enter in a field
    // of the editor does not click them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

RefillingComboBox::RefillingComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Editable so any target can be typed in, but NoInsert keeps typed text out of the list when
    // Enter is pressed.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void RefillingComboBox::refill()
{
    // Without a source the list stays as setItem left it.
    if (!source)
        return;
    const QString typed = currentText();
    // Signals stay blocked until the method returns, so clearing and refilling reports no index or
    // text change, and restoring the typed text is silent too.
    const QSignalBlocker block(this);
    clear();
    addItems(source());
    // No entry is selected; the edit text put back next is what currentText() returns.
    setCurrentIndex(-1);
    setEditText(typed);
}

void RefillingComboBox::showPopup()
{
    // Refilled before the popup opens, so the drop-down shows the source's current entries.
    refill();
    QComboBox::showPopup();
}

ScoringItemPanel::ScoringItemPanel(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_number(new QLineEdit(this))
    , m_target(new RefillingComboBox(this))
    , m_editor(new QuestionTextEditor(QStringLiteral("详细信息"), this))
{
    makeDigitField(m_number, dialogs);
    m_number->setFixedWidth(90);
    m_target->setFixedWidth(160);
    m_editor->addDocumentTools(dialogs);

    auto *fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("编号"), this));
    fields->addWidget(m_number);
    fields->addSpacing(20);
    fields->addWidget(new QLabel(QStringLiteral("被评分对象"), this));
    fields->addWidget(m_target);
    fields->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption(itemmessages::kScoringCaption, this));
    layout->addLayout(fields);
    // Stretch 1 gives the details editor all the height left over.
    layout->addWidget(m_editor, 1);
}

void ScoringItemPanel::setItem(const RoundItem &item, const QStringList &groupNumbers)
{
    // The base carries the fields this panel does not show back out through item().
    m_base = item;
    m_number->setText(item.number);
    {
        // Blocked only while the list is rebuilt; setting the edit text afterwards emits its usual
        // signals.
        const QSignalBlocker block(m_target);
        m_target->clear();
        m_target->addItems(groupNumbers);
        m_target->setCurrentIndex(-1);
    }
    // The stored target is shown even when it is not one of `groupNumbers`.
    m_target->setEditText(item.target);
    m_editor->setDocumentBytes(item.document);
}

RoundItem ScoringItemPanel::item() const
{
    RoundItem r = m_base;
    r.number = m_number->text().trimmed();
    // For an editable box this is the edit text, whether typed or picked from the list.
    r.target = m_target->currentText().trimmed();
    r.document = m_editor->documentBytes();
    return r;
}

VotingItemPanel::VotingItemPanel(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_number(new QLineEdit(this))
    , m_option(new QLineEdit(this))
    , m_options(new QListWidget(this))
    , m_single(new QRadioButton(QStringLiteral("单选"), this))
    , m_multiple(new QRadioButton(QStringLiteral("多选"), this))
    , m_low(new QLineEdit(this))
    , m_high(new QLineEdit(this))
    , m_editor(new QuestionTextEditor(QStringLiteral("表决标题内容"), this))
{
    makeDigitField(m_number, dialogs);
    makeDigitField(m_low, dialogs);
    makeDigitField(m_high, dialogs);
    m_number->setFixedWidth(90);
    m_options->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_options->setMinimumHeight(120);
    m_editor->addDocumentTools(dialogs);

    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("编号"), this));
    numberRow->addWidget(m_number);
    numberRow->addStretch();

    auto *optionsBox = new QGroupBox(QStringLiteral("表决选项设置"), this);
    auto *optionsLayout = new QGridLayout(optionsBox);
    optionsLayout->addWidget(m_options, 0, 0, 5, 1);
    optionsLayout->addWidget(new QLabel(QStringLiteral("选项内容"), optionsBox), 0, 1);
    optionsLayout->addWidget(m_option, 1, 1);
    auto *optionButtons = new QHBoxLayout;
    // Button caption and slot pairs, connected in the loop below.
    const std::pair<QString, void (VotingItemPanel::*)()> actions[] = {
        {QStringLiteral("添加.."), &VotingItemPanel::addOption},
        {QStringLiteral("修改.."), &VotingItemPanel::modifyOptions},
        {QStringLiteral("删除.."), &VotingItemPanel::deleteOptions},
    };
    for (const auto &[text, action] : actions) {
        QPushButton *button = actionButton(text, optionsBox);
        connect(button, &QPushButton::clicked, this, action);
        optionButtons->addWidget(button);
    }
    optionsLayout->addLayout(optionButtons, 2, 1);
    // The list spans rows 0 to 4 and row 4 takes the spare height; the two columns split the width
    // 3:2.
    optionsLayout->setRowStretch(4, 1);
    optionsLayout->setColumnStretch(0, 3);
    optionsLayout->setColumnStretch(1, 2);

    // "单选" allows exactly one option; "多选" the range of its two fields.
    auto *countBox = new QGroupBox(QStringLiteral("选项有效统计"), this);
    auto *countLayout = new QGridLayout(countBox);
    // Disabled "1" fields that only show the single-choice range; item() never reads them.
    auto fixed = [countBox](const QString &text) {
        auto *edit = new QLineEdit(text, countBox);
        edit->setEnabled(false);
        edit->setFixedWidth(50);
        return edit;
    };
    m_low->setFixedWidth(50);
    m_high->setFixedWidth(50);
    countLayout->addWidget(m_single, 0, 0);
    countLayout->addWidget(fixed(QStringLiteral("1")), 0, 1);
    countLayout->addWidget(new QLabel(QStringLiteral("至"), countBox), 0, 2);
    countLayout->addWidget(fixed(QStringLiteral("1")), 0, 3);
    countLayout->addWidget(m_multiple, 1, 0);
    countLayout->addWidget(m_low, 1, 1);
    countLayout->addWidget(new QLabel(QStringLiteral("至"), countBox), 1, 2);
    countLayout->addWidget(m_high, 1, 3);
    countLayout->setRowStretch(2, 1);
    countLayout->setColumnStretch(4, 1);
    // Both radio buttons end up children of countBox, so Qt's auto-exclusivity keeps exactly one
    // checked; single is the default.
    m_single->setChecked(true);

    auto *middle = new QHBoxLayout;
    middle->addWidget(optionsBox, 3);
    middle->addWidget(countBox, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption(itemmessages::kVotingCaption, this));
    layout->addLayout(numberRow);
    layout->addLayout(middle);
    layout->addWidget(m_editor, 1);

    connect(m_options, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { m_option->setText(item->text()); });
}

void VotingItemPanel::setItem(const RoundItem &item)
{
    m_base = item;
    m_number->setText(item.number);
    m_options->clear();
    m_options->addItems(item.options);
    // Cleared so text left over from the previous item is not added to this one by mistake.
    m_option->clear();
    (item.multiple ? m_multiple : m_single)->setChecked(true);
    m_low->setText(item.rangeLow);
    m_high->setText(item.rangeHigh);
    m_editor->setDocumentBytes(item.document);
}

RoundItem VotingItemPanel::item() const
{
    RoundItem r = m_base;
    r.number = m_number->text().trimmed();
    r.options = options();
    // The range fields are read even when "单选" is checked.
    r.multiple = m_multiple->isChecked();
    r.rangeLow = m_low->text().trimmed();
    r.rangeHigh = m_high->text().trimmed();
    r.document = m_editor->documentBytes();
    return r;
}

QStringList VotingItemPanel::options() const
{
    QStringList out;
    // Options come back in list order.
    for (int i = 0; i < m_options->count(); ++i)
        out << m_options->item(i)->text();
    return out;
}

void VotingItemPanel::addOption()
{
    const QString text = m_option->text().trimmed();
    // Blank text is ignored; duplicates are accepted.
    if (!text.isEmpty())
        m_options->addItem(text);
}

void VotingItemPanel::modifyOptions()
{
    const QString text = m_option->text().trimmed();
    if (text.isEmpty())
        return;
    // With extended selection several options can be selected, and each one is given the same
    // text.
    for (QListWidgetItem *item : m_options->selectedItems())
        item->setText(text);
}

// Deleting a QListWidgetItem removes it from the list; with nothing selected nothing changes.
void VotingItemPanel::deleteOptions() { qDeleteAll(m_options->selectedItems()); }

} // namespace qs
