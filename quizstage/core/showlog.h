#pragma once
// The show log: one text file per run of the stage in the contest's
// Res/logs folder ("show-20240501-193005-123.log", named by the start time),
// the newest kKeptShowLogs kept. Every message of the program at info level
// and above (the qs.* categories of logcategories.h, and warnings of Qt
// itself) becomes one line: time, level, category, text. After a dispute the
// organiser reads what the operator was told, which scores changed (with
// their journal ids), which writes were refused and which devices came and
// went.
//
// The message handler only queues the line; a writer thread appends and
// flushes it, so a slow disk never holds up the stage. Every write is
// checked; a failed one is told on stderr and the show goes on.
#include <QString>
#include <QStringList>
#include <memory>

namespace qs {

constexpr int kKeptShowLogs = 30;

class ShowLog
{
public:
    ShowLog();
    ~ShowLog(); // stop()
    ShowLog(const ShowLog &) = delete;
    ShowLog &operator=(const ShowLog &) = delete;

    // Opens a new log in `folder` (made when missing), removes the oldest
    // logs beyond `kept` and installs the message handler (the previous one
    // still gets every message). One log at a time: false when another is
    // running or the file cannot be made; `error` says why.
    bool start(const QString &folder, int kept = kKeptShowLogs, QString *error = nullptr);
    // Writes what is queued, closes the file and puts the previous handler
    // back.
    void stop();
    bool isRunning() const;
    QString file() const;
    // Waits up to `timeoutMs` until every line queued so far is written.
    bool flush(int timeoutMs = 2000);
    // Lines that could not be written (a full or failing disk).
    int failedLines() const;

    // The log files of `folder`, oldest first.
    static QStringList logsIn(const QString &folder);

    // The file and its thread (showlog.cpp).
    struct Writer;

private:
    std::unique_ptr<Writer> m_writer;
};

} // namespace qs
