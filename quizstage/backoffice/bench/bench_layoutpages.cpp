// The sixteen screen layout tabs of the demo contest: all loaded ("取消"),
// and all saved ("保存") unchanged, on a real settings file and database;
// and one schematic preview picture drawn from a tab's values.
#include "backoffice/layoutpages.h"
#include "core/contestdb.h"
#include "core/democontest.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/shippedrows.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Contest
{
    QTemporaryDir dir;
    qs::ProgramFolder folder {dir.path()};
    QSqlDatabase db;
    bool ok = false;
    Contest()
    {
        QString error;
        db = qs::ContestDatabase::create(folder.databaseFile(), QStringLiteral("bench"), &error);
        ok = db.isValid() && qs::installShippedRows(db, &error) && qs::installDemoContest(db, &error)
            && qs::Settings(folder).write(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"), QStringLiteral("1"));
    }
    ~Contest()
    {
        db = QSqlDatabase();
        qs::ContestDatabase::close(QStringLiteral("bench"));
    }
};

void BM_LoadAllLayoutTabs(benchmark::State &state)
{
    Contest c;
    if (!c.ok) {
        state.SkipWithError("cannot make the contest");
        return;
    }
    for (auto _ : state) {
        const qs::Settings settings(c.folder); // a fresh read, as the window's page switch
        for (const qs::LayoutTab &tab : qs::layoutTabs()) {
            qs::LayoutValues values;
            benchmark::DoNotOptimize(qs::loadLayoutTab(settings, c.db, tab, &values));
        }
    }
}
BENCHMARK(BM_LoadAllLayoutTabs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveAllLayoutTabs(benchmark::State &state)
{
    Contest c;
    if (!c.ok) {
        state.SkipWithError("cannot make the contest");
        return;
    }
    const qs::Settings settings(c.folder);
    QList<qs::LayoutValues> loaded;
    for (const qs::LayoutTab &tab : qs::layoutTabs()) {
        qs::LayoutValues values;
        qs::loadLayoutTab(settings, c.db, tab, &values);
        loaded << values;
    }
    for (auto _ : state) {
        for (int i = 0; i < loaded.size(); ++i)
            if (!qs::saveLayoutTab(settings, c.db, qs::layoutTabs().at(i), loaded.at(i)).ok)
                state.SkipWithError("a tab did not save");
    }
}
BENCHMARK(BM_SaveAllLayoutTabs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
