#include "layouttabpage.h"

#include "layoutpreview.h"
#include "settingspagewidget.h"

#include "core/dialogs.h"
#include "core/settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QScrollArea>

#include <algorithm>

namespace qs {

namespace {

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
    page->setStore([&settings, db, tab](LayoutValues *values) { return loadLayoutTab(settings, db, tab, values); },
                   [&settings, db, tab, page](LayoutValues &values) {
                       QString bad;
                       const PageResult result = saveLayoutTab(settings, db, tab, values, &bad);
                       if (QWidget *control = page->control(bad))
                           control->setFocus(); // the refused field
                       return result;
                   });

    // Ticks of an exclusive set: ticking one unticks the others; unticking
    // the last one ticks the other of a pair (a longer set keeps it).
    QHash<QString, QStringList> sets;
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
            if (on) {
                for (QCheckBox *o : others)
                    o->setChecked(false);
                return;
            }
            if (std::none_of(others.cbegin(), others.cend(), [](QCheckBox *o) { return o->isChecked(); })) {
                if (others.size() == 1)
                    others.first()->setChecked(true);
                else
                    qobject_cast<QCheckBox *>(page->control(address))->setChecked(true);
            }
        });
    }

    // "不显示环节分" is stored when clicked, without "保存".
    const QString roundScore = QStringLiteral("ini\tJF_PM\t-\tJF_PM_HJF");
    if (auto *box = qobject_cast<QCheckBox *>(page->control(roundScore))) {
        QObject::connect(box, &QCheckBox::clicked, page, [&settings, &dialogs, tab](bool hidden) {
            QString error;
            if (!storeRoundScoreHidden(settings, hidden, &error))
                dialogs.warning(tab.saveFailedText);
        });
    }
    return page;
}

QWidget *makeLayoutTabView(SettingsPageWidget *page, const LayoutTab &tab, const ProgramFolder &folder, QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *scroll = new QScrollArea(view);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto *preview = new LayoutPreview(tab, folder, view);
    auto *layout = new QHBoxLayout(view);
    layout->addWidget(scroll, 1);
    layout->addWidget(preview, 1, Qt::AlignTop);
    auto follow = [page, preview] { preview->setValues(page->values()); };
    QObject::connect(page, &SettingsPageWidget::valueChanged, preview, follow);
    QObject::connect(page, &SettingsPageWidget::loaded, preview, follow);
    return view;
}

} // namespace qs
