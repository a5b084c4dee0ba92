#pragma once
// A settings page of the back office drawn from its model: a label and a
// control per row (text, number field, "FC"/"BC" colour label, tick,
// "粗体"/"----", selector, file with "浏览...", masked "MM:SS"), and "保存" /
// "取消" running the model's save and load with the page's messages.
#include "backoffice/settingspage.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QGridLayout;
class QLabel;

namespace qs {

class Dialogs;
class Settings;

class SettingsPageWidget : public QWidget
{
    Q_OBJECT
public:
    SettingsPageWidget(const SettingsPage &page, const Settings &settings, Dialogs &dialogs, QWidget *parent = nullptr);

    const SettingsPage &page() const { return m_page; }
    // The control of a key (QLineEdit, QComboBox, QCheckBox or ColorLabel).
    QWidget *control(const QString &key) const { return m_controls.value(key); }
    QLabel *label(const QString &key) const { return m_labels.value(key); }
    // Puts another control of the same kind (a selector for a selector, an
    // edit for an edit) in the row of `key`.
    void replaceControl(const QString &key, QWidget *control);
    // The controls' values, and filling the controls.
    QHash<QString, ControlValue> values() const;
    void setValues(const QHash<QString, ControlValue> &values);

    // Pages stored elsewhere than the settings file (the layout store)
    // load and save through these instead of the settings-page routines.
    using Loader = std::function<PageResult(QHash<QString, ControlValue> *)>;
    using Saver = std::function<PageResult(QHash<QString, ControlValue> &)>;
    void setStore(Loader loader, Saver saver);

    // "保存" and "取消" (the loader); each shows the page's message.
    void save();
    void load();

signals:
    // A control's value changed (the page's own rules follow it).
    void valueChanged(const QString &key);
    void loaded();

public:
    // The rows' grid: page-specific widgets go below the rows.
    QGridLayout *grid() const { return m_grid; }

private:
    QWidget *makeControl(const SettingsRow &row);

    SettingsPage m_page;
    const Settings &m_settings;
    Dialogs &m_dialogs;
    QGridLayout *m_grid;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QLabel *> m_labels;
    Loader m_loader;
    Saver m_saver;
};

// "抢答设置": the mode explanation, "主控ID号：" enabled exactly in mode 3.
SettingsPageWidget *makeBuzzInPage(const Settings &settings, Dialogs &dialogs, QWidget *parent = nullptr);
// "计时设置".
SettingsPageWidget *makeTimingPage(const Settings &settings, Dialogs &dialogs, QWidget *parent = nullptr);
// "硬件设置": "串口号" refilled with the ports present on each drop-down,
// the keypad ports with "添加"/"清除" shown only for the voting keypads.
SettingsPageWidget *makeHardwarePage(const Settings &settings, Dialogs &dialogs, std::function<QStringList()> listPorts,
                                     QWidget *parent = nullptr);

} // namespace qs
