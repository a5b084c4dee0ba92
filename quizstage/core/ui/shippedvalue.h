#pragma once
// Whether a number or colour of the settings is still the one the program
// ships. Some shipped colours and sizes clash with the stage picture (red
// ranking rows with green text, a brown-grey "时间到" on dark blue): a screen
// draws those in the stage look and honours any value the organiser set.
#include "core/numbers.h"
#include "core/settings.h"

namespace qs {

// True when the key holds the catalogue's default (compared as numbers, so
// "$000606FF" and "394751" are the same colour), is missing, or does not
// convert (it then reads as the default anyway).
inline bool isShippedValue(const Settings &settings, const QString &section, const QString &key)
{
    const std::optional<int> shipped = strToIntStrict(Settings::catalogueDefault(section, key));
    const std::optional<int> stored = strToIntStrict(settings.readString(section, key));
    return !stored || stored == shipped;
}

} // namespace qs
