#pragma once
// Handset models as the settings name them (QDQ_XH, TPQ_XH), the serial
// frame format each implies and the port speeds of the screens.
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

// Frame format of the wired buzzers.
enum class SerialFormat { Ktb40, Ktb50 };

// KTB-50 when the buzzer model or the voting model is "KTB-50型抢答器",
// otherwise KTB-40.
SerialFormat serialFormatFor(const QString &buzzerModel, const QString &votingModel = QString());

// Models whose buzzers hang on the serial port (KTB-40, KTB-50).
bool isSerialBuzzerModel(const QString &buzzerModel);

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
