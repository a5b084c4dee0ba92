// One durable score change, measured in process: the round row, the
// final-score row, groupname.FenShu and the journal entry in one committed
// transaction (WAL, synchronous=FULL, as the stage opens the file), beside
// the disk's own fsync measured in the same run on the same folder.
//
//   qs_score_durability [CHANGES] [--dir DIR]
//
// Prints the median and 99th percentile of each and the ratio of the p99s.
#include "core/contestdb.h"
#include "core/programfolder.h"
#include "scoring/scorebook.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace qs;

namespace {

struct Figures
{
    double medianUs = 0;
    double p99Us = 0;
};

Figures figuresOf(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    const auto at = [&us](double q) { return us[std::min(us.size() - 1, size_t(q * double(us.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99)};
}

// Appends a 4 KiB block and fsyncs it, `count` times: what the disk costs
// for one durable write.
std::vector<double> fsyncTimes(const QString &dir, int count)
{
    std::vector<double> out;
    const QByteArray path = QFile::encodeName(QDir(dir).filePath(QStringLiteral("fsync-probe")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return out;
    char block[4096] = {};
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        block[0] = char(i);
        clock.start();
        if (::write(fd, block, sizeof block) != qint64(sizeof block) || ::fsync(fd) != 0)
            break;
        out.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    ::close(fd);
    ::unlink(path.constData());
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int changes = 1000;
    QString dir;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dir") && i + 1 < args.size())
            dir = args[++i];
        else
            changes = qMax(10, args[i].toInt());
    }
    // A real disk, not a memory file system.
    QTemporaryDir scratch(QDir::current().filePath(QStringLiteral("durability-XXXXXX")));
    if (dir.isEmpty())
        dir = scratch.path();
    const QString file = ProgramFolder(dir).databaseFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile::remove(file);

    QString error;
    QSqlDatabase db = ContestDatabase::create(file, QStringLiteral("bench"), &error);
    if (!db.isValid()) {
        std::fprintf(stderr, "cannot create %s: %s\n", qPrintable(file), qPrintable(error));
        return 1;
    }
    {
        QSqlQuery q(db);
        for (int g = 1; g <= 8; ++g)
            q.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, jbscore, FenShu) VALUES (%1, %1, 'G%1', 0, 0)")
                       .arg(g));
        for (int r = 1; r <= 6; ++r)
            q.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb, jfb) VALUES (%1, 'R%1', 0, 1)").arg(r));
    }
    std::vector<double> changeUs;
    std::vector<double> syncUs;
    {
        ScoreBook book(db, ScoreSettings::fromAdminRow(db).value_or(ScoreSettings()));
        // Interleaved in rounds of 50 so both see the same disk weather.
        QElapsedTimer clock;
        for (int done = 0; done < changes;) {
            const int batch = std::min(50, changes - done);
            for (int i = 0; i < batch; ++i) {
                const int n = done + i;
                clock.start();
                if (!book.ChangeRound(ScoreField::Score, 1 + n % 8, QStringLiteral("R%1").arg(1 + n % 6), 0,
                                      (n % 2 ? 1 : -1) * 5.0, QStringLiteral("bench"))) {
                    std::fprintf(stderr, "change failed: %s\n", qPrintable(book.lastError()));
                    return 1;
                }
                changeUs.push_back(double(clock.nsecsElapsed()) / 1000.0);
            }
            const std::vector<double> s = fsyncTimes(dir, batch);
            syncUs.insert(syncUs.end(), s.begin(), s.end());
            done += batch;
        }
    }
    db = QSqlDatabase();
    ContestDatabase::close(QStringLiteral("bench"));

    const Figures change = figuresOf(changeUs);
    const Figures sync = figuresOf(syncUs);
    std::printf("folder %s\n", qPrintable(dir));
    std::printf("durable score change (%zu): median %.0f us, p99 %.0f us\n", changeUs.size(), change.medianUs, change.p99Us);
    std::printf("fsync of 4 KiB       (%zu): median %.0f us, p99 %.0f us\n", syncUs.size(), sync.medianUs, sync.p99Us);
    std::printf("p99 ratio change / fsync: %.2f (goal: at most 2)\n", change.p99Us / sync.p99Us);
    return 0;
}
