/*
 * Converts between the text a settings file stores and the value a page's control holds, and loads
 * or saves a whole page through Settings. Loading first checks the file can be read, then reads
 * each row's key with the row's default; saving builds one change per row and passes them all to a
 * single write.
 */
#include "settingspage.h"

#include "core/numbers.h"

namespace qs {

QString storedText(ControlKind kind, const ControlValue &value)
{
    switch (kind) {
    case ControlKind::Color:
        // An invalid colour, such as one never set, is stored as black.
        return storedColorDecimal(value.color.isValid() ? value.color : QColor(Qt::black));
    case ControlKind::YesNo:
        return value.ticked ? QStringLiteral("1") : QStringLiteral("0");
    case ControlKind::Bold:
        return isBoldText(value.text) ? QStringLiteral("粗体") : QStringLiteral("----");
    case ControlKind::Text:
    case ControlKind::Digits:
    case ControlKind::Choice:
    case ControlKind::File:
        return value.text.trimmed();
    }
    return value.text.trimmed();
}

ControlValue controlValue(ControlKind kind, const QString &stored)
{
    ControlValue v;
    // The raw stored text is kept for every kind, untrimmed.
    v.text = stored;
    switch (kind) {
    case ControlKind::Color:
        // Decimal text or "$" hexadecimal, as the integer parse takes them.
        v.color = colorFromStored(strToIntStrict(stored).value_or(0));
        break;
    case ControlKind::YesNo:
        // Any nonzero number ticks: "2" ticks, while "abc" and "" do not.
        v.ticked = strToIntStrict(stored).value_or(0) != 0;
        break;
    default:
        break;
    }
    return v;
}

PageResult loadSettingsPage(const Settings &settings, const SettingsPage &page, QHash<QString, ControlValue> *values)
{
    // A settings file that cannot be read is the page's read failure; a
    // missing key is its default.
    IniFile probe;
    if (!probe.load(settings.path()))
        return {false, page.readFailedText, QStringLiteral("cannot read %1").arg(settings.path())};
    // Cleared only after the probe succeeds, so a failed load leaves the caller's values as they
    // were.
    values->clear();
    for (const SettingsRow &row : page.rows)
        values->insert(row.key, controlValue(row.kind, settings.readString(row.section, row.key, row.defaultValue)));
    return {true, QString(), QString()};
}

PageResult saveSettingsPage(const Settings &settings, const SettingsPage &page, const QHash<QString, ControlValue> &values)
{
    QList<SettingChange> changes;
    for (const SettingsRow &row : page.rows) {
        const auto it = values.constFind(row.key);
        const QString text = it == values.cend() ? row.defaultValue : storedText(row.kind, *it);
        changes.append({row.section, row.key, text});
    }
    QString error;
    if (!settings.write(changes, &error))
        return {false, page.saveFailedText, error};
    return {true, page.savedText, QString()};
}

bool isAllowedInDigitField(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString digitsOnly(const QString &text)
{
    QString kept;
    for (const QChar c : text)
        if (isAllowedInDigitField(c))
            kept.append(c);
    // Example: "12a3" keeps "123"; text with no digits gives an empty string.
    return kept;
}

} // namespace qs
