#pragma once
// Handset models as the settings name them (QDQ_XH, TPQ_XH): one table of
// what each model is (its link, the screens that use it, its frames and
// port speeds) and the capability queries the screens ask. No screen
// compares model texts itself.
#include <QList>
#include <QString>

namespace qs {

namespace model {
inline QString ktb30() { return QStringLiteral("KTB-30型抢答器"); }
inline QString ktb35() { return QStringLiteral("KTB-35型抢答器"); }
inline QString ktb40() { return QStringLiteral("KTB-40型抢答器"); }
inline QString ktb50() { return QStringLiteral("KTB-50型抢答器"); }
inline QString ktb60() { return QStringLiteral("KTB-60型评分器"); }
inline QString ktb60A() { return QStringLiteral("KTB-60A"); }
inline QString ktb70() { return QStringLiteral("KTB-70表决器"); }
} // namespace model

// How a model's handsets reach the program.
enum class HandsetLinkKind {
    None,   // not a known model
    Serial, // wired buzzers and score displays on the serial port
    Keypad, // wireless keypads through the keypad library
    Udp,    // a network receiver sending datagrams to port 1234
};

// Frame format of the wired buzzers.
enum class SerialFormat { Ktb40, Ktb50 };

// The screens that open a handset port, each with its own speed rule.
enum class PortUse {
    QuestionScreen, // question screen (and its buzzer console)
    RoundMenu,      // round menu score panel
    MainWindow,     // score displays when the main window activates
    BackOffice,     // back office score displays
    Countdown,      // countdown screen
    Judging,        // judges' scoring screen (keypads or the network receiver)
    Voting,         // voting screen (one keypad receiver per TPQ_Com port)
};

struct HandsetModel
{
    QString text; // as QDQ_XH / TPQ_XH hold it
    HandsetLinkKind link = HandsetLinkKind::None;
    bool questionKeypad = false;       // wireless buzzers and keys on the question screen
    bool roundMenuKeypad = false;      // number / query records from the round menu's score panel
    bool indications = false;          // accepted / rejected records after a buzz
    bool judgingKeypad = false;        // judges' keypads (scoring round)
    bool votingReceiver = false;       // voting keypads, one receiver per TPQ_Com port
    bool scoreDisplay = false;         // serial score displays (and the timer display)
    bool roundMenuScoreFrames = false; // the round menu sends score frames to the handsets
    bool linkLamp = false;             // the screen shows the link's status lamp
    int mainWindowBaud = 0;            // 0: the main window and back office open no port
    int countdownBaud = 0;             // 0: the countdown screen opens no port
};

// Every known model, in the order of the settings' model list.
const QList<HandsetModel> &handsetModels();
// The row of a model text; a row with link None for unknown texts.
const HandsetModel &handsetModel(const QString &modelText);

HandsetLinkKind linkKindOf(const QString &modelText);
// Models whose buzzers and displays hang on the serial port (KTB-40, KTB-50).
bool isSerialBuzzerModel(const QString &buzzerModel);
// Models served by the keypad library (KTB-30, -35, -60, -70).
bool isKeypadModel(const QString &modelText);
// Models the question screen reads through the keypad library (KTB-30, -35,
// -70; the judges' KTB-60 is a keypad model but no buzzer).
bool isQuestionKeypadModel(const QString &buzzerModel);
// The round menu's keypad model (KTB-35).
bool isRoundMenuKeypadModel(const QString &buzzerModel);
// Models whose handsets take accepted / rejected records (KTB-35).
bool hasKeypadIndications(const QString &buzzerModel);
// Models with serial score displays (KTB-40, KTB-50).
bool hasScoreDisplays(const QString &buzzerModel);
// Models to which the round menu sends score frames (KTB-50).
bool takesRoundMenuScoreFrames(const QString &buzzerModel);
// The network receiver's model (KTB-60A).
bool isUdpModel(const QString &modelText);

// KTB-50 when the buzzer model or the voting model is "KTB-50型抢答器",
// otherwise KTB-40.
SerialFormat serialFormatFor(const QString &buzzerModel, const QString &votingModel = QString());
// Serial score frames to the handsets from the question screen's panel: the
// buzzer or the voting model is a KTB-50.
bool isKtb50Family(const QString &buzzerModel, const QString &votingModel);

// The speed a screen opens the serial port at; 0 when it opens none.
int serialBaud(PortUse use, const QString &buzzerModel, const QString &votingModel = QString());
// Port speed of the question screen and the round menu: 19200 when the
// buzzer model is KTB-50 or the voting model is KTB-40, otherwise 9600.
int questionScreenBaud(const QString &buzzerModel, const QString &votingModel);
// Port speed of the main window and the back office: 9600 for KTB-40,
// 19200 for KTB-50 (0 for models without a serial link).
int displayUpdateBaud(const QString &buzzerModel);
// The countdown screen opens its port only with KTB-50, at 19200 (0 otherwise).
int countdownBaud(const QString &buzzerModel);

// Read interval time-outs of the port objects, per screen.
constexpr int kReadIntervalQuestionScreenMs = 50;
constexpr int kReadIntervalOtherScreensMs = 100;

// Keypad receivers always run at this speed.
constexpr int kKeypadBaud = 57600;

} // namespace qs
