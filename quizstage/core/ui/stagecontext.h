#pragma once
// What every stage screen works with: the data module, the sound player,
// the presenter that shows screens (live, in a test, or on the tour), the
// screen launcher and the factory of handset links (input/linkfactory.h:
// the real devices in the program, stand-ins on the tour and in tests).
#include "core/datamodule.h"
#include "core/sound.h"
#include "launcher.h"

namespace qs {

class LinkFactory;
class ScreenPresenter;
class ScreenPreviews;

class StageContext
{
public:
    // Without a link factory, screens work without handset links.
    StageContext(TDM &dm, Sound &sound, ScreenPresenter &presenter, LinkFactory *links = nullptr);
    StageContext(const StageContext &) = delete;
    StageContext &operator=(const StageContext &) = delete;

    TDM &dm;
    Sound &sound;
    ScreenPresenter &presenter;
    ScreenLauncher launcher;
    // The screens' previews for the back office's layout tabs, handed in
    // by the program (none: the tabs show schematics).
    const ScreenPreviews *previews = nullptr;

    Dialogs &dialogs() const { return dm.dialogs(); }
    QSqlDatabase db() const { return dm.db(); }
    const ProgramFolder &folder() const { return dm.folder(); }

    LinkFactory *links() const { return m_links; }
    void setLinks(LinkFactory *links) { m_links = links; }

private:
    LinkFactory *m_links = nullptr;
};

} // namespace qs
