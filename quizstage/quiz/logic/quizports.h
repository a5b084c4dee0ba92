#pragma once
// What the question screen's logic needs from the outside world: the buzzer
// and keypad hardware, the score sheet and the group list. The program
// implements them on the serial port, the keypad library and the contest
// database; tests use the recording fakes of quizfakes.h.
#include "input/contestantlookup.h"

#include <QList>
#include <QString>
#include <optional>

namespace qs {

// Reset frame of the wired buzzers.
enum class BuzzerResetFrame {
    Ktb40, // 0xAA 0xCC 0xBB
    Ktb50, // 0xAA 0x01 0xAB 0x0D
};

class BuzzHardware
{
public:
    virtual ~BuzzHardware() = default;
    // The 8-byte score-display frame (0xAA 0x03 unit hundreds tens units XOR
    // 0x0D) on the serial port. False when nothing was written (port not
    // open, write failed).
    virtual bool sendDisplayFrame(int unit, int value) = 0;
    virtual void sendResetFrame(BuzzerResetFrame frame) = 0;
    // Keypad records of class '#' through the keypad library: the number
    // command '8' (four digits), the accepted ';' and rejected '<'
    // indications.
    virtual void sendKeypadNumber(int unit, int value) = 0;
    virtual void sendKeypadAccepted(int unit) = 0;
    virtual void sendKeypadRejected(int unit) = 0;
};

// The score routines of the data module (AddRoundScore, GetGroupScore).
class ScoreRecorder
{
public:
    virtual ~ScoreRecorder() = default;
    // `amount` is already weighted by the round's score ratio; the book's
    // scoring mode decides how totals are kept. False when nothing was
    // recorded (database error).
    virtual bool addRoundScore(int group, const QString &roundName, int category, bool subtract, double amount) = 0;
    // Why the last addRoundScore failed, in the operator's words
    // ("数据库被占用" ...).
    virtual QString failureCause() const { return QString(); }
    // groupname.FenShu; 0 for an unknown group.
    virtual double groupScore(int group) const = 0;
};

// GroupEntry and GroupDirectory: the one handset -> group lookup, in
// input/contestantlookup.h.

} // namespace qs
