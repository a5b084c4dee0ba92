/*
 * Builds a back-office settings page from its SettingsPage model: one label and one control per
 * row in a grid, both kept by row key in m_controls and m_labels. Every control reports its
 * changes through valueChanged(key), which the page factories use to enable or show dependent
 * rows. values and setValues move data between the controls and ControlValue maps, choosing the
 * field by each control's runtime type. save and load run either the installed store functions or
 * the settings-page routines, then show the result's message. makeBuzzInPage and makeHardwarePage
 * add widgets below the rows and run their follow rules on valueChanged and loaded.
 */
#include "settingspagewidget.h"

#include "pagewidgets.h"

#include "backoffice/hardwarepages.h"
#include "core/dialogs.h"
#include "core/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace qs {

namespace {

// A selector that asks for its entries each time it drops down.
class RefillingCombo : public QComboBox
{
public:
    explicit RefillingCombo(std::function<QStringList()> entries, QWidget *parent = nullptr)
        : QComboBox(parent)
        , m_entries(std::move(entries))
    {
    }
    void showPopup() override
    {
        // The text is saved before clear so that the selected port or a typed name survives the
        // refill. Clearing and refilling also emit currentTextChanged, which replaceControl turns
        // into valueChanged for this key.
        const QString current = currentText();
        clear();
        addItems(m_entries());
        setCurrentText(current);
        QComboBox::showPopup();
    }

private:
    std::function<QStringList()> m_entries;
};

} // namespace

