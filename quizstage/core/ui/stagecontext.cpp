/*
 * Binds the given data module, sound, presenter and link pointer, and builds the launcher on the
 * context itself.
 */
#include "stagecontext.h"

namespace qs {

StageContext::StageContext(TDM &dm, Sound &sound, ScreenPresenter &presenter, LinkFactory *links)
    : dm(dm)
    , sound(sound)
    , presenter(presenter)
    , launcher(*this)
    , m_links(links)
{
}

} // namespace qs
