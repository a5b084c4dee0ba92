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
// Units are sent from 0x30 up (KTB-40: contestant 1; KTB-50: handset
// 0x30 + H); no byte below names one.
constexpr int kFirstUnitByte = 0x30;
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
    : m_config(config)
    , m_lookup(lookup)
    , m_onMessage(std::move(onMessage))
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

std::optional<int> SerialDecoder::numberForHandset(int handset)
{
    if (m_config.hostUnit && handset == *m_config.hostUnit)
        return handset;
    if (!m_lookup)
        return handset;
    if (m_config.format == SerialFormat::Ktb50) {
        if (const std::optional<int> groupNo = m_lookup->groupNoForHandset(handset))
            return *groupNo;
    } else if (m_lookup->hasContestant(handset).value_or(true)) {
        return handset;
    }
    // A handset that belongs to nobody never presses; the operator hears of
    // it once, however often it (or line noise that looks like it) comes.
    if (!m_unknownHandsets.contains(handset)) {
        m_unknownHandsets.append(handset);
        if (m_onMessage)
            m_onMessage(contestantNotFoundMessage());
    }
    return std::nullopt;
}

bool SerialDecoder::isStartByte(quint8 b) const
{
    return b == kStartA || (m_config.format == SerialFormat::Ktb50 && b == kStartB);
}

void SerialDecoder::resync(quint8 b)
{
    // The byte cannot continue the frame at hand: the frame is dropped, and
    // the byte itself may begin the next one.
    m_state = isStartByte(b) ? 1 : 0;
    m_handsetByte = 0;
    m_number = 0;
}

void SerialDecoder::step(quint8 b, QVector<BuzzerEvent> &out)
{
    const bool ktb50 = m_config.format == SerialFormat::Ktb50;
    switch (m_state) {
    case 0:
        if (isStartByte(b))
            m_state = 1;
        break;
    case 1:
        if (b == (ktb50 ? kLinkKtb50 : kLinkKtb40)) {
            m_state = 2;
        } else if (isStartByte(b) || b < kFirstUnitByte) {
            resync(b);
        } else if (ktb50) {
            m_handsetByte = b;
            m_state = 5;
        } else {
            m_number = int(b) - (kFirstUnitByte - 1);
            m_state = 3;
        }
        break;
    case 2:
        if (m_config.buzzerModelIsKtb40 || !ktb50) {
            out.append({b == kStartB ? BuzzerEvent::Kind::LampRed : BuzzerEvent::Kind::LampOff, 0});
            if (b == kStartB)
                m_state = 0;
            else
                resync(b);
        } else if (b == kLinkCheckKtb50) {
            m_state = 4;
        } else {
            out.append({BuzzerEvent::Kind::LampOff, 0});
            resync(b);
        }
        break;
    case 3:
        if (b == kStartB || b == kCr) {
            // The frame is whole: only now is it a press.
            m_state = 0;
            const std::optional<int> number = numberForHandset(ktb50 ? int(m_handsetByte) - kFirstUnitByte : m_number);
            if (number) {
                const bool host = m_config.hostUnit && *number == *m_config.hostUnit;
                out.append({host ? BuzzerEvent::Kind::HostPress : BuzzerEvent::Kind::Press, *number});
            }
            m_handsetByte = 0;
            m_number = 0;
        } else {
            resync(b);
        }
        break;
    case 4:
        out.append({b == kCr ? BuzzerEvent::Kind::LampRed : BuzzerEvent::Kind::LampOff, 0});
        if (b == kCr)
            m_state = 0;
        else
            resync(b);
        break;
    case 5:
        if (b == quint8(m_handsetByte ^ kCheckXor)) {
            // The handset is looked up at the terminator, so a frame cut
            // short never asks about a phantom handset.
            m_state = 3;
        } else {
            out.append({BuzzerEvent::Kind::LampOff, 0});
            resync(b);
        }
        break;
    default:
        resync(b);
        break;
    }
}

} // namespace qs
