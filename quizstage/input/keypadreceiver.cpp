#include "keypadreceiver.h"

#include "buzzermodels.h"
#include "core/dialogs.h"

#include <QMetaObject>
#include <QtDebug>
#include <array>
#include <cstring>
#include <utility>

namespace qs {

// The library calls back with nothing but the record, so every open
// receiver gets an entry point of its own: slot i's trampoline forwards to
// the receiver registered in slot i.
struct ReceiverSlots
{
    static constexpr int kCount = 16;

    struct Slot
    {
        std::atomic<KeypadReceiver *> owner {nullptr};
        std::atomic<intptr_t> handle {0};
        bool taken = false; // UI thread only
    };

    static std::array<Slot, kCount> &entries()
    {
        static std::array<Slot, kCount> all;
        return all;
    }

    template <int I> static void trampoline(const ProtocolObj *record)
    {
        if (!record)
            return;
        if (KeypadReceiver *receiver = entries()[I].owner.load(std::memory_order_acquire))
            receiver->receiveOnLibraryThread(record);
    }

    template <int... I> static std::array<PadlinkCallback, kCount> makeTable(std::integer_sequence<int, I...>)
    {
        return {&trampoline<I>...};
    }

    static PadlinkCallback callback(int i)
    {
        static const std::array<PadlinkCallback, kCount> table = makeTable(std::make_integer_sequence<int, kCount>());
        return table[size_t(i)];
    }

    static int acquire()
    {
        for (int i = 0; i < kCount; ++i) {
            if (!entries()[size_t(i)].taken) {
                entries()[size_t(i)].taken = true;
                return i;
            }
        }
        return -1;
    }

