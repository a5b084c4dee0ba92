#pragma once
// What kind of value each key of the settings file holds, and the values of a
// settings file that the program could not use.
#include "inifile.h"

#include <QString>
#include <QStringList>

namespace qs {

enum class SettingKind {
    Text,    // names, titles, captions, file paths
    Integer, // positions, sizes, counts and "$00BBGGRR" colours: strict conversion
    Boolean, // 1 or 0
    Time,    // "mm:ss"
};

// The kind of a key, from the key grammar (element code plus attribute
// suffix) and the few keys outside it.
SettingKind settingKind(const QString &section, const QString &key);

// Values of the file that the program cannot use, one line each: numbers and
// colours that do not convert (a numeric key left empty counts when the key
// has a default, since the empty text is what the program reads), yes/no
// keys other than 0 or 1, times that are not "mm:ss".
// Linear in the size of the file; a long value is shown cut to its first
// kShownValueChars characters.
QStringList settingsProblems(const IniFile &ini);

constexpr int kShownValueChars = 60;
// The value cut to `maxChars` characters, with a note of its length.
QString shortenedValue(const QString &value, int maxChars);

} // namespace qs
