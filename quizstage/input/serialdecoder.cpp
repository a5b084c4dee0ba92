#include "serialdecoder.h"

#include "contestantlookup.h"
#include "core/numbers.h"

namespace qs {

namespace {
constexpr quint8 kStartA = 0xAA;
constexpr quint8 kStartB = 0xBB;
constexpr quint8 kCr = 0x0D;
constexpr quint8 kLinkKtb50 = 0x01;
constexpr quint8 kLinkKtb40 = 0xDD;
constexpr quint8 kLinkCheckKtb50 = 0xBA;
constexpr quint8 kCheckXor = 0xAA;
} // namespace

QString describe(const BuzzerEvent &event)
{
    switch (event.kind) {
    case BuzzerEvent::Kind::Press:
    case BuzzerEvent::Kind::HostPress:
        return QStringLiteral("press %1").arg(event.number);
    case BuzzerEvent::Kind::LampRed:
        return QStringLiteral("lamp red");
    case BuzzerEvent::Kind::LampOff:
        return QStringLiteral("lamp off");
    }
    return QString();
}

SerialDecoderConfig SerialDecoderConfig::fromSettings(const QString &buzzerModel, const QString &votingModel,
                                                      const QString &hostUnitText)
{
    SerialDecoderConfig c;
    c.format = serialFormatFor(buzzerModel, votingModel);
    c.buzzerModelIsKtb40 = buzzerModel == model::ktb40();
    c.hostUnit = strToIntStrict(hostUnitText);
    return c;
}

SerialDecoder::SerialDecoder(const SerialDecoderConfig &config, ContestantLookup *lookup, MessageSink onMessage)
    : m_config(config), m_lookup(lookup), m_onMessage(std::move(onMessage))
{
}

void SerialDecoder::reset()
{
    m_state = 0;
    m_handsetByte = 0;
    m_number = 0;
}

QVector<BuzzerEvent> SerialDecoder::feed(QByteArrayView bytes)
{
    QVector<BuzzerEvent> out;
    for (const char c : bytes)
        step(quint8(c), out);
    return out;
}

int SerialDecoder::numberForHandset(int handset)
{
    if (m_config.hostUnit && handset == *m_config.hostUnit)
        return handset;
    if (!m_lookup)
        return handset;
    if (const std::optional<int> groupNo = m_lookup->groupNoForHandset(handset))
        return *groupNo;
    if (m_onMessage)
        m_onMessage(contestantNotFoundMessage());
    return handset;
}

void SerialDecoder::step(quint8 b, QVector<BuzzerEvent> &out)
{
    const bool ktb50 = m_config.format == SerialFormat::Ktb50;
    switch (m_state) {
    case 0:
        if (b == kStartA || (ktb50 && b == kStartB))
            m_state = 1;
        break;
    case 1:
        if (ktb50) {
            if (b == kLinkKtb50) {
                m_state = 2;
            } else {
                m_handsetByte = b;
                m_state = 5;
            }
        } else {
            if (b == kLinkKtb40) {
                m_state = 2;
            } else {
                m_number = int(b) - 0x2F;
                m_state = 3;
            }
        }
        break;
    case 2:
        if (m_config.buzzerModelIsKtb40 || !ktb50) {
            out.append({b == kStartB ? BuzzerEvent::Kind::LampRed : BuzzerEvent::Kind::LampOff, 0});
            m_state = 0;
        } else if (b == kLinkCheckKtb50) {
            m_state = 4;
        } else {
            out.append({BuzzerEvent::Kind::LampOff, 0});
            m_state = 0;
        }
        break;
    case 3:
        if (b == kStartB || b == kCr) {
            const bool host = m_config.hostUnit && m_number == *m_config.hostUnit;
            out.append({host ? BuzzerEvent::Kind::HostPress : BuzzerEvent::Kind::Press, m_number});
            m_state = 0;
        }
        break;
    case 4:
        out.append({b == kCr ? BuzzerEvent::Kind::LampRed : BuzzerEvent::Kind::LampOff, 0});
        m_state = 0;
        break;
    case 5:
        if (b == quint8(m_handsetByte ^ kCheckXor)) {
            // The frame checks out: only now is the handset looked up, so a
            // corrupt frame never asks the operator about a phantom handset.
            m_number = numberForHandset(int(m_handsetByte) - 0x30);
            m_state = 3;
        } else {
            out.append({BuzzerEvent::Kind::LampOff, 0});
            m_state = 0;
        }
        break;
    default:
        m_state = 0;
        break;
    }
}

} // namespace qs
