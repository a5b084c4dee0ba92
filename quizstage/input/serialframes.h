#pragma once
// Frames the program sends on the wired buzzer bus: numbers on the score
// displays and the reset frames of the two buzzer families. The reader
// splits such a byte stream back into frames (for the handset simulator and
// for tests that look at what a screen wrote).
#include "buzzermodels.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>

namespace qs {

constexpr int kScoreDisplayFrameSize = 8;
// Largest value the three digit bytes can carry (hundreds byte 255).
constexpr int kScoreDisplayMaxValue = 25599;

// 0xAA 0x03 display hundreds tens units XOR 0x0D. The digits are values:
// hundreds = v / 100 (so 1234 gives 12, 3, 4). The value is clamped to
// 0..25599 and the display number to 0..255, the ranges the bytes hold.
QByteArray scoreDisplayFrame(int displayNumber, int value);
// 0xAA 0x01 0xAB 0x0D
QByteArray ktb50ResetFrame();
// 0xAA 0xCC 0xBB
QByteArray ktb40ResetFrame();
QByteArray resetFrame(SerialFormat format);

// "AA 03 04 00 00 07 A8 0D"
QString hexBytes(QByteArrayView bytes);
// Parses hex byte pairs; spaces, commas and a "0x" prefix per byte are
// allowed. Returns false on anything else.
bool parseHexBytes(const QString &text, QByteArray &out);

struct SentFrame
{
    enum class Kind { ScoreDisplay, ResetKtb50, ResetKtb40, Unknown };
    Kind kind = Kind::Unknown;
    int display = 0;
    int value = 0;
    bool checksumOk = true;
    QByteArray bytes;
};

QString describe(const SentFrame &frame); // "score 4 7", "reset ktb50", "unknown AA 05"

// Cuts a stream of sent bytes into frames; bytes that start no frame come
// out as Unknown, one byte each.
class SentFrameReader
{
public:
    QVector<SentFrame> feed(QByteArrayView bytes);

private:
    QByteArray m_pending;
};

} // namespace qs
