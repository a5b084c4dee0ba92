/*
 * Builds the settings page of a layout tab and the view that pairs it with a live preview.
 * makeLayoutTabPage turns the tab's fields into page rows keyed by field address, so
 * page->control(address) finds each field's control. It wires load and save to the tab's layout
 * store and adds exclusive tick sets, relative file paths and a pair of round-score ticks that
 * store at once. makeLayoutTabView places the page in a scroll area beside a LayoutPreview and the
 * export and import buttons. It passes the page's values to the preview on every change and every
 * load.
 */
#include "layouttabpage.h"

#include "layoutpreview.h"
#include "settingspagewidget.h"

#include "core/dialogs.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/wholefile.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qs {

namespace {

// "group：" for a field whose control carries its own caption.
QString tabGroupCaption(const LayoutField &f) { return f.group.isEmpty() ? QString() : f.group + QStringLiteral("："); }

SettingsPage pageOf(const LayoutTab &tab)
{
    SettingsPage page;
    page.name = tab.caption;
    for (const LayoutField &f : tab.fields) {
        SettingsRow row;
        row.key = f.address();
        // A field without a caption is written back as loaded: hidden.
        row.label = !f.shown || f.label.isEmpty() ? QString()
            : f.group.isEmpty()                   ? f.label
                                                  : f.group + QStringLiteral("：") + f.label;
        row.kind = f.kind;
        row.defaultValue = f.defaultValue;
        row.choices = f.choices;
        page.rows << row;
    }
    page.savedText = tab.savedText;
    page.saveFailedText = tab.saveFailedText;
    page.readFailedText = tab.readFailedText;
    return page;
}

} // namespace

SettingsPageWidget *makeLayoutTabPage(const LayoutTab &tab, const Settings &settings, QSqlDatabase db, Dialogs &dialogs,
                                      QWidget *parent)
{
    auto *page = new SettingsPageWidget(pageOf(tab), settings, dialogs, parent);
    page->setObjectName(QStringLiteral("layout-") + tab.id);
    // The settings are captured by reference, so they must outlive the page; the tab is captured
    // by copy.
    page->setStore([&settings, db, tab](LayoutValues *values) { return loadLayoutTab(settings, db, tab, values); },
                   [&settings, db, tab, page](LayoutValues &values) {
                       QString bad;
                       const PageResult result = saveLayoutTab(settings, db, tab, values, &bad);
                       // When the save names a refused field and its control is found, that
                       // control takes the focus.
                       if (QWidget *control = page->control(bad))
                           control->setFocus(); // the refused field
                       return result;
                   });

    // Ticks of an exclusive set: ticking one unticks the others; unticking
    // the last one ticks the other of a pair (a longer set keeps it).
    QHash<QString, QStringList> sets;
    // Every set's addresses are gathered first, so each handler knows all members of its set.
    for (const LayoutField &f : tab.fields)
        if (!f.exclusive.isEmpty())
            sets[f.exclusive] << f.address();
    for (const LayoutField &f : tab.fields) {
        if (f.exclusive.isEmpty())
            continue;
        const QStringList members = sets.value(f.exclusive);
        const QString address = f.address();
        auto *box = qobject_cast<QCheckBox *>(page->control(address));
        if (!box)
            continue;
        QObject::connect(box, &QCheckBox::toggled, page, [page, members, address](bool on) {
            QList<QCheckBox *> others;
            for (const QString &m : members)
                if (m != address)
                    others << qobject_cast<QCheckBox *>(page->control(m));
            // Unticking the others makes their handlers run with on false; they still see this box
            // ticked, so nothing more happens.
            if (on) {
                for (QCheckBox *o : others)
                    o->setChecked(false);
                return;
            }
            // Example: in the pair {A, B}, unticking A ticks B. In the set {A, B, C} with B and C
            // unticked, unticking A ticks A again.
            if (std::none_of(others.cbegin(), others.cend(), [](QCheckBox *o) { return o->isChecked(); })) {
                if (others.size() == 1)
                    others.first()->setChecked(true);
                else
                    qobject_cast<QCheckBox *>(page->control(address))->setChecked(true);
            }
        });
    }

    // A chosen file inside the program folder is kept relative.
    const QString root = QFileInfo(QFileInfo(settings.path()).absolutePath() + QStringLiteral("/../..")).absoluteFilePath();
    for (const LayoutField &f : tab.fields) {
        auto *edit = f.kind == ControlKind::File ? qobject_cast<QLineEdit *>(page->control(f.address())) : nullptr;
        if (!edit)
            continue;
        QObject::connect(edit, &QLineEdit::textChanged, page, [edit, root](const QString &text) {
            // Only a changed path is written back into the field.
            const QString stored = storedFilePath(root, text);
            if (stored != text)
                edit->setText(stored);
        });
    }

    // "不显示环节分" and "显示环节分": two ticks of one key that exclude
    // each other (unticking one ticks the other); a click stores the choice
    // at once, without "保存".
    const QString roundScore = QStringLiteral("ini\tJF_PM\t-\tJF_PM_HJF");
    if (auto *hidden = qobject_cast<QCheckBox *>(page->control(roundScore))) {
        auto *shown = new QCheckBox(QStringLiteral("显示环节分"), page);
        shown->setObjectName(QStringLiteral("round-score-shown"));
        hidden->setText(QStringLiteral("不显示环节分"));
        if (QLabel *label = page->label(roundScore))
            label->setText(tabGroupCaption(*tab.fieldAt(roundScore)));
        int row = 0, column = 0, rows = 0, columns = 0;
        QGridLayout *grid = page->grid();
        // The pair row takes over the grid cell the single tick held.
        grid->getItemPosition(grid->indexOf(hidden), &row, &column, &rows, &columns);
        grid->removeWidget(hidden);
        auto *pair = new QHBoxLayout;
        pair->addWidget(hidden);
        pair->addWidget(shown);
        pair->addStretch();
        grid->addLayout(pair, row, column);
        // The second tick starts opposite to the first. Because setChecked to the current state
        // emits nothing, the two mirrors below stop after one step.
        shown->setChecked(!hidden->isChecked());
        QObject::connect(hidden, &QCheckBox::toggled, shown, [shown](bool on) { shown->setChecked(!on); });
        QObject::connect(shown, &QCheckBox::toggled, hidden, [hidden](bool on) { hidden->setChecked(!on); });
        auto store = [&settings, &dialogs, tab](bool roundScoreHidden) {
            QString error;
            if (!storeRoundScoreHidden(settings, roundScoreHidden, &error))
                dialogs.warning(tab.saveFailedText);
        };
        // clicked fires only on user clicks, not on the mirrored setChecked, so each click stores
        // the choice exactly once. A click on "显示环节分" stores the negated value.
        QObject::connect(hidden, &QCheckBox::clicked, page, [store](bool on) { store(on); });
        QObject::connect(shown, &QCheckBox::clicked, page, [store](bool on) { store(!on); });
    }
    return page;
}

