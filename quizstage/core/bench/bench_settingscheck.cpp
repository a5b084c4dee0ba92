// Cost of the settings check on a large settings file: N sections of a few
// keys each, one bad value per section (the check reports it).
#include "core/ansi.h"
#include "core/inifile.h"
#include "core/settingscheck.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray settingsText(int sections)
{
    QString text;
    for (int i = 0; i < sections; ++i)
        text += QStringLiteral("[HJ_S%1]\r\nHJ_S%1_LEFT=%1\r\nHJ_S%1_TOP=abc\r\nHJ_S%1_NAME=黑体\r\nHJ_S%1_VIEW=1\r\n").arg(i);
    return qs::toAnsi(text);
}

void SettingsCheck(benchmark::State &state)
{
    const int sections = int(state.range(0));
    const QByteArray bytes = settingsText(sections);
    qs::IniFile ini;
    ini.parse(bytes);
    for (auto _ : state) {
        const QStringList problems = qs::settingsProblems(ini);
        if (problems.size() != sections)
            state.SkipWithError("wrong problem count");
        benchmark::DoNotOptimize(problems);
    }
    state.SetComplexityN(sections);
}
BENCHMARK(SettingsCheck)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
