/*
 * Keeps a per-run show log: start() opens a fresh timestamped file, trims old ones and installs a
 * message handler that formats each wanted message into one line and queues it on a Writer. The
 * Writer's thread takes the whole queue at once, writes it outside the lock and counts lines done
 * and failed, so flush() and fatal messages can wait on those counts. The process-wide `active`
 * pointer, guarded by activeMutex, is the only link from the handler to the Writer; stop() clears
 * it and restores the previous handler before the thread is told to finish and joined.
 */
#include "showlog.h"

#include "logcategories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace qs {

namespace {

// Beyond this many lines waiting for a stuck disk, lines are counted and
// dropped rather than held.
constexpr std::size_t kMostQueuedLines = 20000;

const QString kLogPattern = QStringLiteral("show-*.log");

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    // Reached only for a type outside the listed ones; such messages are labelled info.
    return "info";
}

QByteArray formatLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QString body = text;
    // One line per message: a notice of several lines stays one entry.
    body.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    body.replace(QLatin1Char('\n'), QLatin1String(" | "));
    // A null or empty category is written as "default", so every line keeps its four fields.
    const char *category = context.category && *context.category ? context.category : "default";
    // Line layout: local time with milliseconds, level, category, text, e.g. "… 19:30:05.123
    // warning qs.ui score refused".
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8() + ' ' + levelName(type) + ' '
        + category + ' ' + body.toUtf8() + '\n';
}

// Every non-debug message passes; debug passes only for categories that begin with "qs.".
bool wanted(QtMsgType type, const QMessageLogContext &context)
{
    // Debug output of Qt and the libraries is theirs; ours is kept when
    // someone turned it on.
    return type != QtDebugMsg || (context.category && qstrncmp(context.category, "qs.", 3) == 0);
}

} // namespace

// queued and done only grow and are read under `mutex`; flush waits until done reaches a snapshot
// of queued. dropped is cleared with each batch, failed accumulates.
struct ShowLog::Writer
{
    QFile file;
    QtMessageHandler previous = nullptr;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable written;
    std::deque<QByteArray> queue;
    quint64 queued = 0;
    quint64 done = 0;
    int failed = 0;
    int dropped = 0;
    bool stopping = false;

    void enqueue(QByteArray line)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // A dropped line does not raise `queued`, so no flush waits for it; its count is
            // reported at the head of the next batch.
            if (queue.size() >= kMostQueuedLines) {
                ++dropped;
                return;
            }
            queue.push_back(std::move(line));
            ++queued;
        }
        wake.notify_one();
    }

    void run()
    {
        bool failing = false;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // Taking the whole queue and unlocking before the write keeps enqueue from waiting on
            // the disk.
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty())
                break; // stopping, and everything written
            std::deque<QByteArray> batch;
            batch.swap(queue);
            const int droppedNow = dropped;
            dropped = 0;
            lock.unlock();

            QByteArray chunk;
            if (droppedNow > 0)
                chunk += QByteArray("… ") + QByteArray::number(droppedNow) + " lines dropped (the disk was too slow)\n";
            for (const QByteArray &line : batch)
                chunk += line;
            // A short write counts as a failure of the whole batch.
            const bool ok = file.write(chunk) == chunk.size();
            // Only the first failure of a run of failures is reported, so a full disk gives one
            // stderr line until a write succeeds again.
            if (!ok && !failing)
                std::fprintf(stderr, "show log: cannot write %s: %s\n", qPrintable(file.fileName()),
                             qPrintable(file.errorString()));
            failing = !ok;

            lock.lock();
            // Failed lines still count as done, so a flush returns instead of waiting on a dead
            // disk.
            done += batch.size();
            if (!ok)
                failed += int(batch.size());
            written.notify_all();
        }
    }
};

namespace {

std::mutex activeMutex;
// At most one Writer in the process receives messages; start() refuses when it is set.
ShowLog::Writer *active = nullptr;

} // namespace

