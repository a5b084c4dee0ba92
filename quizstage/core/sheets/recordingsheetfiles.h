#pragma once
// SheetFiles for tests: serves canned tables, records what is written.
#include "sheetfiles.h"

#include <QHash>
#include <QStringList>

namespace qs {

class RecordingSheetFiles : public SheetFiles
{
public:
    struct Write
    {
        QString path;
        QList<SheetPage> pages;
    };

    using SheetFiles::write;
    SheetReadResult read(const QString &path) override;
    SheetWriteResult write(const QString &path, const QList<SheetPage> &pages) override;

    // What read(path) gives; a path not served reads as missing.
    void serve(const QString &path, const SheetTable &table) { m_served.insert(path, {table, {}}); }
    void serveError(const QString &path, const QString &message) { m_served.insert(path, SheetReadResult::failure(message)); }
    // Makes the next writes fail with this message ("" to succeed again);
    // failed writes are recorded too.
    void failWrites(const QString &message) { m_writeError = message; }

    QStringList reads;
    QList<Write> writes;

private:
    QHash<QString, SheetReadResult> m_served;
    QString m_writeError;
};

} // namespace qs
