#pragma once
// The keypad receiver on one port, through the keypad library.
//
// open() runs the whole binding: unload any instance, load the library
// afresh, create a protocol object on the port number of the name at
// 57600 baud with a callback into this receiver, and switch it to
// asynchronous reception. The library calls back on its receive thread; the
// record is copied there and posted to this object's thread, so records
// reach recordReceived/keypadEvent on the UI thread in arrival order.
//
// A receiver that goes away (the library's receive thread reports a read
// error, "读取设备数据错误") is released at once: lamps off, linkLost once,
// and a new protocol object is created on the same port every second, with
// the library instance the receiver holds, until one opens (lamps on,
// linkRestored) or close() is called. Nothing is shown to the operator here.
#include "keypadlink.h"
#include "padlibrary.h"

#include <QTimer>

#include <atomic>
#include <memory>

namespace qs {

class Dialogs;

class KeypadReceiver : public KeypadLink
{
    Q_OBJECT
public:
    explicit KeypadReceiver(Dialogs &dialogs, QObject *parent = nullptr);
    ~KeypadReceiver() override;

    bool open(const QString &portName, const QString &model) override;
    void close() override;
    bool isOpen() const override { return m_handle != 0; }
    bool send(const QByteArray &record) override;

    // The voting screen does not check the asynchronous mode; default on.
    void setCheckAsyncMode(bool check) { m_checkAsyncMode = check; }
    // The library's handle (0 when none), for diagnostics.
    intptr_t handle() const { return m_handle; }

    static QString openFailedMessage() { return QStringLiteral("打开设备端口失败"); }
    static QString asyncModeFailedMessage() { return QStringLiteral("设置异步接收模式失败"); }

    // Receivers that can be open at once (one callback entry point each).
    static int maxOpenReceivers();

    // Interval of the attempts to reopen a lost receiver.
    static constexpr int kReopenIntervalMs = 1000;
    // Whether a lost receiver is being tried again.
    bool isReopening() const { return m_reopen.isActive(); }

private:
    friend struct ReceiverSlots;
    void receiveOnLibraryThread(const ProtocolObj *record);
    void receiverFailed(const QString &message);
    void reopen();
    // Creates the protocol object on the port and switches it to
    // asynchronous reception; 0 when either fails (then nothing is left).
    intptr_t createReceiver(bool *asyncRefused = nullptr);
    void releaseSlot();

    Dialogs &m_dialogs;
    std::shared_ptr<PadLibrary> m_library;
    intptr_t m_handle = 0;
    int m_slot = -1;
    bool m_checkAsyncMode = true;
    QString m_portName;
    QTimer m_reopen;
    quint64 m_generation = 0;
    std::atomic<quint64> m_liveGeneration {0};
};

} // namespace qs
