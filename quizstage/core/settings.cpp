/*
 * Reads settings from one cached copy of the ini document, filling keys from the defaults
 * catalogue where the code falls back to it, and writes changes by reloading the file, applying
 * them and saving. document() loads the cache lazily on first read. Every write that gets past
 * reading the file and applying the changes replaces the cache, whether it saves or fails to save,
 * so later reads on the same object see the outcome. Catalogue lookups use a hash built once from
 * settingDefaults().
 */
#include "settings.h"

#include "numbers.h"
#include "settingsdefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace qs {

namespace {
// Lowercasing makes section and key matches case-insensitive. The 0x1F separator keeps "a"+"bc"
// distinct from "ab"+"c".
QString lookupKey(const QString &section, const QString &key) { return section.toLower() + QLatin1Char('\x1f') + key.toLower(); }

const QHash<QString, QString> &defaultsByKey()
{
    // Built once on first use by a function-local static. insert overwrites, so a repeated
    // catalogue entry keeps its last value.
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

QString Settings::path() const { return m_folder.settingsFile(); }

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
    // The cache is a pointer to a const document; write() installs a new pointer instead of
    // editing the old document.
    if (!m_document)
        m_document = std::make_shared<const IniFile>(load());
    return *m_document;
}

QString Settings::readRaw(const QString &section, const QString &key) const
{
    // Unlike readString, the value is not trimmed, so surrounding spaces stay part of the
    // comparison.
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

int Settings::readInt(const QString &section, const QString &key, QString *problem) const
{
    // A missing key already reads as its catalogue default. Only text that fails strict parsing
    // falls back: "12a" in a key whose default is "4" gives 4 plus a problem message.
    const QString text = readString(section, key);
    if (const auto value = strToIntStrict(text))
        return *value;
    const QString fallback = catalogueDefault(section, key);
    const int value = strToIntStrict(fallback.trimmed()).value_or(0);
    if (problem)
        *problem
            = QStringLiteral("[%1] %2='%3' is not a whole number or $ colour; %4 is used").arg(section, key, text).arg(value);
    return value;
}

int Settings::readInt(const QString &section, const QString &key, int defaultValue) const
{
    // The key's text, or its catalogue default when the key is missing, is parsed first.
    // defaultValue applies only when that parse fails, and no problem text is produced.
    return strToIntStrict(readString(section, key)).value_or(defaultValue);
}

QColor Settings::readColor(const QString &section, const QString &key, QString *problem) const
{
    return colorFromStored(readInt(section, key, problem));
}

bool Settings::readBool(const QString &section, const QString &key) const
{
    // Like the Windows profile API: text that is not a number reads as the
    // key's default.
    const int fallback = strToIntStrict(catalogueDefault(section, key)).value_or(0);
    return readInt(section, key, fallback) != 0;
}

bool Settings::readBold(const QString &section, const QString &key) const { return isBoldText(readString(section, key)); }

QString Settings::readFile(const QString &section, const QString &key) const
{
    const QString stored = readString(section, key);
    return stored.isEmpty() ? QString() : m_folder.resolve(stored);
}

bool Settings::write(const QList<SettingChange> &changes, QString *error) const
{
    IniFile ini;
    // Reads the file afresh instead of using the cache, so changes made to the file since this
    // object first read it are kept.
    if (!ini.load(path())) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(QDir::toNativeSeparators(path()));
        return false;
    }
    // The text is serialised before and after the changes to detect a write that changes nothing.
    // The first refused change aborts with nothing written.
    const QByteArray before = ini.serialize();
    for (const SettingChange &c : changes) {
        QString why;
        if (!ini.setValue(c.section, c.key, c.value, &why)) {
            if (error)
                *error = QStringLiteral("[%1] %2: %3").arg(c.section, c.key, why);
            return false;
        }
    }
    // Values the file holds already: nothing to write (and nothing to fail).
    if (QFileInfo::exists(path()) && ini.serialize() == before) {
        m_document = std::make_shared<const IniFile>(std::move(ini));
        return true;
    }
    // Creates the folder before saving, because a save into a missing directory cannot succeed.
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QString why;
    if (!ini.save(path(), &why)) {
        if (error)
            *error = why;
        // Later reads through this object see what the file holds.
        m_document = std::make_shared<const IniFile>(load());
        return false;
    }
    // Later reads through this object see what was written.
    m_document = std::make_shared<const IniFile>(std::move(ini));
    return true;
}

bool Settings::write(const QString &section, const QString &key, const QString &value, QString *error) const
{
    // The single-key form wraps one change and goes through the same path.
    return write(QList<SettingChange> {{section, key, value}}, error);
}

} // namespace qs
