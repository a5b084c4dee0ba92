#pragma once
// A Windows-style INI file (sections, key=value lines) in GBK, as the settings
// file is kept. Reading also accepts UTF-8. Sections and keys compare without
// regard to ASCII case, like the Windows profile API. Writing keeps the
// file's order, comments and encoding: every line the program does not
// change is written back byte for byte (characters beyond GBK, stray bytes
// and line endings included); only changed and added lines are encoded.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qs {

class IniFile
{
public:
    enum class Encoding { Gbk, Utf8 };

    // One key as the readers see it: the first of a repeated key counts.
    struct Entry
    {
        QString section; // as written in the section's first header
        QString key;
        QString value; // untrimmed
    };

    IniFile() = default;
    // Reads the file; a missing file gives an empty document (not an error).
    // Returns false only when the file exists but cannot be read.
    bool load(const QString &path);
    // Replaces the file at once (writeWholeFile): a reader sees the old file
    // or the new one; a failed write leaves the old one and `error` says why.
    bool save(const QString &path, QString *error = nullptr) const;
    void parse(const QByteArray &bytes);
    QByteArray serialize() const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    // The value, untrimmed, or the default when the key is missing.
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;
    // Sets the key, adding it (and its section) when missing; the same value
    // again changes nothing. Refuses, leaving the document as it was, a
    // section, key or value with a line break, and text the file's encoding
    // cannot hold (in a GBK file: characters GBK does not have, such as
    // emoji); `why` says which.
    bool setValue(const QString &section, const QString &key, const QString &value, QString *why = nullptr);
    bool removeKey(const QString &section, const QString &key);
    QStringList sections() const;
    QStringList keys(const QString &section) const;
    // Every key the readers see, in file order, in one pass.
    std::vector<Entry> entries() const;

    // Why `text` cannot be stored in this file, or an empty string.
    QString refusal(const QString &text) const;

    Encoding encoding() const { return m_encoding; }

private:
    struct Line
    {
        QByteArray bytes;  // the line as read, without its line ending
        QByteArray ending; // "\r\n", "\n" or "" (a last line without one)
        QString raw;       // the decoded line
        QString section;   // section this line belongs to (lower-cased)
        QString key;       // non-empty for key lines
        QString value;
        bool header = false;
    };
    int findKey(const QString &sectionLower, const QString &keyLower) const;
    int sectionEnd(const QString &sectionLower) const; // index after the section's last line, -1 if none
    void insertLine(size_t at, Line line);
    QByteArray encode(const QString &text) const;
    void reindex() const;

    std::vector<Line> m_lines;
    Encoding m_encoding = Encoding::Gbk;
    bool m_byteOrderMark = false;        // a UTF-8 file that began with one keeps it
    QByteArray m_newline = "\r\n";       // for added lines: the file's own
    mutable QHash<QString, int> m_index; // section + key (lower-cased) -> first line
    mutable bool m_indexed = false;
};

} // namespace qs
