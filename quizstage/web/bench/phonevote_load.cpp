// qs_phonevote_load: how the stage fares while phones vote. The web service
// and the phone ballot desk run on this program's main thread, as in the
// stage program, on a fresh contest file; N phones vote over loopback from
// a second thread (each: GET for its token, POST its ballot). Reported: the
// time until every phone had its answer, whether every ballot was counted
// exactly once (in memory and in the file), and how late a 1 ms timer on
// the main thread ran (the longest stall the stage would have seen).
//
//   qs_phonevote_load [--phones N] [--runs R] [--parallel P]
#include "phonecrowd.h"
#include "voting/logic/ballotbox.h"
#include "voting/logic/phonevotedesk.h"
#include "web/phonevoteroutes.h"
#include "web/webservice.h"

#include "core/contestdb.h"
#include "core/stagebulletin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qs;

namespace {

// Returns the first column of the first row as an int, or -1 when the query fails or yields no
// row; -1 never equals a phone count, so such a failure makes the run inexact.
int scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

// exact is set only when every count check in runOnce agrees; problem is non-empty whenever a run
// failed or was not exact; stall figures are milliseconds beyond the probe's 1 ms interval.
struct RunFigures
{
    bool exact = false;
    qint64 elapsedMs = 0;
    double maxStallMs = 0;
    double p99StallMs = 0;
    int accepted = 0;
    QString problem;
};

RunFigures runOnce(int phones, int parallel, int run)
{
    RunFigures f;
    QTemporaryDir dir;
    // Each run opens its database under its own connection name and closes it at the end.
    const QString connection = QStringLiteral("load%1").arg(run);
    QString error;
    QSqlDatabase db = ContestDatabase::create(dir.filePath(QStringLiteral("qzbank.db")), connection, &error);
    if (!db.isValid()) {
        f.problem = error;
        return f;
    }
    {
        PhoneVoteDesk desk(db);
        VoteItem item;
        item.round = QStringLiteral("观众表决");
        item.number = 1;
        item.type = votetype::vote();
        item.options = voteOptions(QStringLiteral("A.赞成,B.反对,C.弃权"));
        item.text = QStringLiteral("是否同意？");
        desk.setRoundItems(item.round, {1});
        desk.open(*PhoneVoteItem::fromItem(item));

        // What the voting screen does on every change: count, publish.
        StageBulletin bulletin;
        int recounts = 0;
        // The handler runs on the main thread, as the desk lives there, so every recount adds to
        // the stall that the probe sees.
        QObject::connect(&desk, &PhoneVoteDesk::ballotsChanged, &desk, [&] {
            const QList<int> counts = countOptions(item, desk.ballots());
            bulletin.update([&](StageBulletinState &s) {
                BulletinVote v;
                v.open = true;
                v.options = item.options;
                // counts is indexed like item.options, one entry per option.
                for (int i = 0; i < counts.size(); ++i)
                    v.counts[item.options.at(i)] = counts.at(i);
                v.ballots = desk.voterCount();
                s.vote = v;
            });
            ++recounts;
        });

        WebService service;
        addPhoneVoteRoutes(service.http(), desk);
        WebSettings web;
        web.address = QStringLiteral("127.0.0.1");
        // Port 0 lets the system choose a free port; the phones read it back through
        // service.port().
        web.port = 0;
        if (!service.start(web)) {
            f.problem = QStringLiteral("the service does not start");
            return f;
        }

        // The stall probe: a 1 ms timer notes how late each tick comes.
        std::vector<double> lateness;
        // Room for 20000 ticks, about 20 s at 1 ms, so the probe does not reallocate while it
        // measures.
        lateness.reserve(20000);
        QElapsedTimer probeClock;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(1);
        qint64 lastNs = -1;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = probeClock.nsecsElapsed();
            // The first tick only sets the reference; after that, a tick 3.5 ms after the previous
            // one records 2.5 ms late, and early ticks count as 0.
            if (lastNs >= 0)
                lateness.push_back(std::max(0.0, (now - lastNs) / 1e6 - 1.0));
            lastNs = now;
        });

