// The back office's wipes on a large contest: "成绩复位" and the round list's
// "复位" with 200 contestants and 20 rounds (each with its database copy),
// and importing a 5,000-member audience sheet.
#include "backoffice/people.h"
#include "backoffice/rounds.h"
#include "core/contestdb.h"
#include "core/programfolder.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 200 contestants × 20 rounds gives 4,000 score rows per fill.
constexpr int kContestants = 200;
constexpr int kRounds = 20;

// A contest whose score sheet is full: a row per contestant and round.
void fillSheet(QSqlDatabase db)
{
    // Clearing first makes every refill hold exactly 4,000 rows. Doing the inserts in one
    // transaction keeps the refill short.
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM XS_BSXM"));
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS) VALUES (?, ?, ?, ?, ?)"));
    // The statement is prepared once and bound per row. bh1 and name follow the contestant numbers
    // of groupname, bh2 and bsxm the rounds of sttx, and every row scores 10.
    for (int g = 1; g <= kContestants; ++g)
        for (int r = 1; r <= kRounds; ++r) {
            q.addBindValue(g);
            q.addBindValue(QStringLiteral("第%1队").arg(g));
            q.addBindValue(r);
            q.addBindValue(QStringLiteral("环节%1").arg(r));
            q.addBindValue(10);
            q.exec();
        }
    db.commit();
}

// The contest has 20 rounds in sttx and 200 contestants in groupname, and nothing else is
// installed.
struct Contest
{
    QTemporaryDir dir;
    QSqlDatabase db;
    Contest()
    {
        const qs::ProgramFolder folder(dir.path());
        QString error;
        db = qs::ContestDatabase::create(folder.databaseFile(), QStringLiteral("bench"), &error);
        db.transaction();
        QSqlQuery q(db);
        for (int r = 1; r <= kRounds; ++r) {
            q.prepare(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (?, ?, 0)"));
            q.addBindValue(r);
            q.addBindValue(QStringLiteral("环节%1").arg(r));
            q.exec();
        }
        for (int g = 1; g <= kContestants; ++g) {
            q.prepare(QStringLiteral("INSERT INTO groupname (groupno, groupname, jbscore, FenShu) VALUES (?, ?, 100, 300)"));
            q.addBindValue(g);
            q.addBindValue(QStringLiteral("第%1队").arg(g));
            q.exec();
        }
        db.commit();
    }
    ~Contest()
    {
        // The handle is released before the named connection is closed.
        db = QSqlDatabase();
        qs::ContestDatabase::close(QStringLiteral("bench"));
    }
};

void BM_ScoreReset(benchmark::State &state)
{
    Contest c;
    const qs::PeopleStore store(c.db);
    for (auto _ : state) {
        // The refill is left out of the timing, so only the reset is measured and every iteration
        // starts from a full sheet.
        state.PauseTiming();
        fillSheet(c.db);
        state.ResumeTiming();
        if (!store.resetScores(nullptr))
            state.SkipWithError("reset failed");
    }
}
BENCHMARK(BM_ScoreReset)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoundReset(benchmark::State &state)
{
    Contest c;
    const qs::RoundStore store(c.db);
    for (auto _ : state) {
        state.PauseTiming();
        fillSheet(c.db);
        state.ResumeTiming();
        // The round list's reset runs on the same full sheet.
        if (!store.reset(nullptr))
            state.SkipWithError("reset failed");
    }
}
BENCHMARK(BM_RoundReset)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AudienceImport(benchmark::State &state)
{
    // The member count comes from Arg(5000) below.
    const int members = int(state.range(0));
    qs::SheetTable sheet;
    // A header row, then one row per member: the number i, a name, the code i % 10 (0 to 9) and
    // the hardware id 1000 + i.
    sheet.appendTexts({"编号", "姓名", "内容编码", "硬件ID"});
    for (int i = 1; i <= members; ++i)
        sheet.appendRow({qs::SheetCell::fromNumber(i), qs::SheetCell::fromText(QStringLiteral("观众%1").arg(i)),
                         qs::SheetCell::fromNumber(i % 10), qs::SheetCell::fromNumber(1000 + i)});
    Contest c;
    const qs::PeopleStore store(c.db);
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying gz outside the timing lets every iteration import all members; any shortfall is
        // reported as an error.
        QSqlQuery(c.db).exec(QStringLiteral("DELETE FROM gz"));
        state.ResumeTiming();
        if (store.importAudience(sheet).imported != members)
            state.SkipWithError("import incomplete");
    }
    // Counting iterations × members makes the reported rate per imported member.
    state.SetItemsProcessed(state.iterations() * members);
}
BENCHMARK(BM_AudienceImport)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
