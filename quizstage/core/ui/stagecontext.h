#pragma once
// What every stage screen works with: the data module, the sound player,
// the presenter that shows screens (live, in a test, or on the tour) and the
// screen launcher.
#include "core/datamodule.h"
#include "core/sound.h"
#include "launcher.h"

namespace qs {

class ScreenPresenter;

class StageContext
{
public:
    StageContext(TDM &dm, Sound &sound, ScreenPresenter &presenter);
    StageContext(const StageContext &) = delete;
    StageContext &operator=(const StageContext &) = delete;

    TDM &dm;
    Sound &sound;
    ScreenPresenter &presenter;
    ScreenLauncher launcher;

    Dialogs &dialogs() const { return dm.dialogs(); }
    QSqlDatabase db() const { return dm.db(); }
    const ProgramFolder &folder() const { return dm.folder(); }
};

} // namespace qs
