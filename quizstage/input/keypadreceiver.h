#pragma once
// The keypad receiver on one port, through the keypad library.
//
// open() runs the whole binding: unload any instance, load the library
// afresh, create a protocol object on the port number of the name at
// 57600 baud with a callback into this receiver, and switch it to
// asynchronous reception. The library calls back on its receive thread; the
// record is copied there and posted to this object's thread, so records
// reach recordReceived/keypadEvent on the UI thread in arrival order.
#include "keypadlink.h"
#include "padlibrary.h"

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

private:
    friend struct ReceiverSlots;
    void receiveOnLibraryThread(const ProtocolObj *record);
    void reportLibraryError(const QString &message);
    void releaseSlot();

    Dialogs &m_dialogs;
    std::shared_ptr<PadLibrary> m_library;
    intptr_t m_handle = 0;
    int m_slot = -1;
    bool m_checkAsyncMode = true;
    quint64 m_generation = 0;
    std::atomic<quint64> m_liveGeneration{0};
};

} // namespace qs
