#pragma once
// The password of the "其他设置" page: key PASSWORD of section sysTemSet,
// as the settings file stores it; the installation's default when the key
// is absent. Compared in constant time; never logged or shown.
#include "core/settings.h"

#include <QString>

namespace qs {

inline const QString kPasswordSection = QStringLiteral("sysTemSet");
inline const QString kPasswordKey = QStringLiteral("PASSWORD");
inline const QString kDefaultPassword = QStringLiteral("908172");

// What the operator is told when his entry does not match.
inline QString wrongPasswordText() { return QStringLiteral("密码错误！"); }

// True when `typed` is the expected password; an empty entry never matches.
bool backOfficePasswordMatches(const Settings &settings, const QString &typed);
// Compares two texts in time that depends only on their lengths.
bool constantTimeEquals(const QString &a, const QString &b);

} // namespace qs
