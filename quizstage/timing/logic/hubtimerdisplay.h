#pragma once
// The hardware timer display of the countdown: the seconds go to unit
// QDQ_JSPH in the score-display frame, through the screen's own hub and its
// send queue. Only buzzer models with a countdown port open one; a port that
// does not open leaves the display silent (no message on the stage).
#include "stageclocks.h"

#include "core/dialogs.h"

#include <memory>

namespace qs {

class HandsetHub;
class LinkFactory;
class QtScheduler;
struct TShengYin;

class HubTimerDisplay : public TimerDisplay
{
public:
    HubTimerDisplay(LinkFactory &links, const TShengYin &settings);
    ~HubTimerDisplay() override;

    bool isOpen() const;
    void showSeconds(int seconds) override;

private:
    RecordingDialogs m_quiet; // a failure is silent on this screen
    std::unique_ptr<QtScheduler> m_scheduler;
    std::unique_ptr<HandsetHub> m_hub;
    int m_unit = 4;
};

} // namespace qs
