/*
 * Connects a HandsetHub to a JudgePanel. Every hub event goes through the panel's take in arrival
 * order, and its outcome is emitted on taken. Refusals, failed saves and range replies also reach
 * the operator as a notice. The object owns the hub and closes it when destroyed.
 */
#include "judginglinks.h"

#include "core/dialogs.h"
#include "core/records.h"

namespace qs {

JudgingLinks::JudgingLinks(JudgePanel &panel, LinkFactory &links, Scheduler &scheduler, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_dialogs(dialogs)
    , m_hub(std::make_unique<HandsetHub>(links, scheduler, dialogs))
{
    connect(m_hub.get(), &HandsetHub::handsetEvent, this, &JudgingLinks::onEvent);
}

JudgingLinks::~JudgingLinks() { m_hub->close(); }

HandsetHubSettings JudgingLinks::settingsFor(const TShengYin &settings)
{
    return HandsetHubSettings::fromShengYin(settings, PortUse::Judging);
}

bool JudgingLinks::open(const HandsetHubSettings &settings) { return m_hub->open(settings); }

void JudgingLinks::close() { m_hub->close(); }

// udp() is checked before use. The lamp stays off while the hub is closed, whatever the link lamp
// says.
bool JudgingLinks::lamp() const { return m_hub->isOpen() && (m_hub->linkLamp() || (m_hub->udp() && m_hub->udp()->isOpen())); }

void JudgingLinks::tell(const QString &text)
{
    // To the notice line of the screen on stage: the next arrival does not
    // wait for the operator.
    m_dialogs.notify(text);
}

void JudgingLinks::onEvent(const HandsetEvent &event)
{
    const JudgePanel::Take t = m_panel.take(event);
    if (t.status == JudgePanel::Take::Status::Refused || t.status == JudgePanel::Take::Status::Failed
        || t.status == JudgePanel::Take::Status::Message)
        tell(t.message);
    // taken is emitted for every outcome, Ignored and Taken included, after any notice.
    emit taken(t);
}

} // namespace qs
