/*
 * Shows countdown seconds on a hardware display through a hub that has its own scheduler. The hub
 * is opened at construction only when the buzzer model has a countdown baud rate. Frames are
 * queued only while the hub is open and uses a serial link; otherwise each second is dropped.
 */
#include "hubtimerdisplay.h"

#include "core/clock/scheduler.h"
#include "core/records.h"
#include "input/buzzermodels.h"
#include "input/handsethub.h"
#include "input/serialframes.h"

namespace qs {

HubTimerDisplay::HubTimerDisplay(LinkFactory &links, const TShengYin &settings)
    : m_scheduler(std::make_unique<QtScheduler>())
    , m_hub(std::make_unique<HandsetHub>(links, *m_scheduler, m_quiet))
    , m_unit(settings.QDQ_JSPH)
{
    if (countdownBaud(settings.QDQ_XH) > 0)
        m_hub->open(HandsetHubSettings::fromShengYin(settings, PortUse::Countdown));
}

HubTimerDisplay::~HubTimerDisplay() { m_hub->close(); }

bool HubTimerDisplay::isOpen() const { return m_hub->isOpen() && m_hub->usesSerial(); }

void HubTimerDisplay::showSeconds(int seconds)
{
    // The unit comes from QDQ_JSPH and is read once, at construction.
    if (isOpen())
        m_hub->queueFrame(scoreDisplayFrame(m_unit, seconds));
}

} // namespace qs
