#pragma once
// The tour mode of the program: every stage screen that exists, on the demo
// contest, saved as PNG pictures (offscreen, no modal loop).
#include <QString>
#include <QStringList>

#include "core/programfolder.h"

#include <QTemporaryDir>

namespace qs {

class ScreenPreviews;
class StageTour;

// Every stop of the tour: the title screen, then each subsystem's stops. The
// stops run on a stage context with stand-in handset links (FakeLinks).
void addTourStops(StageTour &tour);

// The previews of the back office's layout tabs: the tour's preview stops,
// opened with the program's screens on stand-in handset links.
ScreenPreviews stagePreviews();

// A throwaway program folder holding the demo contest, next to the real
// program folder's pictures and sounds (linked, not copied). The contest is
// made by the organiser's tool when it is installed beside the program
// (with the settings it writes for the demo), else in-process.
class DemoHome
{
public:
    // `programDir`: the folder holding the pictures and sounds (default: the
    // running program's folder).
    bool create(QString *error, const QString &programDir = QString());
    ProgramFolder folder() const { return ProgramFolder(m_dir.path()); }

private:
    QTemporaryDir m_dir;
};

// Runs the tour into `outputFolder`. Without "--home" among the arguments
// the demo contest is made in a temporary program folder beside the real
// one's pictures and sounds; with it, that folder's contest is shown. The
// stops run on a scratch copy of the contest (ScratchHome): the contest's
// database and settings file stay as they were. Returns the program's exit
// code.
int runStageTour(const QString &outputFolder, const QStringList &arguments);

} // namespace qs
