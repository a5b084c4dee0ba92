#include "inifile.h"

#include "ansi.h"

#include <QFile>
#include <QSaveFile>

namespace qs {

namespace {
QString fold(const QString &s) { return s.trimmed().toLower(); }
}

bool IniFile::load(const QString &path)
{
    m_lines.clear();
    m_encoding = Encoding::Gbk;
    m_byteOrderMark = false;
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
    QByteArray bytes = input;
    m_encoding = Encoding::Gbk;
    m_byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (m_byteOrderMark) {
        bytes.remove(0, 3);
        m_encoding = Encoding::Utf8;
    } else if (looksLikeUtf8(bytes)) {
        m_encoding = Encoding::Utf8;
    }
    const QString text = m_encoding == Encoding::Utf8 ? QString::fromUtf8(bytes) : fromAnsi(bytes);
    QString section;
    const auto rawLines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < rawLines.size(); ++i) {
        QString raw = rawLines[i];
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        if (i == rawLines.size() - 1 && raw.isEmpty())
            break; // trailing newline
        Line line;
        line.raw = raw;
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            section = fold(t.mid(1, t.indexOf(QLatin1Char(']')) - 1));
            line.section = section;
        } else {
            line.section = section;
            const int eq = raw.indexOf(QLatin1Char('='));
            if (eq > 0 && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
                line.key = raw.left(eq).trimmed();
                line.value = raw.mid(eq + 1);
            }
        }
        m_lines.push_back(line);
    }
}

QByteArray IniFile::serialize() const
{
    QString text;
    for (const Line &line : m_lines) {
        text += line.raw;
        text += QLatin1String("\r\n");
    }
    if (m_encoding == Encoding::Gbk)
        return toAnsi(text);
    return m_byteOrderMark ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : text.toUtf8();
}

bool IniFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(serialize());
    return file.commit();
}

int IniFile::findKey(const QString &sectionLower, const QString &keyLower) const
{
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const Line &l = m_lines[size_t(i)];
        if (!l.key.isEmpty() && l.section == sectionLower && l.key.toLower() == keyLower)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(const QString &sectionLower) const
{
    int end = -1;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        const Line &l = m_lines[size_t(i)];
        if (l.section == sectionLower && (!l.key.isEmpty() || l.raw.trimmed().startsWith(QLatin1Char('['))))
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

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString s = fold(section);
    const int i = findKey(s, fold(key));
    if (i >= 0) {
        Line &l = m_lines[size_t(i)];
        l.value = value;
        l.raw = l.key + QLatin1Char('=') + value;
        return;
    }
    Line line;
    line.section = s;
    line.key = key.trimmed();
    line.value = value;
    line.raw = line.key + QLatin1Char('=') + value;
    const int end = sectionEnd(s);
    if (end < 0) {
        Line header;
        header.section = s;
        header.raw = QLatin1Char('[') + section.trimmed() + QLatin1Char(']');
        m_lines.push_back(header);
        m_lines.push_back(line);
    } else {
        m_lines.insert(m_lines.begin() + end, line);
    }
}

bool IniFile::removeKey(const QString &section, const QString &key)
{
    const int i = findKey(fold(section), fold(key));
    if (i < 0)
        return false;
    m_lines.erase(m_lines.begin() + i);
    return true;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Line &l : m_lines) {
        const QString t = l.raw.trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
            out << t.mid(1, t.indexOf(QLatin1Char(']')) - 1);
    }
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

} // namespace qs