        // The phones, on their own thread.
        QThread phoneThread;
        PhoneCrowd::Options options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:%1/vote").arg(service.port()));
        options.count = phones;
        options.parallel = parallel;
        // The crowd has no parent, which moveToThread needs; it is deleted through deleteLater
        // once its thread finishes.
        auto *crowd = new PhoneCrowd(options);
        crowd->moveToThread(&phoneThread);
        QEventLoop wait;
        // A queued connection, because finished is emitted on the phone thread; the 120 s single
        // shot below ends the wait even if the crowd never finishes.
        QObject::connect(crowd, &PhoneCrowd::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
        QObject::connect(&phoneThread, &QThread::finished, crowd, &QObject::deleteLater);
        phoneThread.start();
        probeClock.start();
        probe.start();
        QMetaObject::invokeMethod(crowd, &PhoneCrowd::start, Qt::QueuedConnection);
        QTimer::singleShot(120000, &wait, &QEventLoop::quit);
        wait.exec();
        // Let the last batch and the last recount happen under the probe.
        QEventLoop settle;
        // The settle time covers the desk's write delay plus its view delay, plus 50 ms.
        QTimer::singleShot(desk.rules().writeDelayMs + desk.rules().viewDelayMs + 50, &settle, &QEventLoop::quit);
        settle.exec();
        probe.stop();
        // The result is read before the thread quits, since quitting leads to the crowd's
        // deletion; an unfinished crowd yields an empty result, which fails the exact check.
        const PhoneCrowd::Result r = crowd->isDone() ? crowd->result() : PhoneCrowd::Result {};
        phoneThread.quit();
        phoneThread.wait();

        f.elapsedMs = r.elapsedMs;
        f.accepted = r.accepted;
        std::sort(lateness.begin(), lateness.end());
        if (!lateness.empty()) {
            f.maxStallMs = lateness.back();
            // With 1001 samples the index is 990, the 99th percentile of the sorted lateness.
            f.p99StallMs = lateness[size_t(double(lateness.size() - 1) * 0.99)];
        }
        // Pending ballots are written to the file before the stored rows are counted.
        desk.flush();
        const QList<int> counts = countOptions(item, desk.ballots());
        int expectedTotal = 0;
        bool sameCounts = true;
        for (int i = 0; i < item.options.size(); ++i) {
            // The crowd's tally per option, keyed by voteOptionKey; a missing key counts as 0.
            const int expected = r.ballots.value(voteOptionKey(item.options.at(i)));
            expectedTotal += expected;
            sameCounts = sameCounts && counts.value(i) == expected;
        }
        const int rows = scalar(db, QStringLiteral("SELECT COUNT(*) FROM qs_phone_ballots"));
        const int tokens = scalar(db, QStringLiteral("SELECT COUNT(DISTINCT token) FROM qs_phone_ballots"));
        // Exact means the crowd, the desk, the per-option totals, the stored rows and the distinct
        // tokens all equal the number of phones.
        f.exact = r.accepted == phones && desk.voterCount() == phones && expectedTotal == phones && sameCounts && rows == phones
            && tokens == phones;
        if (!f.exact)
            f.problem = PhoneCrowd::summary(r)
                + QStringLiteral(" desk %1 rows %2 tokens %3 %4")
                      .arg(desk.voterCount())
                      .arg(rows)
                      .arg(tokens)
                      .arg(r.firstProblem);
        std::printf("run %d: %d phones in %lld ms, accepted %d, counted %d, stored %d, %s; "
                    "main-thread stall max %.2f ms, p99 %.2f ms (%zu ticks, %d recounts, %d writes, longest %.2f ms)\n",
                    run, phones, static_cast<long long>(r.elapsedMs), r.accepted, desk.voterCount(), rows,
                    f.exact ? "each exactly once" : "NOT EXACT", f.maxStallMs, f.p99StallMs, lateness.size(), recounts,
                    desk.writes(), desk.longestWriteUs() / 1000.0);
        std::fflush(stdout);
    }
    // The last handle is dropped so that the connection can be closed while nothing uses it.
    db = QSqlDatabase();
    ContestDatabase::close(connection);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Takes the value after `name`, or the fallback when the flag is absent or last; a value that
    // is not a number becomes 0.
    auto option = [&](const QString &name, int fallback) {
        const qsizetype i = args.indexOf(name);
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
    };
    const int phones = option(QStringLiteral("--phones"), 2000);
    const int runs = option(QStringLiteral("--runs"), 3);
    const int parallel = option(QStringLiteral("--parallel"), 16);
    bool allExact = true;
    std::vector<qint64> elapsed;
    std::vector<double> stalls;
    for (int run = 1; run <= runs; ++run) {
        const RunFigures f = runOnce(phones, parallel, run);
        if (!f.problem.isEmpty())
            std::fprintf(stderr, "run %d: %s\n", run, qPrintable(f.problem));
        allExact = allExact && f.exact;
        elapsed.push_back(f.elapsedMs);
        stalls.push_back(f.maxStallMs);
    }
    std::sort(elapsed.begin(), elapsed.end());
    std::sort(stalls.begin(), stalls.end());
    // Median is the middle of the sorted runs: with 3 runs, index 1.
    std::printf("%d phones, %d runs: median %lld ms for all phones, worst %lld ms; longest main-thread stall median "
                "%.2f ms, worst %.2f ms; %s\n",
                phones, runs, static_cast<long long>(elapsed[elapsed.size() / 2]), static_cast<long long>(elapsed.back()),
                stalls[stalls.size() / 2], stalls.back(), allExact ? "every ballot counted exactly once" : "COUNTING NOT EXACT");
    // The exit status is 0 only when every run counted exactly.
    return allExact ? 0 : 1;
}