    // Error messages of the library, from any thread.
    static void errorSink(intptr_t handle, const char *utf8Message, void *)
    {
        const QString message = QString::fromUtf8(utf8Message ? utf8Message : "");
        if (handle != 0) {
            for (Slot &slot : entries()) {
                if (slot.handle.load(std::memory_order_acquire) != handle)
                    continue;
                if (KeypadReceiver *receiver = slot.owner.load(std::memory_order_acquire)) {
                    const quint64 generation = receiver->m_liveGeneration.load(std::memory_order_acquire);
                    QMetaObject::invokeMethod(
                        receiver,
                        [receiver, message, generation] {
                            if (generation == receiver->m_generation && receiver->m_handle != 0)
                                receiver->receiverFailed(message);
                        },
                        Qt::QueuedConnection);
                    return;
                }
            }
        }
        qWarning().noquote() << "padlink:" << message;
    }
};

int KeypadReceiver::maxOpenReceivers() { return ReceiverSlots::kCount; }

KeypadReceiver::KeypadReceiver(Dialogs &dialogs, QObject *parent)
    : KeypadLink(parent)
    , m_dialogs(dialogs)
{
    m_reopen.setInterval(kReopenIntervalMs);
    connect(&m_reopen, &QTimer::timeout, this, &KeypadReceiver::reopen);
}

KeypadReceiver::~KeypadReceiver() { close(); }

bool KeypadReceiver::open(const QString &portName, const QString &model)
{
    close();
    setModel(model);

    // Every receiver starts from a fresh instance of the library.
    UnloadPadLib();
    if (LoadPadLib() != 0) {
        // No library: the screen runs without keypads, silently.
        setLamps(false);
        return false;
    }
    m_library = PadLib();
    if (PadlinkSetErrorCallbackFn setErrorCallback = m_library->setErrorCallback())
        setErrorCallback(&ReceiverSlots::errorSink, nullptr);

    m_portName = portName;
    m_slot = ReceiverSlots::acquire();
    ++m_generation;
    m_liveGeneration.store(m_generation, std::memory_order_release);
    bool asyncRefused = false;
    if (m_slot >= 0) {
        ReceiverSlots::entries()[size_t(m_slot)].owner.store(this, std::memory_order_release);
        m_handle = createReceiver(&asyncRefused);
    } else {
        qWarning("keypad receiver: more than %d receivers open at once", ReceiverSlots::kCount);
        // The mode switch is still asked for (and refused) on no handle.
        asyncRefused = m_library->api().PadSetRevMode(0, -1) == 0;
    }

    if (m_handle != 0) {
        setLamps(true);
    } else {
        setLamps(false);
        m_dialogs.notify(openFailedMessage());
    }
    if (asyncRefused && m_checkAsyncMode)
        m_dialogs.notify(asyncModeFailedMessage());

    if (m_handle == 0)
        releaseSlot();
    return m_handle != 0;
}

intptr_t KeypadReceiver::createReceiver(bool *asyncRefused)
{
    const PadLibrary::EntryPoints &api = m_library->api();
    ReceiverSlots::Slot &slot = ReceiverSlots::entries()[size_t(m_slot)];
    const intptr_t handle = api.PadCreate(keypadPortNumber(m_portName), kKeypadBaud, ReceiverSlots::callback(m_slot));
    // Known to the error sink before its receive thread runs.
    slot.handle.store(handle, std::memory_order_release);
    // Runs after a failed create as well (then it is refused too).
    const bool async = api.PadSetRevMode(handle, -1) != 0;
    if (asyncRefused)
        *asyncRefused = !async;
    if (handle != 0 && !async && m_reopen.isActive()) {
        // A reopened receiver that delivers nothing is no receiver.
        slot.handle.store(0, std::memory_order_release);
        api.PadRelease(handle);
        return 0;
    }
    return handle;
}

void KeypadReceiver::receiverFailed(const QString &message)
{
    if (m_handle == 0 || !m_library)
        return;
    // The receive thread has ended; releasing the object joins it.
    m_library->api().PadRelease(m_handle);
    m_handle = 0;
    if (m_slot >= 0)
        ReceiverSlots::entries()[size_t(m_slot)].handle.store(0, std::memory_order_release);
    ++m_generation;
    m_liveGeneration.store(m_generation, std::memory_order_release);
    setLamps(false);
    m_reopen.start();
    emit linkLost(message);
}

void KeypadReceiver::reopen()
{
    if (m_handle != 0 || !m_library || m_slot < 0) {
        m_reopen.stop();
        return;
    }
    const intptr_t handle = createReceiver();
    if (handle == 0)
        return;
    m_reopen.stop();
    m_handle = handle;
    setLamps(true);
    emit linkRestored();
}

void KeypadReceiver::close()
{
    m_reopen.stop();
    const bool hadLibrary = m_library != nullptr;
    if (m_handle != 0 && m_library)
        m_library->api().PadRelease(m_handle); // waits for the receive thread
    m_handle = 0;
    releaseSlot();
    ++m_generation; // records still queued for this opening are dropped
    m_liveGeneration.store(m_generation, std::memory_order_release);
    forgetQueries();
    m_library.reset();
    if (hadLibrary)
        UnloadPadLib();
    setLamps(false);
}

void KeypadReceiver::releaseSlot()
{
    if (m_slot < 0)
        return;
    ReceiverSlots::Slot &slot = ReceiverSlots::entries()[size_t(m_slot)];
    slot.owner.store(nullptr, std::memory_order_release);
    slot.handle.store(0, std::memory_order_release);
    slot.taken = false;
    m_slot = -1;
}

bool KeypadReceiver::send(const QByteArray &record)
{
    if (m_handle == 0 || !m_library)
        return false;
    ProtocolObj object;
    std::memset(&object, 0, sizeof object);
    std::memcpy(&object, record.constData(), std::min<size_t>(size_t(record.size()), sizeof object));
    return m_library->api().PadSendPobj(m_handle, &object) != 0;
}

void KeypadReceiver::receiveOnLibraryThread(const ProtocolObj *record)
{
    // The record belongs to the library and is overwritten by the next
    // frame: copy it before returning.
    const QByteArray copy(reinterpret_cast<const char *>(record), keypadRecordCopySize(record));
    const quint64 generation = m_liveGeneration.load(std::memory_order_acquire);
    QMetaObject::invokeMethod(
        this,
        [this, copy, generation] {
            if (generation == m_generation && m_handle != 0)
                deliver(copy);
        },
        Qt::QueuedConnection);
}

} // namespace qs
