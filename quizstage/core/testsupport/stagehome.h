#pragma once
// TestHome with a stage context on it: the recording sound and presenter,
// and stand-in handset links. For the tests of stage screens.
#include "testhome.h"

#include "core/sound.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"

#include <memory>

namespace qs::test {

// The stage pieces of a test: a fixture adds them beside its TestHome.
struct StageParts
{
    RecordingSound sound;
    RecordingPresenter presenter;
    std::unique_ptr<StageContext> context;

    StageContext &makeContext(TDM &dm, LinkFactory *links = nullptr)
    {
        context = std::make_unique<StageContext>(dm, sound, presenter, links);
        return *context;
    }
};

// The data module opens with a stage context (without handset links).
class StageHome : public TestHome, public StageParts
{
public:
    using TestHome::TestHome;

protected:
    void opened(TDM &dm) override { makeContext(dm); }
};

} // namespace qs::test