QWidget *makeLayoutTabView(SettingsPageWidget *page, const LayoutTab &tab, const Settings &settings, QSqlDatabase db,
                           Dialogs &dialogs, QWidget *parent, const ScreenPreviews *previews)
{
    auto *view = new QWidget(parent);
    auto *scroll = new QScrollArea(view);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    const QString root = QFileInfo(QFileInfo(settings.path()).absolutePath() + QStringLiteral("/../..")).absoluteFilePath();
    auto *preview = new LayoutPreview(tab, ProgramFolder(root), previews, view);
    auto *exportButton = new QPushButton(QStringLiteral("导出布局…"), view);
    auto *importButton = new QPushButton(QStringLiteral("导入布局…"), view);
    const QString filter = QStringLiteral("布局文件 (*.tsv *.txt)");
    QObject::connect(exportButton, &QPushButton::clicked, view, [&settings, db, &dialogs, tab, filter] {
        const QString path = dialogs.saveFile(QStringLiteral("导出布局"), filter);
        if (path.isEmpty())
            return;
        // Exports only this tab.
        const LayoutFileResult result = exportLayout(settings, db, {&tab});
        if (!result.ok || !writeWholeFile(path, result.text.toUtf8())) {
            dialogs.warning(QStringLiteral("导出失败：%1").arg(path));
            return;
        }
        dialogs.information(QStringLiteral("导出成功！"));
    });
    QObject::connect(importButton, &QPushButton::clicked, view, [&settings, db, &dialogs, filter, page] {
        const QString path = dialogs.openFile(QStringLiteral("导入布局"), filter);
        if (path.isEmpty())
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            dialogs.warning(QStringLiteral("无法读取：%1").arg(path));
            return;
        }
        const LayoutFileResult result = importLayout(settings, db, QString::fromUtf8(file.readAll()));
        // The import may write any stored value, so the page reloads to show what is now stored.
        page->load();
        const QString text = (result.messages + result.errors).join(QLatin1Char('\n'));
        if (result.ok)
            dialogs.information(text);
        else
            dialogs.warning(text);
    });
    auto *side = new QVBoxLayout;
    side->addWidget(preview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(importButton);
    side->addLayout(buttons);
    side->addStretch();
    auto *layout = new QHBoxLayout(view);
    layout->addWidget(scroll, 1);
    layout->addLayout(side, 1);
    // Runs on edits and on loads, including after an import, so the preview always shows the
    // page's current values.
    auto follow = [page, preview] { preview->setValues(page->values()); };
    QObject::connect(page, &SettingsPageWidget::valueChanged, preview, follow);
    QObject::connect(page, &SettingsPageWidget::loaded, preview, follow);
    return view;
}

} // namespace qs
