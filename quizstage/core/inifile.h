#pragma once
// A Windows-style INI file (sections, key=value lines) in GBK, as the settings
// file is kept. Reading also accepts UTF-8. Sections and keys compare without
// regard to ASCII case, like the Windows profile API. Writing keeps the
// file's order, comments and encoding.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qs {

class IniFile
{
public:
    enum class Encoding { Gbk, Utf8 };

    IniFile() = default;
    // Reads the file; a missing file gives an empty document (not an error).
    // Returns false only when the file exists but cannot be read.
    bool load(const QString &path);
    bool save(const QString &path) const;
    void parse(const QByteArray &bytes);
    QByteArray serialize() const;

    std::optional<QString> value(const QString &section, const QString &key) const;
    // The value, untrimmed, or the default when the key is missing.
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    Encoding encoding() const { return m_encoding; }
    void setEncoding(Encoding e) { m_encoding = e; }

private:
    struct Line
    {
        QString raw;     // the line as read (comments, blanks, section headers)
        QString section; // section this line belongs to (lower-cased)
        QString key;     // non-empty for key lines
        QString value;
    };
    int findKey(const QString &sectionLower, const QString &keyLower) const;
    int sectionEnd(const QString &sectionLower) const; // index after the section's last line, -1 if none

    std::vector<Line> m_lines;
    Encoding m_encoding = Encoding::Gbk;
    bool m_byteOrderMark = false; // a UTF-8 file that began with one keeps it
};

} // namespace qs
