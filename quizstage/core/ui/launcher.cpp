#include "launcher.h"

#include "core/layoutstore.h"
#include "stagecontext.h"

namespace qs {

ScreenLauncher::ScreenLauncher(StageContext &context)
    : m_context(context)
{
}

void ScreenLauncher::registerCode(int screenCode, ScreenOpener opener)
{
    m_byCode[screenCode] = std::move(opener);
}

void ScreenLauncher::registerCommand(const QString &name, ScreenOpener opener)
{
    m_byCommand.insert(name, std::move(opener));
}

void ScreenLauncher::registerPage(const QString &kind, ScreenOpener opener)
{
    m_byPage.insert(kind, std::move(opener));
}

int ScreenLauncher::OpenFunction(const QString &data, const QString &mode, const QString &key)
{
    TDM &dm = m_context.dm;
    TGNMK module;
    ReadGNMK(dm.db(), key, dm.ShengYin.JS_JM_JSFS, module);
    dm.CurrentFunction = module;
    const int code = screenCodeOf(module.FName);
    if (code < 0)
        return -1;
    if (code == 11) {
        ReadGNMK(dm.db(), data, dm.ShengYin.JS_JM_JSFS, dm.CurrentFunction);
        dm.TimerStart = dm.CurrentFunction.TimingMode == QStringLiteral("正计时") ? QStringLiteral("00:00")
                                                                                   : dm.CurrentFunction.AnswerTime;
    }
    const auto it = m_byCode.find(code);
    if (it != m_byCode.end() && it->second) {
        // Copy: an opener may register further screens while it runs.
        const ScreenOpener opener = it->second;
        opener(m_context, LaunchArgs{data, mode, key});
    }
    return code;
}

bool ScreenLauncher::openCommand(const QString &name, const LaunchArgs &args)
{
    const ScreenOpener opener = m_byCommand.value(name);
    if (!opener)
        return false;
    LaunchArgs a = args;
    if (a.key.isEmpty())
        a.key = name;
    opener(m_context, a);
    return true;
}

bool ScreenLauncher::openPage(const QString &kind, const LaunchArgs &args)
{
    const ScreenOpener opener = m_byPage.value(kind);
    if (!opener)
        return false;
    opener(m_context, args);
    return true;
}

} // namespace qs
