// The kill trial: a child process writes score changes through the score
// routines as fast as it can (additions, deductions, adjustments, totals
// read from handsets, undos) and reports each committed change's journal id
// on a pipe; the parent SIGKILLs it at a random moment, reopens the file and
// checks it: integrity_check, the sheet's invariants, every reported change
// present, at most the one change in flight beyond it; and, when
// quizstage-admin sits beside this tool, its `check`.
//
//   qs_score_killtrial [TRIALS] [--dir DIR] [--max-ms MS] [--seed N]
//
// Prints one line per failed trial and a summary: trials, failures, changes
// committed, changes lost.
#include "core/contestdb.h"
#include "core/programfolder.h"
#include "scoring/scorebook.h"
#include "scoring/sheetcheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariant>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qs;

namespace {

constexpr int kGroups = 8;
const QStringList kRounds = {QStringLiteral("抢答题"), QStringLiteral("必答题"), QStringLiteral("风险题"),
                             QStringLiteral("共答题"), QStringLiteral("评分题")};

// The writer: runs until killed.
int writer(const QString &file, quint64 seed)
{
    QString error;
    QSqlDatabase db = ContestDatabase::open(file, QStringLiteral("writer"), &error);
    if (!db.isValid()) {
        std::fprintf(stderr, "writer: %s\n", qPrintable(error));
        return 1;
    }
    ScoreBook book(db, ScoreSettings::fromAdminRow(db).value_or(ScoreSettings()));
    QRandomGenerator random(seed);
    for (;;) {
        const int group = random.bounded(1, kGroups + 1);
        const int round = random.bounded(int(kRounds.size()));
        // Halves add up exactly: the sheet and the journal must agree to
        // the last bit.
        const double amount = (random.bounded(1, 41) - 20) * 0.5;
        const int what = random.bounded(10);
        bool done = false;
        if (what < 5)
            done = book.ChangeRound(ScoreField::Score, group, kRounds[round], round, amount, QStringLiteral("加分"));
        else if (what < 8)
            done = book.ChangeRound(ScoreField::Adjustment, group, kRounds[round], round, amount, QStringLiteral("减分"));
        else if (what < 9)
            done = book.SetGroupTotal(group, kRounds[round], round, random.bounded(-100, 300), QStringLiteral("读取分"));
        else if (const std::optional<ScoreJournalEntry> last = book.UndoCandidate())
            done = book.Undo(last->id);
        if (!done)
            continue; // refused (nothing to undo, a later change depends ...)
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT MAX(id) FROM qs_score_journal")) || !q.next())
            continue;
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n", q.value(0).toLongLong());
        if (::write(STDOUT_FILENO, line, size_t(n)) != n)
            return 1;
    }
}

struct Contest
{
    QString dir;
    QString file;
};

// A new contest (through quizstage-admin new-contest when it is there, so
// that its check finds a whole contest), with groups and rounds.
bool makeContest(const QString &dir, const QString &admin, Contest *out)
{
    out->dir = dir;
    out->file = ProgramFolder(dir).databaseFile();
    QDir().mkpath(QFileInfo(out->file).absolutePath());
    QFile::remove(out->file);
    QString error;
    if (!admin.isEmpty()) {
        QProcess make;
        make.start(admin, {QStringLiteral("new-contest"), dir});
        if (!make.waitForFinished(60000) || make.exitCode() != 0) {
            std::fprintf(stderr, "quizstage-admin new-contest failed: %s\n", make.readAllStandardError().constData());
            return false;
        }
    }
    {
        QSqlDatabase db = admin.isEmpty() ? ContestDatabase::create(out->file, QStringLiteral("setup"), &error)
                                          : ContestDatabase::open(out->file, QStringLiteral("setup"), &error);
        if (!db.isValid()) {
            std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(out->file), qPrintable(error));
            return false;
        }
        QSqlQuery q(db);
        for (int g = 1; g <= kGroups; ++g) {
            q.prepare(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu) VALUES (?, ?, ?, ?, 0)"));
            q.addBindValue(g);
            q.addBindValue(g);
            q.addBindValue(QStringLiteral("第%1组").arg(g));
            q.addBindValue(g * 10);
            q.exec();
            // The base score is in the total from the start.
            q.prepare(QStringLiteral("UPDATE groupname SET FenShu = jbscore WHERE groupno = ?"));
            q.addBindValue(g);
            q.exec();
        }
        for (int r = 0; r < kRounds.size(); ++r) {
            q.prepare(QStringLiteral("INSERT INTO sttx (txno, sttx, lb, jfb) VALUES (?, ?, ?, 1)"));
            q.addBindValue(r + 1);
            q.addBindValue(kRounds[r]);
            q.addBindValue(r);
            q.exec();
        }
    }
    ContestDatabase::close(QStringLiteral("setup"));
    return true;
}

