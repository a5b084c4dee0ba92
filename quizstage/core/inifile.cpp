/*
 * Reads, edits and writes an INI file while keeping the bytes of every untouched line exactly as
 * they were. load and parse split the input into Line records holding the line's bytes, its line
 * ending, its decoded text, its folded section, and its key and value. The encoding is UTF-8 when
 * there is a byte order mark or looksLikeUtf8 says so, and GBK otherwise. Lookups use an index
 * from folded section and key to line number; it is rebuilt lazily, and insertLine and removeKey
 * mark it stale. setValue rewrites only the value of an existing line, or inserts a new line (and
 * a header if needed); serialize joins the bytes and endings back together.
 */
#include "inifile.h"

#include "ansi.h"
#include "wholefile.h"

#include <QFile>

namespace qs {

namespace {
// Folding makes section and key lookups ignore case and surrounding whitespace.
QString fold(const QString &s) { return s.trimmed().toLower(); }
// The unit separator joins the two parts so that one section and key pair cannot run together into
// another pair's id.
QString indexKey(const QString &sectionLower, const QString &keyLower) { return sectionLower + QLatin1Char('\x1f') + keyLower; }
bool isHeader(const QString &trimmed) { return trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']')); }
// The name is the text between '[' and the first ']', not trimmed: "[ A ]x" gives " A ".
QString headerName(const QString &trimmed) { return trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1); }
} // namespace

// A missing file counts as success, with no lines and the default GBK and CRLF, so a later save
// creates it. Only an existing file that cannot be opened returns false.
bool IniFile::load(const QString &path)
{
    m_lines.clear();
    m_indexed = false;
    m_encoding = Encoding::Gbk;
    m_byteOrderMark = false;
    m_newline = "\r\n";
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    parse(file.readAll());
    return true;
}

void IniFile::parse(const QByteArray &input)
{
    m_lines.clear();
    m_indexed = false;
    QByteArray bytes = input;
    m_encoding = Encoding::Gbk;
    // The byte order mark is removed before splitting and remembered, so serialize writes it back.
    m_byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (m_byteOrderMark) {
        bytes.remove(0, 3);
        m_encoding = Encoding::Utf8;
    } else if (looksLikeUtf8(bytes)) {
        m_encoding = Encoding::Utf8;
    }
    // Neither GB18030 nor UTF-8 uses the byte of '\n' inside a character, so
    // the lines split on bytes and decode one by one.
    const QList<QByteArray> pieces = bytes.split('\n');
    bool newlineSeen = false;
    QString section;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        // An empty last piece means the input ended with a newline; dropping it stops serialize
        // from adding a line. "a=1\n" gives one line "a=1" ending in "\n".
        if (last && pieces[i].isEmpty())
            break; // trailing newline
        Line line;
        line.bytes = pieces[i];
        line.ending = last ? QByteArray() : QByteArray("\n");
        if (!last && line.bytes.endsWith('\r')) {
            line.bytes.chop(1);
            line.ending = "\r\n";
        }
        // The first ending found is the one added lines use; a file with no line break keeps CRLF.
        if (!newlineSeen && !line.ending.isEmpty()) {
            m_newline = line.ending;
            newlineSeen = true;
        }
        line.raw = m_encoding == Encoding::Utf8 ? QString::fromUtf8(line.bytes) : fromAnsi(line.bytes);
        const QString t = line.raw.trimmed();
        // Lines before any header get the empty section name.
        if (isHeader(t)) {
            section = fold(headerName(t));
            line.header = true;
            line.section = section;
        } else {
            line.section = section;
            const int eq = int(line.raw.indexOf(QLatin1Char('=')));
            // eq > 0 rejects lines that start with '='. Lines starting with ';' or '#' are
            // comments and hold no key.
            if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
                line.key = line.raw.left(eq).trimmed();
                // The value is not trimmed, so spaces after '=' belong to it.
                line.value = line.raw.mid(eq + 1);
            }
        }
        m_lines.push_back(std::move(line));
    }
}

QByteArray IniFile::encode(const QString &text) const
{
    if (m_encoding == Encoding::Utf8)
        return text.toUtf8();
    // Text that GBK cannot hold encodes as empty bytes; setValue calls refusal first to rule that
    // out.
    return toAnsiStrict(text).value_or(QByteArray());
}

QByteArray IniFile::serialize() const
{
    QByteArray out;
    if (m_encoding == Encoding::Utf8 && m_byteOrderMark)
        out += "\xEF\xBB\xBF";
    for (const Line &line : m_lines) {
        out += line.bytes;
        out += line.ending;
    }
    return out;
}

bool IniFile::save(const QString &path, QString *error) const { return writeWholeFile(path, serialize(), error); }

// The index is rebuilt only after a change has cleared m_indexed.
void IniFile::reindex() const
{
    if (m_indexed)
        return;
    m_index.clear();
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const Line &l = m_lines[size_t(i)];
        if (!l.key.isEmpty())
            m_index.insert(indexKey(l.section, l.key.toLower()), i); // later duplicates give way below
    }
    // The first of a repeated key counts: insert again from the back.
    for (int i = int(m_lines.size()) - 1; i >= 0; --i) {
        const Line &l = m_lines[size_t(i)];
        if (!l.key.isEmpty())
            m_index.insert(indexKey(l.section, l.key.toLower()), i);
    }
    m_indexed = true;
}

