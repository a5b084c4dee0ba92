/*
 * Renders stage screens off-screen for the layout previews, and keeps a scratch copy of a contest
 * for them to run on. ScratchHome::refresh links a live program folder's files into a temporary
 * folder once. It then copies the settings file and the database afresh on each call.
 * ScreenPreviews::render opens a fresh data module on such a folder and points the global DM at it
 * only while the render runs. It builds a StageContext with recording dialogs, recording sound and
 * a picture presenter, runs the tab's opener, and returns the picture the presenter kept; reasons
 * for failure go through an optional string pointer.
 */
#include "screenpreviews.h"

#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/sound.h"
#include "launcher.h"
#include "stagecontext.h"
#include "stagetour.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace qs {

namespace {

// `DM` points at a module for a while and back at what it was.
class CurrentModule
{
public:
    // Saves the current DM before replacing it, so the destructor puts it back even when render
    // returns early from inside the scope.
    explicit CurrentModule(TDM *module)
        : m_before(DM)
    {
        DM = module;
    }
    ~CurrentModule() { DM = m_before; }
    CurrentModule(const CurrentModule &) = delete;
    CurrentModule &operator=(const CurrentModule &) = delete;

private:
    TDM *m_before;
};

// Writes the reason only when the caller passed a place for it, and returns false so callers can
// return its result directly.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Replaces `to` with a copy of `from`; a missing `from` removes `to`. Not
// for the contest database, which only SQLite opens.
bool copyOver(const QString &from, const QString &to, QString *error)
{
    // The old target is removed first, so a source that no longer exists leaves no stale copy
    // behind; a target that cannot be removed stops here.
    if (QFileInfo::exists(to) && !QFile::remove(to))
        return fail(error, QStringLiteral("cannot replace %1").arg(to));
    if (!QFileInfo::exists(from))
        return true;
    // The result of mkpath is not checked; a folder that cannot be made shows up as the copy below
    // failing.
    QDir().mkpath(QFileInfo(to).absolutePath());
    if (!QFile::copy(from, to))
        return fail(error, QStringLiteral("cannot copy %1").arg(from));
    // QFile::copy keeps the source's permissions, so owner read and write are set to make sure the
    // next refresh can remove the copy.
    QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace

ScreenPreviews::ScreenPreviews(const StageTour &tour)
    : m_openers(tour.previewOpeners())
{
}

void ScreenPreviews::add(const QString &tabId, Opener open) { m_openers.insert(tabId, std::move(open)); }

QImage ScreenPreviews::render(const QString &tabId, const ProgramFolder &folder, QString *error) const
{
    // For an unknown tab, QHash::value gives an empty function, which the test below turns into an
    // error.
    const Opener open = m_openers.value(tabId);
    if (!open) {
        fail(error, QStringLiteral("no preview of %1").arg(tabId));
        return {};
    }
    // Counts up on each render, so every scratch module gets its own name: screen-preview-1,
    // screen-preview-2 and so on.
    static int serial = 0;
    RecordingDialogs quiet;
    PicturePresenter presenter;
    // No settle time, no video wait, no command bar, and user input held: the presenter only has
    // to capture the picture the screen shows.
    presenter.options.settleMs = 0;
    presenter.options.videoWaitMs = 0;
    presenter.options.revealCommandBar = false;
    presenter.options.holdUserInput = true;
    {
        TDM dm(folder, quiet, QStringLiteral("screen-preview-%1").arg(++serial));
        dm.setPageCheck(false); // a copy SQLite has just written
        const CurrentModule current(&dm);
        if (!dm.DataModuleCreate()) {
            // The last message the recording dialogs caught is used as the reason; when none was
            // caught, a generic one is used.
            fail(error, quiet.messages.empty() ? QStringLiteral("the contest does not open") : quiet.messages.back().text);
            return {};
        }
        // The scratch copy needs no flush to the disk on each write or when
        // it closes.
        QSqlQuery(dm.db()).exec(QStringLiteral("PRAGMA synchronous=OFF"));
        RecordingSound sound;
        // The shared pointer is declared before the context, so it keeps the factory alive until
        // the context, which holds only the raw pointer, is destroyed.
        const std::shared_ptr<LinkFactory> links = makeLinks ? makeLinks() : nullptr;
        StageContext context(dm, sound, presenter, links.get());
        if (registerScreens)
            registerScreens(context.launcher);
        // The opener drives the screen; whatever it writes lands in the scratch database, not the
        // live one.
        open(context);
    }
    // No early return is needed: when no screen was shown, the null image is the result either
    // way, and only the error is added.
    if (presenter.picture().isNull())
        fail(error, QStringLiteral("%1: no screen was shown").arg(tabId));
    return presenter.picture();
}

// Mirrors a program folder with symbolic links, leaving out the top-level Res and log files, and
// Res/database and Res/other (in any letter case). Res is made as a real folder, so those two can
// hold the scratch folder's own copies. The results of QFile::link are ignored, so an entry that
// cannot be linked, for instance because its name already exists in `to`, is skipped silently.
void linkProgramFiles(const QString &from, const QString &to)
{
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == QLatin1String("Res") || entry.suffix().compare(QLatin1String("log"), Qt::CaseInsensitive) == 0)
            continue;
        QFile::link(entry.absoluteFilePath(), QDir(to).filePath(entry.fileName()));
    }
    const QDir res(source.filePath(QStringLiteral("Res")));
    QDir().mkpath(QDir(to).filePath(QStringLiteral("Res")));
    for (const QFileInfo &entry : res.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString name = entry.fileName().toLower();
        if (name == QLatin1String("database") || name == QLatin1String("other"))
            continue;
        QFile::link(entry.absoluteFilePath(), QDir(to).filePath(QStringLiteral("Res/") + entry.fileName()));
    }
}

bool ScratchHome::refresh(const ProgramFolder &live, QString *error)
{
    if (!m_dir.isValid())
        return fail(error, QStringLiteral("cannot make a temporary folder"));
    const ProgramFolder scratch = folder();
    const QString root = live.exePath();
    // The first call links from the live root and remembers it; a later call with a different root
    // is refused, because the links already point into the first folder.
    if (m_linkedFrom != root) {
        if (!m_linkedFrom.isEmpty())
            return fail(error, QStringLiteral("the scratch folder belongs to %1").arg(m_linkedFrom));
        linkProgramFiles(root, m_dir.path());
        m_linkedFrom = root;
    }
    if (!copyOver(live.settingsFile(), scratch.settingsFile(), error))
        return false;
    // The last copy goes with its log and index; the new one is made by
    // SQLite from the live file, whose locks in this process stay.
    const QString copy = scratch.databaseFile();
    // The previous copy is removed together with its -wal, -shm and -journal files, so no stale
    // log is applied to the new copy; the empty suffix, last in the list, is the database file
    // itself.
    for (const char *suffix : {"-wal", "-shm", "-journal", ""}) {
        const QString file = copy + QLatin1String(suffix);
        if (QFileInfo::exists(file) && !QFile::remove(file))
            return fail(error, QStringLiteral("cannot replace %1").arg(file));
    }
    QDir().mkpath(QFileInfo(copy).absolutePath());
    // ContestDatabase::copyFile is used instead of copyOver, so the live database is read only
    // through SQLite.
    return ContestDatabase::copyFile(live.databaseFile(), copy, error);
}

} // namespace qs
