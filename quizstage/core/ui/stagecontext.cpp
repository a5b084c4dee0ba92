#include "stagecontext.h"

namespace qs {

StageContext::StageContext(TDM &dm, Sound &sound, ScreenPresenter &presenter)
    : dm(dm)
    , sound(sound)
    , presenter(presenter)
    , launcher(*this)
{
}

} // namespace qs
