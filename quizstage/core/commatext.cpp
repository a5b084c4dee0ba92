/*
 * Writes and reads comma-separated lists with double-quote escaping: joinCommaText quotes only
 * entries that need it, and splitCommaText walks the text once, reading either a quoted entry up
 * to its closing quote or a plain entry up to the next comma.
 */
#include "commatext.h"

namespace qs {

namespace {

bool needsQuotes(const QString &entry)
{
    // An empty entry stays unquoted, so the entries "a", "" and "b" join to "a,,b".
    if (entry.isEmpty())
        return false;
    for (QChar c : entry)
        if (c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('"') || c.unicode() < 0x20)
            return true;
    return false;
}

} // namespace

QString joinCommaText(const QStringList &entries)
{
    QStringList out;
    out.reserve(entries.size());
    for (const QString &e : entries) {
        if (needsQuotes(e)) {
            QString quoted = e;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            out << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            out << e;
        }
    }
    return out.join(QLatin1Char(','));
}

QStringList splitCommaText(const QString &text)
{
    QStringList entries;
    if (text.trimmed().isEmpty())
        return entries;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && text.at(i).isSpace())
            ++i;
        QString entry;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    // A doubled quote inside quotes is one literal quote: "say ""hi""" reads as
                    // say "hi".
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text.at(i++);
            }
            // Anything between the closing quote and the next comma joins
            // the entry (a stray text after a quote is kept, not lost).
            const qsizetype comma = text.indexOf(QLatin1Char(','), i);
            entry += text.mid(i, comma < 0 ? -1 : comma - i).trimmed();
            i = comma < 0 ? n : comma;
        } else {
            const qsizetype comma = text.indexOf(QLatin1Char(','), i);
            entry = text.mid(i, comma < 0 ? -1 : comma - i).trimmed();
            i = comma < 0 ? n : comma;
        }
        entries << entry;
        if (i >= n)
            break;
        // A trailing comma yields a final empty entry: for "a," the comma is skipped, i equals n,
        // and the next pass finds no comma and adds "".
        ++i; // the comma
    }
    return entries;
}

} // namespace qs
