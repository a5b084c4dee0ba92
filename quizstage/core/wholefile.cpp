/*
 * Replaces a whole file atomically. The bytes go into a freshly created temporary file in the
 * target's folder and are written unbuffered and checked. The file is flushed to the disk and
 * renamed over the target, and the folder is then synced. writeWholeFile, copyWholeFile and
 * writeImageFile all end in this path; commitTemporaryFile does the same for a file that another
 * writer filled under a name from temporaryNameBeside. Symbolic links are resolved first, so the
 * link stays and its target changes.
 */
#include "wholefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qs {

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Turns an errno value into the standard library's text for it, for failures that come from raw
// system calls rather than QFile.
QString errnoText(int code) { return QString::fromStdString(std::error_code(code, std::generic_category()).message()); }

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    // Always false, so callers can write return failWith(...).
    return false;
}

// The file a write to `path` changes: a symbolic link's target.
QString writtenPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return info.absoluteFilePath();
}

std::filesystem::path fsPath(const QString &path)
{
#ifdef Q_OS_WIN
    // Windows paths go as wide strings and others through the file-name encoding, so non-ASCII
    // names reach rename unchanged.
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Flushes an open file's data to the disk; 0 or the error number.
int syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return ::_commit(handle) == 0 ? 0 : errno;
#else
    int rc = 0;
    // An fsync interrupted by a signal (EINTR) is retried; any other error number is returned.
    do
        rc = ::fsync(handle);
    while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
#endif
}

// The rename itself reaches the disk (best effort: not every file system
// can sync a folder).
void syncFolder(const QString &folder)
{
#ifndef Q_OS_WIN
    // O_DIRECTORY makes open fail on anything but a folder; any failure simply skips the sync.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// Renames `temporary` over `target`; removes `temporary` when that fails.
bool renameOver(const QString &temporary, const QString &target, QString *error)
{
    std::error_code code;
    // std::filesystem::rename replaces an existing target in one step, so the target never goes
    // missing in between.
    std::filesystem::rename(fsPath(temporary), fsPath(target), code);
    if (code) {
        QFile::remove(temporary);
        return failWith(error, QStringLiteral("cannot write %1: %2").arg(native(target), QString::fromStdString(code.message())));
    }
    syncFolder(QFileInfo(target).absolutePath());
    return true;
}

} // namespace

QString temporaryNameBeside(const QString &path)
{
    const QFileInfo target(writtenPath(path));
    QString name;
    do {
        // Example: for /show/settings.ini the name is /show/.settings.ini.<8 hex digits>.part,
        // hidden on Unix. The random part is drawn again while a file already has that name.
        name = target.absoluteDir().filePath(QStringLiteral(".%1.%2.part")
                                                 .arg(target.fileName())
                                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    } while (QFileInfo::exists(name));
    return name;
}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // The link is resolved first, so the folder checks, the temporary name and the rename all
    // refer to the real file.
    const QString target = writtenPath(path);
    const QFileInfo info(target);
    if (info.isDir())
        return failWith(error, QStringLiteral("cannot write %1: a folder has that name").arg(native(target)));
    if (!info.absoluteDir().exists())
        return failWith(error, QStringLiteral("cannot write %1: the folder does not exist").arg(native(target)));

    // A new name taken at once (NewOnly): two writers never share a file.
    QFile file;
    bool opened = false;
    // A file can appear between the name check and this NewOnly open; the open then fails and a
    // new name is drawn, three tries in all.
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        file.setFileName(temporaryNameBeside(target));
        opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    }
    if (!opened)
        return failWith(error, QStringLiteral("cannot write %1: %2").arg(native(target), file.errorString()));
    // Every failure after the open goes through here: the temporary file is closed and deleted
    // before the error is reported.
    const auto fail = [&](const QString &why) {
        file.close();
        QFile::remove(file.fileName());
        return failWith(error, QStringLiteral("cannot write %1: %2").arg(native(target), why));
    };
    if (info.exists())
        file.setPermissions(info.permissions());

    // Unbuffered: each write reaches the system and its error is this
    // write's. A short write is followed by one more, which reports why.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        // A result of 0 or -1 ends the write, and the error string then belongs to that call.
        if (n <= 0)
            return fail(file.errorString());
        done += n;
    }
    // The data must reach the disk before the rename makes it visible under the target's name.
    if (const int code = syncToDisk(file.handle()))
        return fail(errnoText(code));
    file.close();
    // close() can report a late error, which must stop the rename.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return renameOver(file.fileName(), target, error);
}

bool copyWholeFile(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return failWith(error, QStringLiteral("cannot read %1: %2").arg(native(from), source.errorString()));
    // The whole source is held in memory, then written through writeWholeFile, so the copy also
    // replaces its target atomically.
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return failWith(error, QStringLiteral("cannot read %1: %2").arg(native(from), source.errorString()));
    return writeWholeFile(to, bytes, error);
}

bool writeImageFile(const QString &path, const QImage &image, const char *format, int quality, QString *error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded into memory first, so a failing encoder or a null image never touches
    // the file.
    if (image.isNull() || !image.save(&buffer, format, quality))
        return failWith(error,
                        QStringLiteral("cannot write %1: the picture cannot be encoded as %2")
                            .arg(native(path), QString::fromLatin1(format)));
    return writeWholeFile(path, bytes, error);
}

bool commitTemporaryFile(const QString &temporary, const QString &path, QString *error)
{
    const QString target = writtenPath(path);
    QFile file(temporary);
    // The temporary file is reopened read-only only to get a descriptor to flush.
    if (!file.open(QIODevice::ReadOnly)) {
        QFile::remove(temporary);
        return failWith(error, QStringLiteral("cannot write %1: %2").arg(native(target), file.errorString()));
    }
    if (const int code = syncToDisk(file.handle())) {
        file.close();
        QFile::remove(temporary);
        return failWith(error, QStringLiteral("cannot write %1: %2").arg(native(target), errnoText(code)));
    }
    file.close();
    return renameOver(temporary, target, error);
}

} // namespace qs
