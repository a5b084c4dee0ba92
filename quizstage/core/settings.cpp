#include "settings.h"

#include "numbers.h"
#include "settingsdefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace qs {

namespace {
QString lookupKey(const QString &section, const QString &key)
{
    return section.toLower() + QLatin1Char('\x1f') + key.toLower();
}

const QHash<QString, QString> &defaultsByKey()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const SettingDefault &d : settingDefaults())
            m.insert(lookupKey(QString::fromUtf8(d.section), QString::fromUtf8(d.key)), QString::fromUtf8(d.value));
        return m;
    }();
    return map;
}
} // namespace

Settings::Settings(const ProgramFolder &folder)
    : m_folder(folder)
{
}

QString Settings::path() const
{
    return m_folder.settingsFile();
}

QString Settings::catalogueDefault(const QString &section, const QString &key)
{
    return defaultsByKey().value(lookupKey(section, key));
}

IniFile Settings::load() const
{
    IniFile ini;
    ini.load(path());
    return ini;
}

const IniFile &Settings::document() const
{
    if (!m_document)
        m_document = std::make_shared<const IniFile>(load());
    return *m_document;
}

QString Settings::readRaw(const QString &section, const QString &key) const
{
    return document().value(section, key, catalogueDefault(section, key));
}

QString Settings::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    return document().value(section, key, defaultValue).trimmed();
}

QString Settings::readString(const QString &section, const QString &key) const
{
    return readString(section, key, catalogueDefault(section, key));
}

int Settings::readInt(const QString &section, const QString &key) const
{
    const QString text = readString(section, key);
    const auto value = strToIntStrict(text);
    if (!value)
        throw SettingsError(QStringLiteral("'%1' is not a valid integer value (%2/%3)").arg(text, section, key).toStdString());
    return *value;
}

int Settings::readInt(const QString &section, const QString &key, int defaultValue) const
{
    return strToIntStrict(readString(section, key)).value_or(defaultValue);
}

QColor Settings::readColor(const QString &section, const QString &key) const
{
    return colorFromStored(readInt(section, key));
}

bool Settings::readBool(const QString &section, const QString &key) const
{
    // Like the Windows profile API: text that is not a number reads as the
    // key's default.
    const int fallback = strToIntStrict(catalogueDefault(section, key)).value_or(0);
    return readInt(section, key, fallback) != 0;
}

bool Settings::readBold(const QString &section, const QString &key) const
{
    return isBoldText(readString(section, key));
}

QString Settings::readFile(const QString &section, const QString &key) const
{
    const QString stored = readString(section, key);
    return stored.isEmpty() ? QString() : m_folder.resolve(stored);
}

bool Settings::write(const QString &section, const QString &key, const QString &value) const
{
    IniFile ini = load();
    ini.setValue(section, key, value);
    QDir().mkpath(QFileInfo(path()).absolutePath());
    const bool saved = ini.save(path());
    // Later reads through this object see what was written.
    m_document = std::make_shared<const IniFile>(saved ? std::move(ini) : load());
    return saved;
}

} // namespace qs
