/*
 * Wraps a HandsetHub for the question screen. It owns the group directory, a link factory holding
 * the given serial and keypad links, a Qt scheduler and the hub itself. It turns hub events into
 * question-screen signals and passes lamp changes through. open() starts the hub from the ShengYin
 * settings, and the destructor closes it.
 */
#include "questionlinks.h"

#include "core/clock/scheduler.h"
#include "input/buzzermodels.h"
#include "input/contestantlookup.h"
#include "input/handsethub.h"
#include "input/keypadlink.h"
#include "input/seriallink.h"

#include <memory>

namespace qs {

// Delegates to the full constructor with the shared PortRegistry.
QuestionLinks::QuestionLinks(const TShengYin &settings, QSqlDatabase db, Dialogs &dialogs, std::unique_ptr<SerialLink> serial,
                             std::unique_ptr<KeypadLink> keypad, QObject *parent)
    : QuestionLinks(settings, std::move(db), dialogs, std::move(serial), std::move(keypad), PortRegistry::shared(), parent)
{
}

// m_hub is built from *m_factory and *m_scheduler, so those members must be initialised before it.
// C++ initialises members in declaration order, not in the order of this list.
QuestionLinks::QuestionLinks(const TShengYin &settings, QSqlDatabase db, Dialogs &dialogs, std::unique_ptr<SerialLink> serial,
                             std::unique_ptr<KeypadLink> keypad, PortRegistry &ports, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_groups(std::make_unique<SqlGroupDirectory>(std::move(db)))
    , m_factory(std::make_unique<GivenLinkFactory>(std::move(serial), std::move(keypad)))
    , m_scheduler(std::make_unique<QtScheduler>())
    , m_hub(std::make_unique<HandsetHub>(*m_factory, *m_scheduler, dialogs, ports))
{
    // The hub gets a plain pointer to the directory, which this object owns.
    m_hub->setGroups(m_groups.get());
    connect(m_hub.get(), &HandsetHub::handsetEvent, this, &QuestionLinks::onEvent);
    connect(m_hub.get(), &HandsetHub::lampsChanged, this, &QuestionLinks::lampsChanged);
}

QuestionLinks::~QuestionLinks() { close(); }

bool QuestionLinks::isKeypadBuzzerModel(const QString &m) { return isQuestionKeypadModel(m); }

// The settings are read on every open(), with the port use set for the question screen.
void QuestionLinks::open() { m_hub->open(HandsetHubSettings::fromShengYin(m_settings, PortUse::QuestionScreen)); }

void QuestionLinks::close() { m_hub->close(); }

void QuestionLinks::newQuestion() { m_hub->newQuestion(); }

bool QuestionLinks::linkLamp() const { return m_hub->linkLamp(); }
bool QuestionLinks::deviceLamp() const { return m_hub->deviceLamp(); }
bool QuestionLinks::lampsShown() const { return m_hub->lampsShown(); }
SerialLink *QuestionLinks::serial() const { return m_hub->serial(); }
KeypadLink *QuestionLinks::keypad() const { return m_hub->keypad(); }

void QuestionLinks::onEvent(const HandsetEvent &event)
{
    using Kind = HandsetEvent::Kind;
    // Serial buzzes and host buzzes both become serialPress; every other serial event is dropped.
    // Events from any source other than serial or keypad are ignored.
    if (event.source == HandsetEvent::Source::Serial) {
        if (event.kind == Kind::Buzz || event.kind == Kind::HostBuzz)
            emit serialPress(event.handset);
        return;
    }
    if (event.source != HandsetEvent::Source::Keypad)
        return;
    switch (event.kind) {
    case Kind::Buzz:
        emit keypadBuzz(event.handset);
        break;
    case Kind::Answer:
        emit keypadAnswer(event.handset, event.text);
        break;
    case Kind::NumberAck:
        // A number acknowledgement is passed on only when event.took is set; other keypad kinds
        // are ignored.
        if (event.took)
            emit keypadConfirmed(event.handset, event.value);
        break;
    default:
        break;
    }
}

} // namespace qs
