/*
 * Maps paths stored in contest data (Windows style, relative or POSIX) onto the local program
 * folder, matching each component case-insensitively against what exists on disk. A ProgramFolder
 * holds only its root, normalised once in the constructor to an absolute path with a trailing '/'.
 * resolve() and the file shortcuts build on that root, and findCaseInsensitive does the directory
 * scan for each component.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qs {

QString ProgramFolder::defaultInstallFolder() { return QStringLiteral("C:\\Program Files\\Velmora知识竞赛系统"); }

ProgramFolder::ProgramFolder(const QString &root)
{
    // absolutePath gives no trailing '/' except for a filesystem root, hence the check; resolve
    // appends relative paths directly to this root.
    QString r = QDir(root).absolutePath();
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    m_root = r;
}

ProgramFolder ProgramFolder::fromApplication(const QStringList &arguments)
{
    // The order is "--home DIR", then QS_HOME, then the program's own folder. A trailing "--home"
    // with no value is ignored.
    const int i = int(arguments.indexOf(QStringLiteral("--home")));
    if (i >= 0 && i + 1 < arguments.size())
        return ProgramFolder(arguments.at(i + 1));
    const QString env = qEnvironmentVariable("QS_HOME");
    if (!env.isEmpty())
        return ProgramFolder(env);
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString findCaseInsensitive(const QString &base, const QString &relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = base;
    if (!current.endsWith(QLatin1Char('/')))
        current += QLatin1Char('/');
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        QString next = current + part;
        // Only "." is skipped; every other component, ".." included, goes through the lookup.
        if (part == QLatin1String("."))
            continue;
        // An exact match is tried first. Only when it is missing is the directory listed and the
        // first case-insensitive match taken, so when two names differ only in case, the listing
        // order decides.
        if (!QFileInfo::exists(next)) {
            QDir dir(current);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QString found;
            for (const QString &e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            }
            // One missing component ends the lookup with an empty string.
            if (found.isEmpty())
                return QString();
            next = current + found;
        }
        current = next;
        if (i + 1 < parts.size())
            current += QLatin1Char('/');
    }
    // This final check also covers an empty relative path, where base itself is returned if it
    // exists.
    return QFileInfo::exists(current) ? current : QString();
}

QString ProgramFolder::resolve(const QString &storedPath) const
{
    QString p = storedPath.trimmed();
    if (p.isEmpty())
        return QString();
    // Backslashes become '/' before any prefix test, so "C:\\x" and "C:/x" are handled alike.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The default install folder stands for the program folder.
    QString install = defaultInstallFolder();
    install.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString relative;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/*"));
    // The install prefix must end at a '/' or at the end of the path. A sibling folder whose name
    // merely begins with the same text falls through to the drive rule instead.
    if (p.startsWith(install, Qt::CaseInsensitive) && (p.size() == install.size() || p.at(install.size()) == QLatin1Char('/'))) {
        relative = p.mid(install.size());
    } else if (drive.match(p).hasMatch()) {
        relative = p.mid(drive.match(p).capturedLength());
    } else if (p.startsWith(QLatin1Char('/'))) {
        if (QFileInfo::exists(p))
            return p;
        const QString found = findCaseInsensitive(QStringLiteral("/"), p);
        if (!found.isEmpty())
            return found;
        // An absolute path below the program folder written with other case.
        return p;
    } else {
        relative = p;
    }
    // Strips the slashes left after the install prefix so the root's own '/' is not doubled.
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    // A default-constructed ProgramFolder has no root, so the relative path is returned unchanged.
    if (m_root.isEmpty())
        return relative;
    const QString found = findCaseInsensitive(m_root, relative);
    // When the lookup fails, the rebased path is still returned, so any non-blank input gives a
    // non-empty result.
    return found.isEmpty() ? m_root + relative : found;
}

bool ProgramFolder::fileExists(const QString &storedPath) const
{
    // Blank input is refused here, because resolve would return an empty string for it.
    if (storedPath.trimmed().isEmpty())
        return false;
    const QFileInfo info(resolve(storedPath));
    return info.exists() && info.isFile();
}

QString ProgramFolder::databaseFile() const { return resolve(QStringLiteral("Res/database/qzbank.db")); }

QString ProgramFolder::settingsFile() const { return resolve(QStringLiteral("Res/other/Res.ini")); }

QString ProgramFolder::logFolder() const { return resolve(QStringLiteral("Res/logs")); }

} // namespace qs
