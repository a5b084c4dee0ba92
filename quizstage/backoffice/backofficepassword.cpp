/*
 * Checks a typed back-office password against the stored setting, or against the built-in default
 * when the key is absent. The comparison runs over UTF-8 bytes and does not stop at the first
 * difference.
 */
#include "backofficepassword.h"

#include <algorithm>

namespace qs {

bool constantTimeEquals(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Folding in the XOR of the lengths keeps a prefix from matching: "ab" against "abc" gives 2 ^
    // 3 = 1, which is non-zero. The shorter text counts as zero bytes past its end.
    unsigned difference = unsigned(x.size() ^ y.size());
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char cx = i < x.size() ? uchar(x.at(i)) : 0;
        const unsigned char cy = i < y.size() ? uchar(y.at(i)) : 0;
        difference |= unsigned(cx ^ cy);
    }
    return difference == 0;
}

bool backOfficePasswordMatches(const Settings &settings, const QString &typed)
{
    if (typed.isEmpty())
        return false;
    // The settings file is loaded again on every check.
    const std::optional<QString> stored = settings.load().value(kPasswordSection, kPasswordKey);
    return constantTimeEquals(typed, stored.value_or(kDefaultPassword));
}

} // namespace qs
