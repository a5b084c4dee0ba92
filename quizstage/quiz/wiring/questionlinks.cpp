#include "questionlinks.h"

#include "core/dialogs.h"
#include "input/buzzermodels.h"
#include "input/contestantlookup.h"
#include "input/keypadlink.h"
#include "input/seriallink.h"

#include <memory>

namespace qs {

QuestionLinks::QuestionLinks(const TShengYin &settings, QSqlDatabase db, Dialogs &dialogs,
                             std::unique_ptr<SerialLink> serial, std::unique_ptr<KeypadLink> keypad, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_db(std::move(db))
    , m_dialogs(dialogs)
    , m_serial(std::move(serial))
    , m_keypad(std::move(keypad))
{
    if (m_serial)
        connect(m_serial.get(), &SerialLink::bytesReceived, this, &QuestionLinks::onSerialBytes);
    if (m_keypad)
        connect(m_keypad.get(), &KeypadLink::keypadEvent, this, &QuestionLinks::onKeypadEvent);
}

QuestionLinks::~QuestionLinks()
{
    close();
}

bool QuestionLinks::isKeypadBuzzerModel(const QString &m)
{
    return m == model::ktb30() || m == model::ktb35() || m == model::ktb70();
}

void QuestionLinks::open()
{
    const QString &buzzerModel = m_settings.QDQ_XH;
    if (isSerialBuzzerModel(buzzerModel) && m_serial) {
        m_lookup = std::make_unique<SqlContestantLookup>(m_db);
        m_decoder = std::make_unique<SerialDecoder>(
            SerialDecoderConfig::fromSettings(buzzerModel, m_settings.TPQ_XH, m_settings.QDQ_ZKIDH), m_lookup.get(),
            [this, showing = std::make_shared<bool>(false)](const QString &message) {
                // Shown after the bytes at hand are decoded: a message box's
                // event loop must not feed the decoder while it is mid-frame.
                // The decoder reports each handset once; reports that come
                // while the box is up are not stacked on it.
                QMetaObject::invokeMethod(
                    this,
                    [this, message, showing] {
                        if (*showing)
                            return;
                        *showing = true;
                        m_dialogs.information(message);
                        *showing = false;
                    },
                    Qt::QueuedConnection);
            });
        const bool opened = m_serial->open(m_settings.QDQ_COM, questionScreenBaud(buzzerModel, m_settings.TPQ_XH));
        if (opened)
            m_decoder->reset();
        setLamps(opened, false, true);
    } else if (isKeypadBuzzerModel(buzzerModel) && m_keypad) {
        // The receiver reports a failed open or mode switch itself.
        const bool opened = m_keypad->open(m_settings.QDQ_COM, buzzerModel);
        setLamps(opened, opened, opened);
    }
}

void QuestionLinks::close()
{
    // Closed whether open or not: a link whose device went away is not open
    // but keeps trying to reopen it until closed.
    if (m_serial)
        m_serial->close();
    if (m_keypad)
        m_keypad->close();
    setLamps(false, false, m_lampsShown);
}

void QuestionLinks::setLamps(bool link, bool device, bool shown)
{
    if (link == m_linkLamp && device == m_deviceLamp && shown == m_lampsShown)
        return;
    m_linkLamp = link;
    m_deviceLamp = device;
    m_lampsShown = shown;
    emit lampsChanged();
}

void QuestionLinks::onSerialBytes(const QByteArray &bytes)
{
    if (!m_decoder)
        return;
    for (const BuzzerEvent &e : m_decoder->feed(bytes)) {
        switch (e.kind) {
        case BuzzerEvent::Kind::Press:
        case BuzzerEvent::Kind::HostPress:
            emit serialPress(e.number);
            break;
        case BuzzerEvent::Kind::LampRed:
            setLamps(m_linkLamp, true, m_lampsShown);
            break;
        case BuzzerEvent::Kind::LampOff:
            setLamps(m_linkLamp, false, m_lampsShown);
            break;
        }
    }
}

void QuestionLinks::onKeypadEvent(const KeypadEvent &event)
{
    switch (event.kind) {
    case KeypadEvent::Kind::Buzz:
        emit keypadBuzz(event.handset);
        break;
    case KeypadEvent::Kind::Answer:
        emit keypadAnswer(event.handset, event.text);
        break;
    case KeypadEvent::Kind::NumberAck:
        if (event.took)
            emit keypadConfirmed(event.handset, double(event.value));
        break;
    default:
        break;
    }
}

} // namespace qs