// The handler reaches the writer only through `active`, under its lock.
static void handleShowLogMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(activeMutex);
        if (active) {
            previous = active->previous;
            if (wanted(type, context))
                active->enqueue(formatLine(type, context, text));
            // Waits at most one second for the writer to pass everything queued, this line
            // included.
            if (type == QtFatalMsg) {
                // The program ends after this: the line goes out first.
                std::unique_lock<std::mutex> wait(active->mutex);
                const quint64 target = active->queued;
                active->written.wait_for(wait, std::chrono::seconds(1), [&] { return active->done >= target; });
            }
        }
    }
    if (previous)
        previous(type, context, text);
}

ShowLog::ShowLog() = default;

ShowLog::~ShowLog() { stop(); }

QStringList ShowLog::logsIn(const QString &folder)
{
    QStringList out;
    const QDir dir(folder);
    // Names carry the start time, so their order is the order of the shows.
    for (const QString &name : dir.entryList({kLogPattern}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

bool ShowLog::start(const QString &folder, int kept, QString *error)
{
    // Sets `error` only when given and always yields false.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_writer)
        return fail(QStringLiteral("the show log is running already"));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make the log folder %1").arg(QDir::toNativeSeparators(folder)));

    const QDir dir(folder);
    const QString stem = QStringLiteral("show-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path = dir.filePath(stem + QStringLiteral(".log"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1.log").arg(n)); // '_' sorts after '.'

    auto writer = std::make_unique<Writer>();
    writer->file.setFileName(path);
    if (!writer->file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail(
            QStringLiteral("cannot open the show log %1: %2").arg(QDir::toNativeSeparators(path), writer->file.errorString()));

    // The newest `kept` stay, this one among them.
    QStringList unremoved;
    const QStringList logs = logsIn(folder);
    // Keeps the newest qMax(1, kept): with 32 logs and kept 30 the loop removes the two oldest;
    // kept 0 still keeps one.
    for (qsizetype i = 0; i + qMax(1, kept) < logs.size(); ++i) {
        if (logs.at(i) != path && !QFile::remove(logs.at(i)))
            unremoved << QDir::toNativeSeparators(logs.at(i));
    }

    {
        std::lock_guard<std::mutex> lock(activeMutex);
        // Checked under the lock because another ShowLog may have started meanwhile; the file just
        // made is closed and removed.
        if (active) {
            writer->file.close();
            QFile::remove(path);
            return fail(QStringLiteral("another show log is running"));
        }
        Writer *w = writer.get();
        w->thread = std::thread([w] { w->run(); });
        active = w;
        // Installed after `active` is set and under the same lock, so the first message already
        // finds the writer.
        w->previous = qInstallMessageHandler(handleShowLogMessage);
    }
    m_writer = std::move(writer);
    for (const QString &old : std::as_const(unremoved))
        qCWarning(lcUi, "an old show log could not be removed: %s", qPrintable(old));
    return true;
}

void ShowLog::stop()
{
    if (!m_writer)
        return;
    {
        std::lock_guard<std::mutex> lock(activeMutex);
        // Restoring the handler under activeMutex means a message in progress either finishes its
        // enqueue first or sees no writer.
        qInstallMessageHandler(m_writer->previous);
        active = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_writer->mutex);
        m_writer->stopping = true;
    }
    m_writer->wake.notify_one();
    // The thread leaves only once the queue is empty, so every queued line is written before the
    // file closes.
    m_writer->thread.join();
    m_writer->file.close();
    m_writer.reset();
}

bool ShowLog::isRunning() const { return m_writer != nullptr; }

QString ShowLog::file() const { return m_writer ? m_writer->file.fileName() : QString(); }

bool ShowLog::flush(int timeoutMs)
{
    if (!m_writer)
        return true;
    std::unique_lock<std::mutex> lock(m_writer->mutex);
    // Lines queued after this snapshot do not lengthen the wait; false means the timeout passed
    // first.
    const quint64 target = m_writer->queued;
    return m_writer->written.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [this, target] { return m_writer->done >= target; });
}

// Counts only this run's writer; zero when no log is running.
int ShowLog::failedLines() const
{
    if (!m_writer)
        return 0;
    std::lock_guard<std::mutex> lock(m_writer->mutex);
    return m_writer->failed;
}

} // namespace qs
