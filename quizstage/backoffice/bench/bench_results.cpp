// The results statistics of a large contest: building mode 0 ("选手成绩明细")
// for 200 contestants and 30 rounds, and writing it as a workbook.
#include "backoffice/results.h"
#include "core/contestdb.h"
#include "core/programfolder.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <benchmark/benchmark.h>

namespace {

constexpr int kGroups = 200;
constexpr int kRounds = 30;

// Inserts, in one transaction, kRounds sttx rows and, for each group, kRounds + 1 XS_BSXM rows
// (one per round plus a "最后得分" row holding their sum) and one groupname row. It returns false at
// the first failed insert, leaving the transaction uncommitted.
bool fill(QSqlDatabase db)
{
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (?, ?, 0)"));
    for (int r = 1; r <= kRounds; ++r) {
        q.addBindValue(r);
        q.addBindValue(QStringLiteral("第%1环节").arg(r));
        if (!q.exec())
            return false;
    }
    // q is re-prepared for groupname only after all sttx rows exist; the same object then binds
    // one groupname row per group.
    q.prepare(QStringLiteral("INSERT INTO groupname (groupno, groupname, FenShu) VALUES (?, ?, ?)"));
    QSqlQuery row(db);
    row.prepare(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS, JJF, lb) VALUES (?, ?, ?, ?, ?, 0, 0)"));
    for (int g = 1; g <= kGroups; ++g) {
        const QString name = QStringLiteral("第%1代表队").arg(g);
        double total = 0;
        for (int r = 1; r <= kRounds; ++r) {
            // Scores stay in 0..19 and vary by group and round. For example, g = 1 and r = 1 give
            // (7 + 3) % 20 = 10, and g = 2 and r = 1 give 17.
            const double score = (g * 7 + r * 3) % 20;
            total += score;
            row.addBindValue(g);
            row.addBindValue(name);
            row.addBindValue(r);
            row.addBindValue(QStringLiteral("第%1环节").arg(r));
            row.addBindValue(score);
            if (!row.exec())
                return false;
        }
        row.addBindValue(g);
        row.addBindValue(name);
        // The total row uses bh2 = kRounds + 1 (31), just after the last round.
        row.addBindValue(kRounds + 1);
        row.addBindValue(QStringLiteral("最后得分"));
        row.addBindValue(total);
        if (!row.exec())
            return false;
        q.addBindValue(g);
        q.addBindValue(name);
        q.addBindValue(total);
        if (!q.exec())
            return false;
    }
    return db.commit();
}

// Times building the RoundScores table for kGroups groups and kRounds rounds and writing it as one
// workbook; both steps run inside each timed iteration. The contest is filled once, before the
// loop.
void BM_ResultsRoundScoresBuildAndExport(benchmark::State &state)
{
    QTemporaryDir dir;
    const qs::ProgramFolder folder(dir.path());
    QString error;
    QSqlDatabase db = qs::ContestDatabase::create(folder.databaseFile(), QStringLiteral("bench"), &error);
    if (!fill(db)) {
        state.SkipWithError("cannot fill the contest");
        return;
    }
    qs::DiskSheetFiles files;
    const QString path = dir.filePath(QStringLiteral("成绩.xlsx"));
    for (auto _ : state) {
        const qs::SheetTable table = qs::resultsTable(db, qs::ResultsMode::RoundScores, QString(), 2, &error);
        // The check expects one row per group plus one more; any other count marks the run as
        // failed.
        if (table.rowCount() != kGroups + 1)
            state.SkipWithError("wrong table");
        if (!files.write(path, qs::resultsSheet(table, QStringLiteral("选手成绩明细"))).ok())
            state.SkipWithError("cannot write");
    }
    // The handle is released before close so the named connection is not still in use.
    db = QSqlDatabase();
    qs::ContestDatabase::close(QStringLiteral("bench"));
}
BENCHMARK(BM_ResultsRoundScoresBuildAndExport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
