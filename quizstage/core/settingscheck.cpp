/*
 * Classifies settings keys by name into time, boolean, integer or free-text kinds and checks each
 * stored value against its kind, producing readable problem lines. settingsProblems walks the ini
 * entries and looks each key up with settingKind and the catalogue default. It uses shortenedValue
 * to keep long values short in the messages.
 */
#include "settingscheck.h"

#include "numbers.h"
#include "settings.h"

#include <QRegularExpression>

namespace qs {

namespace {

bool endsWithAny(const QString &key, std::initializer_list<const char *> suffixes)
{
    for (const char *s : suffixes)
        if (key.endsWith(QLatin1String(s)))
            return true;
    return false;
}

bool isTime(const QString &text)
{
    // Both minutes and seconds need exactly two digits, with seconds from 00 to 59. "5:00" and
    // "05:60" fail, while minutes may go up to 99.
    static const QRegularExpression pattern(QStringLiteral("^\\d{2}:([0-5]\\d)$"));
    return pattern.match(text).hasMatch();
}

} // namespace

SettingKind settingKind(const QString &section, const QString &key)
{
    // Only the key's name matters: the same key gets the same kind in every section.
    Q_UNUSED(section)
    const QString k = key.trimmed().toUpper();
    if (k == QLatin1String("QDQ_XS") || k == QLatin1String("JS_JM_DJSTS") || k == QLatin1String("JS_JM_JSCZ")
        || k == QLatin1String("CSSJ"))
        return SettingKind::Time;
    if (k == QLatin1String("QDQ_SUCCESS") || k == QLatin1String("QDQ_FAILURE") || k == QLatin1String("JF_PM_HJF")
        || endsWithAny(k, {"_VIEW", "_VISIBLE"}))
        return SettingKind::Boolean;
    static const QRegularExpression chartFlags(QStringLiteral("^CHART_TP_(1|2|3|BT|COLOR_YN|CXS|NWAS|SDS|SS|XX)$"));
    if (chartFlags.match(k).hasMatch())
        return SettingKind::Boolean;
    if (k == QLatin1String("QDQ_JSPH") || k == QLatin1String("QDQ_PMCS") || k == QLatin1String("QDQ_PMJG")
        || k == QLatin1String("QDQ_SSCS") || k == QLatin1String("QDQ_SSJG") || k == QLatin1String("QDQ_ZSSCS")
        || k == QLatin1String("QDQ_ZSSJG") || k == QLatin1String("QUESTION_HEIGTH") || k == QLatin1String("QUESTION_WIDTH")
        || k == QLatin1String("ANSWER_HEIGHT") || k == QLatin1String("ANSWER_WIDTH"))
        return SettingKind::Integer;
    // "_XBJ" (a bottom margin) before the picture keys ending in "BJ".
    if (endsWithAny(k, {"SIZE", "SZIE", "COLOR", "_LEFT", "_TOP", "_TOP_", "_TOP1", "_TOP2", "_TOP3", "_K",   "_G",  "_H",
                        "_L",   "_HJ",  "_LJ",   "_MBK",  "_MBG", "_FSK",  "_FSG",  "_XBJ",  "_HTK",  "_MZK", "_MCK"}))
        return SettingKind::Integer;
    // Any key that no rule matches is text and is never checked.
    return SettingKind::Text;
}

QString shortenedValue(const QString &value, int maxChars)
{
    // A 300-character value at maxChars 40 becomes its first 40 characters followed by "…(300
    // characters)".
    if (value.size() <= maxChars)
        return value;
    return value.left(maxChars) + QStringLiteral("…(%1 characters)").arg(value.size());
}

QStringList settingsProblems(const IniFile &ini)
{
    QStringList problems;
    // One pass over the keys the readers see (the first of a repeated key,
    // a section written twice counts once).
    for (const IniFile::Entry &entry : ini.entries()) {
        const QString &section = entry.section, &key = entry.key;
        const QString value = entry.value.trimmed();
        // An empty value is skipped only when the catalogue has no default for the key. With a
        // default, it is still checked, so an empty Integer key is reported.
        const bool hasDefault = !Settings::catalogueDefault(section, key).isEmpty();
        if (value.isEmpty() && !hasDefault)
            continue;
        auto where = [&] { return QStringLiteral("[%1] %2=%3").arg(section, key, shortenedValue(value, kShownValueChars)); };
        switch (settingKind(section, key)) {
        case SettingKind::Integer:
            // Accepts the same forms readInt does, including "$" hex.
            if (!strToIntStrict(value))
                problems << where() + QStringLiteral(": not a whole number or $ colour");
            break;
        case SettingKind::Boolean:
            // Must be exactly "0" or "1" after trimming, which is stricter than readBool's
            // acceptance of any integer.
            if (value != QLatin1String("0") && value != QLatin1String("1"))
                problems << where() + QStringLiteral(": not 1 or 0");
            break;
        case SettingKind::Time:
            if (!isTime(value))
                problems << where() + QStringLiteral(": not a time mm:ss");
            break;
        case SettingKind::Text:
            break;
        }
    }
    return problems;
}

} // namespace qs
