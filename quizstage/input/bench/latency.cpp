// qs_input_latency: how long a keypad record takes from the wire to the
// program. A writer thread plays the keypad receiver on a pseudo-terminal
// linked as ports/COM1; the clock starts when write() of the frame's last
// byte returns and stops
//   (a) at the start of the keypad library's callback (library thread), and
//   (b) in a slot on the UI thread, through KeypadReceiver (copy, queued
//       delivery, decoding).
//
//   qs_input_latency [FRAMES]      (default 2000 per phase)
//
// The library is loaded from the program's own folder.
#include "core/dialogs.h"
#include "input/buzzermodels.h"
#include "input/keypadreceiver.h"
#include "input/padlibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Arrival of one record, from whichever thread sees it.
class Arrival
{
public:
    void mark()
    {
        {
            std::lock_guard lock(m_mutex);
            m_at = Clock::now();
            m_arrived = true;
        }
        m_cv.notify_one();
    }
    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_arrived = false;
    }
    // The arrival time, or nullopt after a second without one.
    std::optional<Clock::time_point> wait()
    {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::seconds(1), [this] { return m_arrived; }))
            return std::nullopt;
        return m_at;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_arrived = false;
    Clock::time_point m_at;
};

Arrival g_arrival;

void onLibraryRecord(const ProtocolObj *) { g_arrival.mark(); }

QByteArray frame(const QByteArray &body)
{
    uint sum = 0;
    for (const char c : body)
        sum += quint8(c);
    sum &= 0xFF;
    return body + char('0' + sum / 16) + char('0' + sum % 16) + '\r';
}

// Plays `count` buzz frames, one at a time, each after the previous one
// arrived and a random pause of 0.5-3 ms. Returns the delays in µs.
std::vector<double> play(int master, int count)
{
    std::vector<double> delays;
    std::mt19937 random(42);
    std::uniform_int_distribution<int> pauseUs(500, 3000);
    const int warmUp = 50;
    for (int i = 0; i < count + warmUp; ++i) {
        const QByteArray f = frame("#7" + QByteArray::number(i % 1000).rightJustified(3, '0'));
        g_arrival.reset();
        if (::write(master, f.constData(), size_t(f.size())) != f.size()) {
            std::perror("write");
            break;
        }
        const Clock::time_point written = Clock::now();
        const std::optional<Clock::time_point> arrived = g_arrival.wait();
        if (!arrived) {
            std::fprintf(stderr, "frame %d did not arrive within 1 s\n", i);
            continue;
        }
        if (i >= warmUp)
            delays.push_back(std::chrono::duration<double, std::micro>(*arrived - written).count());
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
    }
    return delays;
}

void report(const char *what, std::vector<double> delays)
{
    if (delays.empty()) {
        std::printf("%s: no records arrived\n", what);
        return;
    }
    std::sort(delays.begin(), delays.end());
    const auto at = [&](double q) { return delays[std::min(delays.size() - 1, size_t(q * double(delays.size())))]; };
    std::printf("%-34s frames %5zu  median %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", what, delays.size(), at(0.5) / 1000.0,
                at(0.99) / 1000.0, delays.back() / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char *slave = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    if (!slave) {
        std::perror("posix_openpt");
        return 1;
    }
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("ports"));
    QFile::link(QString::fromLocal8Bit(slave), home.filePath(QStringLiteral("ports/COM1")));
    qputenv("QS_HOME", home.path().toLocal8Bit());
    qs::setPadLibDirectory(QCoreApplication::applicationDirPath());

    // (a) the library's callback, bound directly.
    {
        QString error;
        const std::unique_ptr<qs::PadLibrary> lib
            = qs::PadLibrary::load(QDir(QCoreApplication::applicationDirPath()).filePath(qs::padLibBaseName()), &error);
        if (!lib) {
            std::fprintf(stderr, "cannot load the keypad library: %s\n", qPrintable(error));
            return 1;
        }
        const intptr_t handle = lib->api().PadCreate(1, qs::kKeypadBaud, &onLibraryRecord);
        if (!handle || !lib->api().PadSetRevMode(handle, -1)) {
            std::fprintf(stderr, "cannot open the pseudo-terminal through the library\n");
            return 1;
        }
        const std::vector<double> delays = play(master, count);
        lib->api().PadRelease(handle);
        report("(a) write -> library callback", delays);
    }

    // (b) the UI thread, through KeypadReceiver.
    {
        qs::RecordingDialogs dialogs;
        qs::KeypadReceiver receiver(dialogs);
        if (!receiver.open(QStringLiteral("COM1"), qs::model::ktb35())) {
            std::fprintf(stderr, "KeypadReceiver could not open COM1\n");
            return 1;
        }
        QObject::connect(&receiver, &qs::KeypadLink::keypadEvent, &app, [](const qs::KeypadEvent &) { g_arrival.mark(); });
        std::vector<double> delays;
        std::thread writer([&] {
            delays = play(master, count);
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        });
        app.exec();
        writer.join();
        receiver.close();
        report("(b) write -> UI thread (receiver)", delays);
    }
    ::close(master);
    return 0;
}
