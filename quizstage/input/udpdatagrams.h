#pragma once
// Datagrams of the network handset receivers (local port 1234): the judges'
// keypads (model "KTB-60A") and the audience keypads.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace qs {

constexpr quint16 kHandsetUdpPort = 1234;

// 0xAA 0xBB kind id-low id-high count key...
struct JudgeDatagram
{
    enum Kind : int { Announce = 1, LinkOn = 2, LinkOff = 3, Digits = 4 };
    int kind = 0;
    bool hasKeypadId = false;
    int keypadId = 0; // 16-bit, low byte first on the wire
    QByteArray keys;  // key codes (Digits)

    // The keys as text through the key-code table ("9.5"); codes outside it
    // add nothing.
    QString keyText() const;
};

// Takes only datagrams longer than 2 bytes that start with 0xAA 0xBB.
// Fields must be complete: an announcement or digit input needs its keypad
// ID, a digit input its count and that many key codes (bytes after them are
// ignored). Other datagrams: nullopt.
std::optional<JudgeDatagram> parseJudgeDatagram(QByteArrayView bytes);
QByteArray judgeDatagram(int kind, int keypadId, const QByteArray &keys = QByteArray());

// Key codes of the judges' keypads: 2 '1', 3 '4', 4 '7', 5 '/', 6 '-',
// 9 '2', 10 '5', 11 '8', 12 '0', 14 '3', 15 '6', 16 '9', 17 '.'.
QChar judgeKeyChar(quint8 code); // null QChar for other codes
QString judgeKeyText(QByteArrayView codes);
// The inverse for simulators: false when a character has no key.
bool judgeKeysForText(const QString &text, QByteArray &codes);

// Exactly 4 bytes: keypad ID (3 bytes, most significant first), choices.
struct AudienceDatagram
{
    int keypadId = 0;
    quint8 choices = 0; // bit 0 A, bit 1 B, bit 2 C, bit 3 D

    // The chosen letters in the order A, B, C, D ("AC").
    QString letters() const;
};

std::optional<AudienceDatagram> parseAudienceDatagram(QByteArrayView bytes);
QByteArray audienceDatagram(int keypadId, quint8 choices);
// "AC" -> 0x05; false for letters other than A-D.
bool choicesFromLetters(const QString &letters, quint8 &choices);

} // namespace qs
