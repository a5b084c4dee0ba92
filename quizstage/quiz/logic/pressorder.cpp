/*
 * Formats a question's recorded presses as offsets from the first one. It also appends them, as
 * one tab-separated line, to a log file.
 */
#include "pressorder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qs {

QString PressOrder::text() const
{
    QStringList parts;
    // Presses taken at 1000, 1012 and 1040 ms read +0, +12 and +40 ms, in the order added, not
    // sorted by time.
    const qint64 first = m_presses.isEmpty() ? 0 : m_presses.first().atMs;
    for (const PressRecord &p : m_presses) {
        QString part = QStringLiteral("%1 +%2 ms").arg(p.group).arg(p.atMs - first);
        if (p.verdict == PressVerdict::Foul)
            part += QStringLiteral(" 犯规");
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

QString pressLogFile(const QString &contestFolder) { return QDir(contestFolder).filePath(QStringLiteral("press-order.log")); }

bool appendPressLog(const QString &file, const QDateTime &when, const QString &question, const PressOrder &order)
{
    // An empty order counts as success without touching the file or its folder.
    if (order.isEmpty())
        return true;
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Tabs and line breaks in the question would split the line or its fields, so they become
    // spaces.
    QString q = question;
    q.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QByteArray line = (when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\t') + q + QLatin1Char('\t')
                             + order.text() + QLatin1Char('\n'))
                                .toUtf8();
    // Counts as written only when every byte went out and the flush succeeded.
    return f.write(line) == line.size() && f.flush();
}

} // namespace qs
