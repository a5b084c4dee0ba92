#pragma once
// Scores sent to the contestants' handsets and displays one after another,
// each with its 600 ms pause, without blocking the event loop: the sends
// queue on a HandsetSendQueue driven by a Scheduler. The caller returns at
// once; the sends follow in the order they were asked for.
//
// Wired score displays ("KTB-50型抢答器" family): pause 600 ms, then the
// score-display frame to the group's handset ID; a group without a handset,
// or a frame that could not be written, shows "该选手无设备！".
// Keypads ("KTB-35型抢答器"): the send confirmation is cleared, the number
// command goes out, and 600 ms later a confirmation (a record '8' with
// status '1') must be there; otherwise, unless the send is silenced, the
// handset ID followed by "号无硬件或发送数据失败!" is shown.
#include "buzzsettings.h"
#include "quizports.h"

#include "input/handsetsendqueue.h"

#include <QObject>
#include <QString>

namespace qs {

class Dialogs;
class Scheduler;

class HandsetSender : public QObject
{
    Q_OBJECT
public:
    static constexpr int SendPauseMs = HandsetSendQueue::kPauseMs;

    enum class Confirmation {
        Check,  // warn when the keypad did not confirm
        Silent, // the panel update of "加分"/"减分": no warning
    };

    HandsetSender(Scheduler &scheduler, BuzzHardware &hardware, Dialogs &dialogs, QObject *parent = nullptr);
    ~HandsetSender() override;

    void setSettings(const BuzzSettings &settings) { m_settings = settings; }

    // The sends of the score panel: serial frame for the KTB-50 family
    // (buzzer or voting model), keypad number for KTB-35.
    void sendPanelScore(const GroupEntry &group, double total, Confirmation confirmation);
    // The one send of a total changed by "加分"/"减分": serial frame for the
    // KTB-50 family (buzzer or voting model), keypad number for KTB-35 with
    // its confirmation checked.
    void sendChangedScore(const GroupEntry &group, double total);
    // The same as the console does it: KTB-50 family by serial frame,
    // KTB-35 by keypad number.
    void sendConsoleScore(const GroupEntry &group, double total);

    // A keypad record '8' with status '1': the unit (decimal text) and the
    // value ("0.0") form the send confirmation.
    void keypadConfirmed(int unit, double value);
    QString confirmedUnit() const { return m_confirmedUnit; }
    QString confirmedValue() const { return m_confirmedValue; }

    // Items not yet done.
    int pendingSteps() const { return m_queue.pending(); }
    bool idle() const { return m_queue.idle(); }
    // Drops every send not yet done (the screen closes).
    void cancel() { m_queue.cancel(); }
    HandsetSendQueue &queue() { return m_queue; }

    static QString noDeviceMessage() { return QStringLiteral("该选手无设备！"); }
    static QString keypadFailedMessage(int handsetId)
    {
        return QString::number(handsetId) + QStringLiteral("号无硬件或发送数据失败!");
    }

signals:
    void idleChanged(bool idle);

private:
    void serialSend(const GroupEntry &group, int value);
    void keypadSend(const GroupEntry &group, int value, Confirmation confirmation);

    BuzzHardware &m_hardware;
    Dialogs &m_dialogs;
    BuzzSettings m_settings;
    HandsetSendQueue m_queue;
    QString m_confirmedUnit;
    QString m_confirmedValue;
};

} // namespace qs
