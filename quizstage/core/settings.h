#pragma once
// The settings file Res/other/Res.ini. A Settings object reads the file once,
// at its first read, and answers every later read from that copy; screens
// make one each time they open, so what the back office saved shows the next
// time a screen opens.
#include "inifile.h"
#include "programfolder.h"

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qs {

// Raised when a numeric or colour value does not convert.
class SettingsError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Settings
{
public:
    explicit Settings(const ProgramFolder &folder);

    QString path() const;

    // The catalogue default of a key ("" for keys it does not list).
    static QString catalogueDefault(const QString &section, const QString &key);

    // A trimmed string; `defaultValue` when the key is missing.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A trimmed string with the catalogue's default.
    QString readString(const QString &section, const QString &key) const;
    // Untrimmed (the timing mode is compared as stored).
    QString readRaw(const QString &section, const QString &key) const;
    // Strict integers and "$" colours; a value that does not convert throws
    // SettingsError (the caller decides what the operator sees).
    int readInt(const QString &section, const QString &key) const;
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    QColor readColor(const QString &section, const QString &key) const;
    bool readBool(const QString &section, const QString &key) const; // "1"/"0"; other text: the default
    bool readBold(const QString &section, const QString &key) const; // "粗体"
    // A file key resolved against the program folder ("" when the key is empty).
    QString readFile(const QString &section, const QString &key) const;

    // Writes keys, keeping the file's encoding (GBK for a new file).
    bool write(const QString &section, const QString &key, const QString &value) const;

    // The whole document, read now.
    IniFile load() const;

private:
    // The document this object reads from (read on first use).
    const IniFile &document() const;

    ProgramFolder m_folder;
    mutable std::shared_ptr<const IniFile> m_document;
};

} // namespace qs
