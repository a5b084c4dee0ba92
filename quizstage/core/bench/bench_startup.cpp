// Start-up cost of the program: opening the demo contest's database and
// creating the data module with a full settings file (every catalogue key, in
// GBK, as a back office that saved every page leaves it).
#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/democontest.h"
#include "core/dialogs.h"
#include "core/inifile.h"
#include "core/settingsdefaults.h"
#include "core/shippedrows.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// The demo contest and its settings, made once.
class DemoFolder
{
public:
    DemoFolder()
    {
        const qs::ProgramFolder folder(m_dir.path());
        QString error;
        {
            QSqlDatabase db = qs::ContestDatabase::create(folder.databaseFile(), QStringLiteral("bench-make"), &error);
            m_ok = db.isValid() && qs::installShippedRows(db, &error) && qs::installDemoContest(db, &error);
        }
        qs::ContestDatabase::close(QStringLiteral("bench-make"));
        qs::IniFile ini;
        for (const qs::SettingDefault &d : qs::settingDefaults())
            ini.setValue(QString::fromUtf8(d.section), QString::fromUtf8(d.key), QString::fromUtf8(d.value));
        ini.setValue(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT"), QStringLiteral("2026年安全生产知识竞赛"));
        QDir().mkpath(QFileInfo(folder.settingsFile()).absolutePath());
        m_ok = m_ok && ini.save(folder.settingsFile());
        if (!m_ok)
            std::fprintf(stderr, "cannot prepare the demo folder: %s\n", qPrintable(error));
    }
    bool ok() const { return m_ok; }
    qs::ProgramFolder folder() const { return qs::ProgramFolder(m_dir.path()); }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

DemoFolder &demo()
{
    static DemoFolder folder;
    return folder;
}

// Open (with the schema check and migration pass) and close the database.
void BM_OpenContestDatabase(benchmark::State &state)
{
    if (!demo().ok()) {
        state.SkipWithError("no demo folder");
        return;
    }
    const QString file = demo().folder().databaseFile();
    for (auto _ : state) {
        QString error;
        {
            QSqlDatabase db = qs::ContestDatabase::open(file, QStringLiteral("bench"), &error);
            if (!db.isValid()) {
                state.SkipWithError(qPrintable(error));
                break;
            }
            benchmark::DoNotOptimize(db.isOpen());
        }
        qs::ContestDatabase::close(QStringLiteral("bench"));
    }
}
BENCHMARK(BM_OpenContestDatabase)->Unit(benchmark::kMillisecond);

// Everything the data module does at start: database, admin row, menu-button
// style and buzzer settings.
void BM_DataModuleCreate(benchmark::State &state)
{
    if (!demo().ok()) {
        state.SkipWithError("no demo folder");
        return;
    }
    for (auto _ : state) {
        qs::RecordingDialogs dialogs;
        qs::TDM dm(demo().folder(), dialogs, QStringLiteral("bench-dm"));
        if (!dm.DataModuleCreate() || !dialogs.messages.empty()) {
            state.SkipWithError("DataModuleCreate failed");
            break;
        }
        benchmark::DoNotOptimize(dm.ShengYin.QDQ_XH.size());
    }
}
BENCHMARK(BM_DataModuleCreate)->Unit(benchmark::kMillisecond);

// The settings part alone (the file is read afresh each time).
void BM_ReadSettings(benchmark::State &state)
{
    qs::RecordingDialogs dialogs;
    qs::TDM dm(demo().folder(), dialogs, QStringLiteral("bench-settings"));
    for (auto _ : state) {
        dm.ReadMenuButtonStyle();
        benchmark::DoNotOptimize(dm.ReadFunctionSettings());
    }
}
BENCHMARK(BM_ReadSettings)->Unit(benchmark::kMicrosecond);

} // namespace
