#pragma once
// The buzz-in, timer and hardware pages of the back office on the
// settings-page model, with the rules of their own controls.
#include "settingspage.h"

#include <optional>

namespace qs {

SettingsPage buzzInSettingsPage();   // "抢答设置", section QDQ
SettingsPage timingSettingsPage();   // "计时设置", section JS_JM
SettingsPage hardwareSettingsPage(); // "硬件设置", sections QDQ and TP
// The page of that tab name.
std::optional<SettingsPage> settingsPageNamed(const QString &name);

// The explanation of the buzz-in modes shown beside "抢答方式".
extern const QString kBuzzModeExplanation;
// "主控ID号：" is enabled exactly in mode "3".
bool masterIdEnabled(const QString &mode);

// The six handset models of "硬件型号".
QStringList hardwareModels();
// The keypad-port line shows only for the voting keypads.
bool keypadPortsShown(const QString &model);
// "添加": `ports` with `port` appended after a ",", unless a name of the list
// is `port` already (whole names, ignoring case); an empty port adds nothing.
QString withPortAdded(const QString &ports, const QString &port);

} // namespace qs
