// venue_probe: measures the venue service as the stage runs it (one
// thread, the service on its event loop) on a throwaway contest.
//
//   venue_probe [--changes N] [--sockets N]
//
// Latency: a WebSocket client in a thread of its own waits on loopback
// while the score book writes a score, on the stage's connection and on a
// second connection as quizstage-admin would; the time from the commit to
// the pushed state arriving, median and p99 over N changes each.
// Sockets: a child process opens N event sockets; the service's resident
// memory before and after, and how long one push to all of them keeps the
// service's thread busy.
//   venue_probe --clients N --url URL     (the child: opens N sockets)
#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/shippedrows.h"
#include "scoring/scorebook.h"
#include "web/dataversionwatch.h"
#include "web/venuefeed.h"
#include "web/venuesite.h"
#include "web/webservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>

using namespace qs;

namespace {

qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long rssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

QString option(const QStringList &args, const QString &name, const QString &fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

void wait(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The child: N sockets held open until stdin closes.
int runClients(int count, const QUrl &url)
{
    QList<QWebSocket *> sockets;
    int open = 0;
    for (int i = 0; i < count; ++i) {
        auto *s = new QWebSocket;
        QObject::connect(s, &QWebSocket::connected, [&open] { ++open; });
        s->open(url);
        sockets.append(s);
        if (i % 100 == 99)
            QCoreApplication::processEvents();
    }
    wait([&] { return open == count; }, 60'000);
    std::printf("%d\n", open);
    std::fflush(stdout);
    // Blocks in a thread of its own until the parent closes our stdin.
    QThread *reader = QThread::create([] {
        char buffer[16];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) { }
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    reader->start();
    QCoreApplication::exec();
    reader->wait();
    qDeleteAll(sockets);
    return 0;
}

struct Contest
{
    QTemporaryDir dir;
    ProgramFolder folder {dir.path()};
    bool make(int groups)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Res/database"));
        QDir(dir.path()).mkpath(QStringLiteral("Res/other"));
        QString error;
        bool ok = false;
        {
            QSqlDatabase db = ContestDatabase::create(folder.databaseFile(), QStringLiteral("probe-setup"), &error);
            ok = db.isValid() && installShippedRows(db, &error);
            for (int g = 1; ok && g <= groups; ++g) {
                QSqlQuery q(db);
                q.prepare(
                    QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu) VALUES (?, ?, ?, 0, 0)"));
                q.addBindValue(g);
                q.addBindValue(g);
                q.addBindValue(QStringLiteral("第%1组").arg(g));
                ok = q.exec();
            }
        }
        ContestDatabase::close(QStringLiteral("probe-setup"));
        if (!ok)
            std::fprintf(stderr, "cannot make the contest: %s\n", qPrintable(error));
        return ok;
    }
};

// A client in its own thread stamping each message's arrival.
class Listener : public QObject
{
public:
    std::atomic<qint64> lastArrivalUs {0};
    std::atomic<int> messages {0};
    void open(const QUrl &url)
    {
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        connect(m_socket, &QWebSocket::textMessageReceived, this, [this](const QString &) {
            lastArrivalUs = nowUs();
            ++messages;
        });
        m_socket->open(url);
    }

private:
    QWebSocket *m_socket = nullptr;
};

void report(const char *what, QList<double> ms)
{
    if (ms.isEmpty()) {
        std::printf("%-44s no samples\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) { return ms.at(std::min<qsizetype>(ms.size() - 1, qsizetype(q * ms.size()))); };
    std::printf("%-44s n=%lld  median %.1f ms  p99 %.1f ms  max %.1f ms\n", what, static_cast<long long>(ms.size()), at(0.5),
                at(0.99), ms.last());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--clients")))
        return runClients(option(args, QStringLiteral("--clients"), QStringLiteral("1")).toInt(),
                          QUrl(option(args, QStringLiteral("--url"), QString())));
    const int changes = option(args, QStringLiteral("--changes"), QStringLiteral("200")).toInt();
    const int socketCount = option(args, QStringLiteral("--sockets"), QStringLiteral("2000")).toInt();

    Contest contest;
    if (!contest.make(12))
        return 1;
    RecordingDialogs dialogs;
    TDM dm(contest.folder, dialogs);
    if (!dm.DataModuleCreate())
        return 1;
    WebSettings settings;
    settings.address = QStringLiteral("127.0.0.1");
    settings.port = 0;
    settings.pin = QStringLiteral("123456");
    WebService service;
    VenueSite site(service, dm.bulletin(), settings);
    QString problem;
    if (!site.open(contest.folder.databaseFile(), QStringLiteral("probe"), &problem) || !service.start(settings, &problem)) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    const QUrl events(QStringLiteral("ws://127.0.0.1:%1/api/events").arg(service.port()));

    QThread clientThread;
    clientThread.start();
    Listener listener;
    listener.moveToThread(&clientThread);
    QMetaObject::invokeMethod(&listener, [&] { listener.open(events); });
    wait([&] { return listener.messages >= 1; }, 10'000);
    if (listener.messages < 1) {
        std::fprintf(stderr, "the event socket did not connect\n");
        return 1;
    }

    std::mt19937 random(7);
    const auto measure = [&](ScoreBook &book) {
        QList<double> samples;
        for (int i = 0; i < changes; ++i) {
            // Changes come at any moment against the watch and the coalescing.
            const int pause = VenueFeed::kCoalesceMs + int(random() % 60);
            QElapsedTimer idle;
            idle.start();
            wait([&] { return idle.elapsed() >= pause; }, pause + 5);
            const int before = listener.messages;
            if (!book.AddRoundScore(1 + i % 12, QStringLiteral("必答题"), 0, false, 1))
                return samples;
            // From the commit on.
            const qint64 start = nowUs();
            wait([&] { return listener.messages > before; }, 2000);
            if (listener.messages > before)
                samples.append((listener.lastArrivalUs - start) / 1000.0);
        }
        return samples;
    };

    {
        ScoreBook stageBook(dm.db(), ScoreSettings::fromDataModule(dm));
        report("stage connection, seen by the version watch", measure(stageBook));
    }
    {
        QSqlDatabase other = ContestDatabase::open(contest.folder.databaseFile(), QStringLiteral("probe-admin"));
        ScoreBook adminBook(other, ScoreSettings::fromAdminRow(other).value_or(ScoreSettings()));
        report("another writer (as quizstage-admin)", measure(adminBook));
    }
    ContestDatabase::close(QStringLiteral("probe-admin"));

    // What the watch costs the service's thread: one poll of the version.
    {
        DataVersionWatch probe(dm.db());
        QElapsedTimer t;
        t.start();
        constexpr int polls = 20'000;
        for (int i = 0; i < polls; ++i)
            probe.poll();
        std::printf("%-44s %.1f us a poll (every %d ms)\n", "version watch", t.nsecsElapsed() / 1e3 / polls,
                    DataVersionWatch::kDefaultIntervalMs);
    }

    // Many open event sockets, held by a child process.
    const long rssBefore = rssKb();
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--clients"), QString::number(socketCount), QStringLiteral("--url"), events.toString()});
    wait([&] { return site.feed().clientCount() >= socketCount + 1; }, 120'000);
    QCoreApplication::processEvents();
    const long rssAfter = rssKb();
    const int held = site.feed().clientCount() - 1;
    std::printf("%-44s %d sockets: %ld kB -> %ld kB (%.1f kB a socket)\n", "service memory", held, rssBefore, rssAfter,
                held > 0 ? double(rssAfter - rssBefore) / held : 0.0);

    // One push to every socket, batch by batch: how long it takes, and the
    // longest the service's thread is away from its event loop meanwhile
    // (a 1 ms heartbeat's largest gap), which is what the stage would feel.
    QList<double> pushes, stalls;
    for (int i = 0; i < 20; ++i) {
        dm.bulletin().setTimer(QStringLiteral("00:%1").arg(i, 2, 10, QLatin1Char('0')), true);
        bool done = false;
        const QMetaObject::Connection c = QObject::connect(&site.feed(), &VenueFeed::pushed, [&done] { done = true; });
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        qint64 lastBeat = nowUs(), longest = 0;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 t = nowUs();
            longest = std::max(longest, t - lastBeat);
            lastBeat = t;
        });
        heartbeat.start(1);
        const qint64 start = nowUs();
        lastBeat = start;
        site.feed().pushNow();
        longest = std::max(longest, nowUs() - lastBeat);
        lastBeat = nowUs();
        wait([&done] { return done; }, 10'000);
        pushes.append((nowUs() - start) / 1000.0);
        stalls.append(longest / 1000.0);
        QObject::disconnect(c);
        wait([] { return false; }, 100);
    }
    report(qPrintable(QStringLiteral("one push to %1 sockets, all sent").arg(held + 1)), pushes);
    report("  longest event-loop gap during it", stalls);

    // The same heartbeat with nothing to send: what the machine itself adds.
    QList<double> idle;
    for (int i = 0; i < 20; ++i) {
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        qint64 lastBeat = nowUs(), longest = 0;
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 t = nowUs();
            longest = std::max(longest, t - lastBeat);
            lastBeat = t;
        });
        heartbeat.start(1);
        wait([] { return false; }, 300);
        idle.append(longest / 1000.0);
    }
    report("  longest gap of 300 ms idle, for comparison", idle);

    child.closeWriteChannel();
    child.waitForFinished(30'000);
    clientThread.quit();
    clientThread.wait();
    return 0;
}
