#pragma once
// For a tour stop on the question screen with wired KTB-40 buzzers on the
// tour's stand-in links: switches the data module's buzzer settings while
// the stop runs and restores them when it ends.
#include "core/datamodule.h"

#include <QString>

namespace qs {

class FakeLinks;
class StageContext;

class WiredTourBuzzers
{
public:
    // `mode` is the buzz-in procedure (QDQ_QDFS); the port defaults to COM1.
    WiredTourBuzzers(StageContext &context, const QString &mode);
    ~WiredTourBuzzers();
    WiredTourBuzzers(const WiredTourBuzzers &) = delete;
    WiredTourBuzzers &operator=(const WiredTourBuzzers &) = delete;

    // The stand-in links, null when the context has none (then the stop
    // does nothing).
    FakeLinks *fakes() const { return m_fakes; }
    TShengYin &settings() const { return m_dm.ShengYin; }

private:
    TDM &m_dm;
    TShengYin m_saved;
    FakeLinks *m_fakes;
};

} // namespace qs