int IniFile::findKey(const QString &sectionLower, const QString &keyLower) const
{
    reindex();
    return m_index.value(indexKey(sectionLower, keyLower), -1);
}

// Returns one past the section's last header or key line, so comments and blank lines after it
// stay below an inserted key. Returns -1 when the section has no such line.
int IniFile::sectionEnd(const QString &sectionLower) const
{
    int end = -1;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const Line &l = m_lines[size_t(i)];
        if (l.section == sectionLower && (!l.key.isEmpty() || l.header))
            end = i + 1;
    }
    return end;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const int i = findKey(fold(section), fold(key));
    if (i < 0)
        return std::nullopt;
    return m_lines[size_t(i)].value;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

// An empty result means the text can be written; otherwise the result is the reason it cannot.
QString IniFile::refusal(const QString &text) const
{
    for (const QChar c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return QStringLiteral("holds a line break");
        if (c == QChar(0))
            return QStringLiteral("holds a NUL character");
    }
    if (m_encoding == Encoding::Utf8)
        return text.isValidUtf16() ? QString() : QStringLiteral("is not valid Unicode text");
    if (!toAnsiStrict(text))
        return QStringLiteral("holds characters that GBK cannot store");
    return QString();
}

// Lines from `at` onward move down one place, so the index goes stale.
void IniFile::insertLine(size_t at, Line line)
{
    // The line before an added one ends with a line break.
    if (at > 0 && m_lines[at - 1].ending.isEmpty())
        m_lines[at - 1].ending = m_newline;
    if (line.ending.isEmpty())
        line.ending = m_newline;
    m_lines.insert(m_lines.begin() + qsizetype(at), std::move(line));
    m_indexed = false;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value, QString *why)
{
    for (const QString *text : {&section, &key, &value}) {
        const QString reason = refusal(*text);
        if (!reason.isEmpty()) {
            if (why)
                *why = (text == &value ? QStringLiteral("the value ") : QStringLiteral("the name ")) + reason;
            return false;
        }
    }
    // An empty key, or one holding '=', would not read back as the same key.
    if (key.trimmed().isEmpty() || key.contains(QLatin1Char('='))) {
        if (why)
            *why = QStringLiteral("the key is empty or holds '='");
        return false;
    }
    const QString s = fold(section);
    const int i = findKey(s, fold(key));
    if (i >= 0) {
        Line &l = m_lines[size_t(i)];
        // An unchanged value leaves the bytes alone.
        if (l.value == value)
            return true;
        // The key and everything up to '=' keep their bytes ('=' is never
        // part of a GB18030 or UTF-8 sequence).
        const qsizetype eq = l.bytes.indexOf('=');
        // Only the bytes after the first '=' change. "Name = old" set to "new" becomes "Name
        // =new": the spacing before '=' stays, but the space after it is lost.
        l.bytes = l.bytes.left(eq + 1) + encode(value);
        l.value = value;
        l.raw = l.raw.left(l.raw.indexOf(QLatin1Char('=')) + 1) + value;
        return true;
    }
    Line line;
    line.section = s;
    line.key = key.trimmed();
    line.value = value;
    line.raw = line.key + QLatin1Char('=') + value;
    line.bytes = encode(line.raw);
    const int end = sectionEnd(s);
    // When the section is missing, its header is written with the trimmed but unfolded name and
    // appended at the end of the file, followed by the new line.
    if (end < 0) {
        Line header;
        header.section = s;
        header.header = true;
        header.raw = QLatin1Char('[') + section.trimmed() + QLatin1Char(']');
        header.bytes = encode(header.raw);
        insertLine(m_lines.size(), std::move(header));
        insertLine(m_lines.size(), std::move(line));
    } else {
        insertLine(size_t(end), std::move(line));
    }
    return true;
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    const int i = findKey(fold(section), fold(key));
    if (i < 0)
        return false;
    // Only the first occurrence is removed; a later duplicate then becomes the one lookups find.
    m_lines.erase(m_lines.begin() + i);
    m_indexed = false;
    return true;
}

// Lists every header, repeats included, in its written case.
QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &l : m_lines)
        if (l.header)
            out << headerName(l.raw.trimmed());
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const QString s = fold(section);
    for (const Line &l : m_lines)
        if (!l.key.isEmpty() && l.section == s)
            out << l.key;
    return out;
}

std::vector<IniFile::Entry> IniFile::entries() const
{
    std::vector<Entry> out;
    // Each section is named by its first header's spelling. Keys before any header report the
    // empty section.
    QHash<QString, QString> sectionNames; // lower-cased -> as first written
    QHash<QString, bool> seen;
    for (const Line &l : m_lines) {
        if (l.header) {
            if (!sectionNames.contains(l.section))
                sectionNames.insert(l.section, headerName(l.raw.trimmed()));
            continue;
        }
        if (l.key.isEmpty())
            continue;
        const QString id = indexKey(l.section, l.key.toLower());
        // Only the first of a repeated key is listed, matching what value returns.
        if (seen.contains(id))
            continue;
        seen.insert(id, true);
        out.push_back({sectionNames.value(l.section, l.section), l.key, l.value});
    }
    return out;
}

} // namespace qs
