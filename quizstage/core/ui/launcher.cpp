/*
 * Keeps three tables of screen openers, keyed by numeric screen code, by command name and by page
 * kind; the register calls fill them and the open calls read them. OpenFunction also writes the
 * module it looks up into the shared TDM's CurrentFunction before the opener runs, so the opened
 * screen reads it from the context.
 */
#include "launcher.h"

#include "core/layoutstore.h"
#include "stagecontext.h"

namespace qs {

ScreenLauncher::ScreenLauncher(StageContext &context)
    : m_context(context)
{
}

namespace {
// Shared refusal path of the register calls: it logs which entry was repeated and returns false
// for them to pass back.
bool refuseTwice(const char *what, const QString &entry)
{
    qWarning("screen launcher: %s %s is registered already; the second registration is refused", what, qUtf8Printable(entry));
    return false;
}

// The timer's start: CurrentFunction from the round or module named by
// `data`, TimerStart "00:00" when counting up, else its answer time.
void prepareTimer(TDM &dm, const QString &data)
{
    ReadGNMK(dm.db(), data, dm.ShengYin.JS_JM_JSFS, dm.CurrentFunction);
    // Only TimingDirection::Up starts from "00:00"; any other direction starts from the module's
    // AnswerTime.
    dm.TimerStart = timingDirectionOf(dm.CurrentFunction.TimingMode) == TimingDirection::Up ? QStringLiteral("00:00")
                                                                                            : dm.CurrentFunction.AnswerTime;
}
} // namespace

bool ScreenLauncher::registerCode(ScreenCode code, ScreenOpener opener)
{
    const int key = screenCodeValue(code);
    if (m_byCode.count(key) != 0)
        return refuseTwice("screen code", QString::number(key));
    m_byCode.emplace(key, std::move(opener));
    return true;
}

bool ScreenLauncher::registerCommand(const QString &name, ScreenOpener opener)
{
    if (m_byCommand.contains(name))
        return refuseTwice("command", name);
    m_byCommand.insert(name, std::move(opener));
    return true;
}

bool ScreenLauncher::registerCommand(MenuFunction function, ScreenOpener opener)
{
    return registerCommand(menuFunctionName(function), std::move(opener));
}

bool ScreenLauncher::registerPage(const QString &kind, ScreenOpener opener)
{
    if (m_byPage.contains(kind))
        return refuseTwice("page kind", kind);
    m_byPage.insert(kind, std::move(opener));
    return true;
}

bool ScreenLauncher::registerPage(PageKind kind, ScreenOpener opener)
{
    return registerPage(pageKindName(kind), std::move(opener));
}

int ScreenLauncher::OpenFunction(const QString &data, const QString &mode, const QString &key)
{
    TDM &dm = m_context.dm;
    TGNMK module;
    ReadGNMK(dm.db(), key, dm.ShengYin.JS_JM_JSFS, module);
    // CurrentFunction is replaced even when the FName turns out to carry no code and -1 is
    // returned.
    dm.CurrentFunction = module;
    const int code = screenCodeOf(module.FName);
    if (code < 0)
        return -1;
    // This runs before the opener, so the timer screen finds CurrentFunction and TimerStart
    // already set from `data`.
    if (code == screenCodeValue(ScreenCode::Timer))
        prepareTimer(dm, data);
    const auto it = m_byCode.find(code);
    // An opener registered as an empty std::function is skipped like a missing one, and the code
    // is still returned.
    if (it != m_byCode.end() && it->second) {
        // Copy: an opener may register further screens while it runs.
        const ScreenOpener opener = it->second;
        opener(m_context, LaunchArgs {data, mode, key});
    }
    return code;
}

bool ScreenLauncher::openCommand(const QString &name, const LaunchArgs &args)
{
    const ScreenOpener opener = m_byCommand.value(name);
    if (!opener)
        return false;
    LaunchArgs a = args;
    // A command opened without a key gets its own name as the key; for example, openCommand("计时")
    // passes key "计时".
    if (a.key.isEmpty())
        a.key = name;
    opener(m_context, a);
    return true;
}

bool ScreenLauncher::openCommand(MenuFunction function, const LaunchArgs &args)
{
    return openCommand(menuFunctionName(function), args);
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