SettingsPageWidget::SettingsPageWidget(const SettingsPage &page, const Settings &settings, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent)
    , m_page(page)
    , m_settings(settings)
    , m_dialogs(dialogs)
    , m_grid(new QGridLayout)
{
    // Hidden rows still take a grid row, because row counts every model row.
    int row = 0;
    for (const SettingsRow &r : m_page.rows) {
        QWidget *control = makeControl(r);
        m_controls.insert(r.key, control);
        auto *label = new QLabel(r.label, this);
        m_labels.insert(r.key, label);
        if (r.label.isEmpty()) { // kept and written back, not shown
            label->hide();
            control->hide();
        }
        m_grid->addWidget(label, row, 0);
        if (r.kind == ControlKind::File) {
            auto *line = new QHBoxLayout;
            line->addWidget(control, 1);
            // File rows always come from makeControl's line-edit branch, so the cast to QLineEdit
            // holds.
            line->addWidget(new BrowseLabel(static_cast<QLineEdit *>(control), dialogs, QString(), this));
            m_grid->addLayout(line, row, 1);
        } else {
            m_grid->addWidget(control, row, 1);
        }
        ++row;
    }
    m_grid->setColumnStretch(1, 1);

    auto *save = new QPushButton(QStringLiteral("保存"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    connect(save, &QPushButton::clicked, this, &SettingsPageWidget::save);
    // "取消" reloads the stored values, dropping unsaved edits.
    connect(cancel, &QPushButton::clicked, this, &SettingsPageWidget::load);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addStretch();
    layout->addLayout(buttons);
}

QWidget *SettingsPageWidget::makeControl(const SettingsRow &row)
{
    const QString key = row.key;
    switch (row.kind) {
    case ControlKind::YesNo: {
        auto *box = new QCheckBox(this);
        // The key is captured by value, so each control reports its own row.
        connect(box, &QCheckBox::toggled, this, [this, key] { emit valueChanged(key); });
        return box;
    }
    case ControlKind::Color: {
        // A label ending in "BC" or "背景色" gets a "BC" colour label; any other colour row gets
        // "FC".
        auto *label = new ColorLabel(row.label.endsWith(QLatin1String("BC")) || row.label.endsWith(QStringLiteral("背景色"))
                                         ? QStringLiteral("BC")
                                         : QStringLiteral("FC"),
                                     m_dialogs, this);
        connect(label, &ColorLabel::colorChanged, this, [this, key] { emit valueChanged(key); });
        return label;
    }
    case ControlKind::Bold:
    case ControlKind::Choice: {
        QComboBox *box = nullptr;
        if (row.kind == ControlKind::Bold) {
            box = new QComboBox(this);
            box->addItems({QStringLiteral("粗体"), QStringLiteral("----")});
        } else if (row.key.endsWith(QLatin1String("_NAME"))
                   || (row.choices.isEmpty() && row.label.endsWith(QStringLiteral("字体")))) {
            box = new QComboBox(this);
            box->setEditable(true);
            box->addItems(QFontDatabase::families());
        } else {
            box = new QComboBox(this);
            // Fixed choices make a closed list; a row without choices gets an editable, empty box
            // for free text.
            box->setEditable(row.choices.isEmpty());
            box->addItems(row.choices);
        }
        connect(box, &QComboBox::currentTextChanged, this, [this, key] { emit valueChanged(key); });
        return box;
    }
    // Every other kind becomes a line edit, and Digits, Time and File add their restrictions to
    // it.
    default: {
        auto *edit = new QLineEdit(this);
        if (row.kind == ControlKind::Digits)
            makeDigitField(edit, m_dialogs);
        if (row.kind == ControlKind::Time)
            edit->setInputMask(QStringLiteral("99:99"));
        // File paths are read-only and change only through the BrowseLabel placed beside them in
        // the constructor.
        if (row.kind == ControlKind::File)
            edit->setReadOnly(true);
        connect(edit, &QLineEdit::textChanged, this, [this, key] { emit valueChanged(key); });
        return edit;
    }
    }
}

void SettingsPageWidget::replaceControl(const QString &key, QWidget *control)
{
    QWidget *old = m_controls.value(key);
    // For an unknown key or a null control nothing happens, and the passed control is not taken
    // over.
    if (!old || !control)
        return;
    m_grid->replaceWidget(old, control);
    m_controls.insert(key, control);
    // Only combo boxes and line edits get a valueChanged connection, so any other replacement
    // would not report its changes.
    if (auto *box = qobject_cast<QComboBox *>(control))
        connect(box, &QComboBox::currentTextChanged, this, [this, key] { emit valueChanged(key); });
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        connect(edit, &QLineEdit::textChanged, this, [this, key] { emit valueChanged(key); });
    // The old control is deleted only after the layout has put the new one in its place; its
    // connections go with it.
    delete old;
}

QHash<QString, ControlValue> SettingsPageWidget::values() const
{
    QHash<QString, ControlValue> values;
    for (const SettingsRow &r : m_page.rows) {
        ControlValue v;
        QWidget *c = m_controls.value(r.key);
        // A row with no control still gets a default ControlValue, so the map always holds every
        // row's key.
        if (auto *edit = qobject_cast<QLineEdit *>(c))
            v.text = edit->text();
        else if (auto *box = qobject_cast<QComboBox *>(c))
            v.text = box->currentText();
        else if (auto *check = qobject_cast<QCheckBox *>(c))
            v.ticked = check->isChecked();
        else if (auto *color = qobject_cast<ColorLabel *>(c))
            v.color = color->color();
        values.insert(r.key, v);
    }
    return values;
}

void SettingsPageWidget::setValues(const QHash<QString, ControlValue> &values)
{
    for (const SettingsRow &r : m_page.rows) {
        // A key missing from values yields a default ControlValue: empty text, unticked, and a
        // colour that falls back to black.
        const ControlValue v = values.value(r.key);
        QWidget *c = m_controls.value(r.key);
        if (auto *edit = qobject_cast<QLineEdit *>(c))
            edit->setText(v.text);
        else if (auto *box = qobject_cast<QComboBox *>(c))
            box->setCurrentText(v.text);
        else if (auto *check = qobject_cast<QCheckBox *>(c))
            check->setChecked(v.ticked);
        else if (auto *color = qobject_cast<ColorLabel *>(c))
            color->setColor(v.color.isValid() ? v.color : QColor(Qt::black));
    }
}

void SettingsPageWidget::setStore(Loader loader, Saver saver)
{
    m_loader = std::move(loader);
    m_saver = std::move(saver);
}

void SettingsPageWidget::save()
{
    QHash<QString, ControlValue> current = values();
    // An installed saver takes precedence and receives current by reference, so it may change the
    // values it is given.
    const PageResult result = m_saver ? m_saver(current) : saveSettingsPage(m_settings, m_page, current);
    if (result.ok) {
        m_dialogs.information(result.message);
        return;
    }
    // On failure, writing current back shows whatever the saver changed in it.
    setValues(current); // a refused time shows "00:15"
    m_dialogs.warning(result.message);
}

void SettingsPageWidget::load()
{
    QHash<QString, ControlValue> loadedValues;
    // A failed load that still read some values applies them and emits loaded; only an empty
    // result leaves the controls alone.
    const PageResult result = m_loader ? m_loader(&loadedValues) : loadSettingsPage(m_settings, m_page, &loadedValues);
    if (!result.ok) {
        m_dialogs.warning(result.message);
        if (loadedValues.isEmpty()) // nothing read: the controls stay
            return;
    }
    setValues(loadedValues);
    emit loaded();
}

SettingsPageWidget *makeBuzzInPage(const Settings &settings, Dialogs &dialogs, QWidget *parent)
{
    auto *page = new SettingsPageWidget(buzzInSettingsPage(), settings, dialogs, parent);
    auto *explanation = new QLabel(kBuzzModeExplanation, page);
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("color: #7a4b00;"));
    auto *grid = page->grid();
    // The explanation goes on a new row below all the rows and spans both columns.
    grid->addWidget(explanation, grid->rowCount(), 0, 1, 2);
    auto follow = [page] {
        // The mode row is expected to be a line edit, and masterIdEnabled decides from its text
        // whether the master ID row is usable.
        const QString mode = static_cast<QLineEdit *>(page->control(QStringLiteral("QDQ_QDFS")))->text();
        const bool on = masterIdEnabled(mode);
        page->control(QStringLiteral("QDQ_ZKIDH"))->setEnabled(on);
        page->label(QStringLiteral("QDQ_ZKIDH"))->setEnabled(on);
    };
    QObject::connect(page, &SettingsPageWidget::valueChanged, page, [follow](const QString &key) {
        if (key == QLatin1String("QDQ_QDFS"))
            follow();
    });
    // Running follow after each load makes the master ID row match the loaded mode; until the
    // first load it stays enabled.
    QObject::connect(page, &SettingsPageWidget::loaded, page, follow);
    return page;
}

SettingsPageWidget *makeTimingPage(const Settings &settings, Dialogs &dialogs, QWidget *parent)
{
    return new SettingsPageWidget(timingSettingsPage(), settings, dialogs, parent);
}

SettingsPageWidget *makeHardwarePage(const Settings &settings, Dialogs &dialogs, std::function<QStringList()> listPorts,
                                     QWidget *parent)
{
    auto *page = new SettingsPageWidget(hardwareSettingsPage(), settings, dialogs, parent);
    // "串口号": the ports present, asked for on each drop-down; any typed name.
    auto *ports = new RefillingCombo(std::move(listPorts), page);
    ports->setEditable(true);
    // The combo is created with the page as its parent and editable, so replaceControl can swap it
    // in and any typed port name is accepted.
    page->replaceControl(QStringLiteral("QDQ_COM"), ports);
    auto *grid = page->grid();

    auto *keypadPorts = static_cast<QLineEdit *>(page->control(QStringLiteral("TPQ_Com")));
    // The keypad port list is read-only here, so it changes only through "添加" and "清除".
    keypadPorts->setReadOnly(true);
    auto *add = new QPushButton(QStringLiteral("添加"), page);
    auto *clear = new QPushButton(QStringLiteral("清除"), page);
    QObject::connect(add, &QPushButton::clicked, page,
                     [keypadPorts, ports] { keypadPorts->setText(withPortAdded(keypadPorts->text(), ports->currentText())); });
    QObject::connect(clear, &QPushButton::clicked, page, [keypadPorts] { keypadPorts->clear(); });
    auto *line = new QHBoxLayout;
    line->addWidget(add);
    line->addWidget(clear);
    line->addStretch();
    // The buttons take a new row below all the rows, in the control column.
    const int row = grid->rowCount();
    grid->addLayout(line, row, 1);
    auto follow = [page, add, clear] {
        // The model row is expected to be a combo box; keypadPortsShown decides from its text.
        const QString model = static_cast<QComboBox *>(page->control(QStringLiteral("QDQ_XH")))->currentText();
        const bool shown = keypadPortsShown(model);
        // The keypad port control, its label and both buttons are shown or hidden together.
        for (QWidget *w :
             {page->control(QStringLiteral("TPQ_Com")), static_cast<QWidget *>(page->label(QStringLiteral("TPQ_Com"))),
              static_cast<QWidget *>(add), static_cast<QWidget *>(clear)})
            w->setVisible(shown);
    };
    QObject::connect(page, &SettingsPageWidget::valueChanged, page, [follow](const QString &key) {
        if (key == QLatin1String("QDQ_XH"))
            follow();
    });
    QObject::connect(page, &SettingsPageWidget::loaded, page, follow);
    return page;
}

} // namespace qs
