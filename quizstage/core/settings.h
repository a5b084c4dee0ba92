#pragma once
// The settings file Res/other/Res.ini. A Settings object reads the file once,
// at its first read, and answers every later read from that copy; screens
// make one each time they open, so what the back office saved shows the next
// time a screen opens.
#include "inifile.h"
#include "programfolder.h"

#include <QColor>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace qs {

// One key to write.
struct SettingChange
{
    QString section;
    QString key;
    QString value;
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
    // Strict integers and "$" colours. Never throws (a live show keeps
    // running): a value that does not convert reads as the key's catalogue
    // default (0 when that does not convert either), and `problem`, when
    // given, says which key held what.
    int readInt(const QString &section, const QString &key, QString *problem = nullptr) const;
    int readInt(const QString &section, const QString &key, int defaultValue) const;
    QColor readColor(const QString &section, const QString &key, QString *problem = nullptr) const;
    bool readBool(const QString &section, const QString &key) const; // "1"/"0"; other text: the default
    bool readBold(const QString &section, const QString &key) const; // "粗体"
    // A file key resolved against the program folder ("" when the key is empty).
    QString readFile(const QString &section, const QString &key) const;

    // Writes keys in one go: the file is read once, changed in memory and
    // replaced at once (writeWholeFile: a temporary file in the same folder,
    // every write checked, flushed, renamed over it). Lines not changed keep
    // their bytes, the file its encoding (GBK for a new file). Nothing is
    // written when a value is refused (a line break, text the encoding
    // cannot hold), the file cannot be read, or it holds these values
    // already; a write that fails leaves the file byte for byte as it was.
    // `error` says why.
    bool write(const QList<SettingChange> &changes, QString *error = nullptr) const;
    bool write(const QString &section, const QString &key, const QString &value, QString *error = nullptr) const;

    // The whole document, read now.
    IniFile load() const;

private:
    // The document this object reads from (read on first use).
    const IniFile &document() const;

    ProgramFolder m_folder;
    mutable std::shared_ptr<const IniFile> m_document;
};

} // namespace qs
