#pragma once
// Whole-file writes: the one road for every file the program writes in full
// (the settings file, exports, question texts, pictures, copies). The bytes
// go to a new file beside the target (same folder, so the rename stays on one
// disk); every write is checked, the file is flushed to the disk and closed,
// and only then renamed over the target. A reader sees the old file or the
// new one, never a part. Any failure (a full disk, the file size limit, no
// permission) removes the new file, leaves the target byte for byte as it
// was, and `error` says why. Append-only logs do not come this way.
#include <QByteArray>
#include <QString>

class QImage;

namespace qs {

// Writes `bytes` as the whole of `path` (a symbolic link: the file it
// points to). A new file gets the usual permissions, a replaced one keeps
// its own.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Copies `from` to `to` the same way.
bool copyWholeFile(const QString &from, const QString &to, QString *error = nullptr);

// A picture in `format` ("PNG", "BMP", "JPG"; `quality` as QImage::save
// takes it), written the same way.
bool writeImageFile(const QString &path, const QImage &image, const char *format, int quality = -1, QString *error = nullptr);

// For writers that make the new file themselves (a library writing by name):
// a name beside `path` that no file has now ...
QString temporaryNameBeside(const QString &path);
// ... and, once that file is complete, puts it in place of `path`: flushed to
// the disk, then renamed over it. On failure the temporary file is removed and
// `path` is left as it was.
bool commitTemporaryFile(const QString &temporary, const QString &path, QString *error = nullptr);

} // namespace qs
