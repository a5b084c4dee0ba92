#pragma once
// Previews of the stage screens for the back office's layout tabs: each tab
// ("draw", "question", ...) has an opener, the tour stop that opens its
// screen in the state that shows the tab's elements. The program hands the
// openers in (the back office knows no screen); a preview opens the screen
// on a scratch copy of the contest and keeps its picture.
#include "core/programfolder.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace qs {

class LinkFactory;
class ScreenLauncher;
class StageContext;
class StageTour;

class ScreenPreviews
{
public:
    using Opener = std::function<void(StageContext &)>;

    ScreenPreviews() = default;
    // The tour's preview stops (StageTour::addPreview).
    explicit ScreenPreviews(const StageTour &tour);

    void add(const QString &tabId, Opener open);
    bool has(const QString &tabId) const { return m_openers.contains(tabId); }
    QStringList tabs() const { return m_openers.keys(); }

    // Fills a scratch context's launcher with the program's screens.
    std::function<void(ScreenLauncher &)> registerScreens;
    // Stand-in handset links for a scratch context (none when unset).
    std::function<std::shared_ptr<LinkFactory>()> makeLinks;

    // Opens the tab's screen on the contest of `folder` (a scratch copy:
    // whatever the opener writes stays there) and returns its 1024 x 768
    // picture; a null picture and `error` when there is no opener, the
    // contest does not open or no screen was shown. The program's data
    // module pointer `DM` points at the scratch module only meanwhile.
    QImage render(const QString &tabId, const ProgramFolder &folder, QString *error = nullptr) const;

private:
    QHash<QString, Opener> m_openers;
};

// Links the entries of the program folder `from` into `to`, except the
// contest's database and settings folders (Res/database, Res/other) and
// log files, which a scratch folder keeps its own of.
void linkProgramFiles(const QString &from, const QString &to);

// A throwaway program folder beside a contest's: its pictures, sounds and
// other files linked, the settings file copied and the database copied
// through SQLite (ContestDatabase::copyFile: what its write-ahead log holds
// included, and the live file never opened outside SQLite), so that what
// is written there leaves the contest alone.
class ScratchHome
{
public:
    // Links the contest's files the first time, and copies its settings
    // file and database afresh each time (no scratch connection may be open
    // then). False with `error` when the folder cannot be made or a file not
    // copied.
    bool refresh(const ProgramFolder &live, QString *error = nullptr);
    ProgramFolder folder() const { return ProgramFolder(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    QString m_linkedFrom;
};

} // namespace qs
