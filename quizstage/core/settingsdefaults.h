#pragma once
#include <vector>

namespace qs {

// One key of the settings file with the default the stage screens use.
struct SettingDefault
{
    const char *section;
    const char *key;
    const char *value; // UTF-8
};

// Every key the system reads or writes, in catalogue order.
const std::vector<SettingDefault> &settingDefaults();

} // namespace qs