// Reads what the child wrote so far; the last complete id is kept.
void drain(int fd, QByteArray *pending, qint64 *lastId, qint64 *count)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return;
        pending->append(buffer, n);
        qsizetype nl;
        while ((nl = pending->indexOf('\n')) >= 0) {
            *lastId = pending->left(nl).toLongLong();
            ++*count;
            pending->remove(0, nl + 1);
        }
    }
}

qint64 journalMax(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM qs_score_journal")) && q.next() ? q.value(0).toLongLong() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--writer"))
        return writer(args[2], args[3].toULongLong());

    int trials = 200;
    int maxMs = 300;
    quint64 seed = QRandomGenerator::global()->generate64();
    QString dir;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == QLatin1String("--max-ms") && i + 1 < args.size())
            maxMs = args[++i].toInt();
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toULongLong();
        else
            trials = args[i].toInt();
    }
    // A real disk, not a memory file system: the trial is about fsync.
    QTemporaryDir scratch(QDir::current().filePath(QStringLiteral("killtrial-XXXXXX")));
    if (dir.isEmpty())
        dir = scratch.path();
    const QString admin = QDir(app.applicationDirPath()).filePath(QStringLiteral("quizstage-admin"));
    const bool withAdmin = QFileInfo(admin).isExecutable();
    Contest contest;
    if (!makeContest(dir, withAdmin ? admin : QString(), &contest))
        return 1;
    QRandomGenerator random(seed);
    std::printf("kill trial: %d trials, kill after 0..%d ms, seed %llu, file %s%s\n", trials, maxMs,
                static_cast<unsigned long long>(seed), qPrintable(contest.file), withAdmin ? ", with quizstage-admin check" : "");

    int failures = 0;
    qint64 committed = 0;
    qint64 lost = 0;
    qint64 inFlight = 0;
    int idle = 0; // trials whose writer never committed before the kill
    for (int trial = 1; trial <= trials; ++trial) {
        int fds[2];
        if (::pipe(fds) != 0)
            return 1;
        const QByteArray self = QFile::encodeName(app.applicationFilePath());
        const QByteArray file = QFile::encodeName(contest.file);
        const QByteArray childSeed = QByteArray::number(random.generate64());
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            char *const argv2[] = {const_cast<char *>(self.constData()), const_cast<char *>("--writer"),
                                   const_cast<char *>(file.constData()), const_cast<char *>(childSeed.constData()), nullptr};
            ::execv(self.constData(), argv2);
            ::_exit(127);
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        QByteArray pending;
        qint64 lastId = 0;
        qint64 count = 0;
        // Start-up takes a while; kill at a random moment after the first
        // change, or after the wait when none came.
        const int waitMs = random.bounded(maxMs + 1);
        QElapsedTimer clock;
        clock.start();
        bool started = false;
        while (clock.elapsed() < (started ? 5000 : 30000)) {
            pollfd p {fds[0], POLLIN, 0};
            ::poll(&p, 1, 5);
            drain(fds[0], &pending, &lastId, &count);
            if (!started && count > 0) {
                started = true;
                clock.restart();
            }
            if (started && clock.elapsed() >= waitMs)
                break;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        drain(fds[0], &pending, &lastId, &count);
        ::close(fds[0]);
        committed += count;
        if (!started)
            ++idle;

        QStringList problems;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
            problems << QStringLiteral("the writer ended by itself (status %1)").arg(status);
        const QString connection = QStringLiteral("check-%1").arg(trial);
        {
            QString error;
            QSqlDatabase db = ContestDatabase::open(contest.file, connection, &error);
            if (!db.isValid()) {
                problems << QStringLiteral("cannot reopen: ") + error;
            } else {
                const qint64 max = journalMax(db);
                if (max < lastId) {
                    problems << QStringLiteral("journal ends at %1, the writer reported %2").arg(max).arg(lastId);
                    lost += lastId - max;
                } else if (max > lastId + 1) {
                    problems << QStringLiteral("journal ends at %1, more than one past the reported %2").arg(max).arg(lastId);
                } else {
                    inFlight += max - lastId;
                }
                problems << checkScoreSheet(db);
            }
        }
        ContestDatabase::close(connection);
        if (withAdmin) {
            QProcess check;
            check.start(admin, {QStringLiteral("check"), contest.dir});
            check.waitForFinished(60000);
            if (check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
                problems << QStringLiteral("quizstage-admin check: exit %1: %2")
                                .arg(check.exitCode())
                                .arg(QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError()).trimmed());
        }
        if (!problems.isEmpty()) {
            ++failures;
            std::printf("trial %d: %s\n", trial, qPrintable(problems.join(QStringLiteral("; "))));
        }
        std::fflush(stdout);
    }
    std::printf("trials %d, failures %d, changes committed and reported %lld, changes lost %lld, "
                "changes committed but killed before reporting %lld, writers killed before their first change %d\n",
                trials, failures, static_cast<long long>(committed), static_cast<long long>(lost),
                static_cast<long long>(inFlight), idle);
    return failures == 0 ? 0 : 1;
}
