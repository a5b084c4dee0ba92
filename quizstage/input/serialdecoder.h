#pragma once
// Decoder of the bytes the wired buzzers (KTB-40 and KTB-50 families) send.
// Its state survives between receive events, so a frame may arrive in
// pieces; every complete frame yields one event, in the order received.
//
// Line noise crowns no one: a press counts only once its terminator has
// arrived; a byte that cannot continue the frame at hand drops that frame
// and the decoder picks up again at the next start byte (the byte itself
// when it is one); a KTB-50 handset that belongs to no contestant, or a
// KTB-40 number that is no contestant's, never presses and is reported once
// for the decoder's life (one question).
#include "buzzermodels.h"

#include <QByteArrayView>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

namespace qs {

class ContestantLookup;

struct BuzzerEvent
{
    enum class Kind {
        Press,     // a contestant's buzzer; number = contestant number
        HostPress, // the host's (master) unit, number = QDQ_ZKIDH
        LampRed,   // the receiver reported its link: status lamp red
        LampOff,   // a bad link or check byte: status lamp off
    };
    Kind kind = Kind::Press;
    int number = 0;

    bool operator==(const BuzzerEvent &) const = default;
};

QString describe(const BuzzerEvent &event); // "press 5", "lamp red", "lamp off"

struct SerialDecoderConfig
{
    SerialFormat format = SerialFormat::Ktb40;
    // The buzzer model (QDQ_XH) is KTB-40: its link-status answer is
    // 0xAA 0xDD 0xBB, whatever the frame format.
    bool buzzerModelIsKtb40 = true;
    // QDQ_ZKIDH: the host's unit, never mapped to a contestant.
    std::optional<int> hostUnit;

    // From the settings QDQ_XH, TPQ_XH and QDQ_ZKIDH.
    static SerialDecoderConfig fromSettings(const QString &buzzerModel, const QString &votingModel, const QString &hostUnitText);
};

class SerialDecoder
{
public:
    using MessageSink = std::function<void(const QString &)>;

    // `lookup` maps KTB-50 handset numbers to contestants and tells which
    // KTB-40 numbers are contestants' (none: numbers pass unmapped,
    // silently). `onMessage` receives "找不到参赛组！" the first time a
    // handset that belongs to no contestant completes a frame; its presses
    // are dropped.
    explicit SerialDecoder(const SerialDecoderConfig &config, ContestantLookup *lookup = nullptr, MessageSink onMessage = {});

    // Decodes one receive event's bytes.
    QVector<BuzzerEvent> feed(QByteArrayView bytes);
    // Back to the idle state (when the port opens).
    void reset();

    int state() const { return m_state; }
    // Handsets (KTB-40: numbers) reported as belonging to no contestant, in
    // order of report.
    const QVector<int> &unknownHandsets() const { return m_unknownHandsets; }
    // A new question: unknown handsets are reported once more.
    void forgetUnknownHandsets() { m_unknownHandsets.clear(); }
    const SerialDecoderConfig &config() const { return m_config; }

    static QString contestantNotFoundMessage() { return QStringLiteral("找不到参赛组！"); }

private:
    void step(quint8 byte, QVector<BuzzerEvent> &out);
    bool isStartByte(quint8 byte) const;
    void resync(quint8 byte);
    // The contestant (or host unit) of a handset; nullopt when it has none.
    std::optional<int> numberForHandset(int handset);

    SerialDecoderConfig m_config;
    ContestantLookup *m_lookup = nullptr;
    MessageSink m_onMessage;
    int m_state = 0; // SerialState
    quint8 m_handsetByte = 0;
    int m_number = 0;
    QVector<int> m_unknownHandsets;
};

} // namespace qs
