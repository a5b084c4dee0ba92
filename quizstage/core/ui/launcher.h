#pragma once
// The screen launcher. Screens register how they open:
//   - by screen code: a function module whose FName starts with that code
//     (2 sub-menu, 5 judge introduction, 7 contestant introduction, 10 judges'
//     scoring, 11 timer, 12 judges' score display, 13 score display,
//     23 voting, 24 audience voting, 25 vote results, 26 vote details);
//   - by command name: the main menu's built-in functions ("环节", "抢答器",
//     "排名", "分数", "颁奖", "计时", "抽签", "后台");
//   - by page kind: the auxiliary pages ("Flash", "视频", "PPT", "图文").
// An entry nothing has registered does nothing. Each entry is registered
// once: a second registration of the same code, command or page kind is
// refused with a warning and the first one stays.
#include "core/contestvalues.h"

#include <QHash>
#include <QString>
#include <functional>
#include <map>

namespace qs {

class StageContext;

// The launcher's arguments: "data" (a contestant or item identifier),
// "mode" (e.g. "1") and "key" (the function module's name). For page kinds,
// `key` is the page's name and `data` its file.
struct LaunchArgs
{
    QString data;
    QString mode;
    QString key;
};

// Creates the screen, runs its entry operation (which shows it modally) and
// releases it when that returns.
using ScreenOpener = std::function<void(StageContext &, const LaunchArgs &)>;

class ScreenLauncher
{
public:
    explicit ScreenLauncher(StageContext &context);

    // Each returns false (and warns) when the entry is registered already;
    // the first registration stays.
    bool registerCode(ScreenCode code, ScreenOpener opener);
    bool registerCommand(const QString &name, ScreenOpener opener);
    bool registerCommand(MenuFunction function, ScreenOpener opener);
    bool registerPage(const QString &kind, ScreenOpener opener);
    bool registerPage(PageKind kind, ScreenOpener opener);

    bool hasCode(ScreenCode code) const { return m_byCode.count(screenCodeValue(code)) != 0; }
    bool hasCommand(const QString &name) const { return m_byCommand.contains(name); }
    bool hasPage(const QString &kind) const { return m_byPage.contains(kind); }

    // OpenFunction(data, mode, key): loads the function module `key` into
    // CurrentFunction, takes its screen code and opens the screen registered
    // for it. For the timer (ScreenCode::Timer) CurrentFunction is then read
    // from `data` and TimerStart set ("00:00" counting up, else its answer
    // time).
    // Returns the screen code, or -1 when the module's FName has no numeric
    // code; nothing opens for an unregistered code.
    int OpenFunction(const QString &data, const QString &mode, const QString &key);
    // Opens a built-in function; false when none is registered.
    bool openCommand(const QString &name, const LaunchArgs &args = {});
    bool openCommand(MenuFunction function, const LaunchArgs &args = {});
    bool openPage(const QString &kind, const LaunchArgs &args);

private:
    StageContext &m_context;
    std::map<int, ScreenOpener> m_byCode;
    QHash<QString, ScreenOpener> m_byCommand;
    QHash<QString, ScreenOpener> m_byPage;
};

} // namespace qs
