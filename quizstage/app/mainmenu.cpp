/*
 * Reads the menu captions from the JMGL table and turns a clicked caption into an action. CaoZuo
 * first maps the caption to a built-in MenuFunction and runs it. Where that function needs rounds,
 * teams or round scores, it first checks with tableHasRows that they exist. Then, independently of
 * that switch, it opens an auxiliary page of the same name, or, for a caption that is no built-in
 * function, a function module listed in FName; last, for the back office, it rereads settings.
 * Screens opened through openCommand, openFunction or openAuxiliaryPage are wrapped in the
 * optional beforeScreen and afterScreen hooks; the back office and presentations are opened
 * without them.
 */
#include "mainmenu.h"

#include "core/contestvalues.h"
#include "core/ui/stagecontext.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
const QString kNeedRound = QStringLiteral("请添加环节后再进行此操作!");
const QString kNoTeams = QStringLiteral("目前没有参赛队伍");
const QString kPromptTitle = QStringLiteral("提示");

// Collects the first column of every row in query order; a query that fails to run gives an empty
// list, not an error.
QStringList names(QSqlDatabase db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db);
    if (q.exec(sql))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

// Example: "clip.wmv" gives ".WMV"; a name with no suffix gives an empty string, which matches
// none of the suffixes openAuxiliaryPage accepts.
QString upperSuffix(const QString &file)
{
    const QString s = QFileInfo(file).suffix();
    return s.isEmpty() ? QString() : QLatin1Char('.') + s.toUpper();
}
} // namespace

QStringList mainMenuNames(QSqlDatabase db)
{
    // The two fixed entries always follow the database rows, so back office and quit stay on the
    // menu even when the query returns nothing.
    QStringList out = names(db, QStringLiteral("SELECT mc FROM JMGL WHERE lx = '菜单' AND ynuse <> 0 ORDER BY bh, rowid"));
    out << menuFunctionName(MenuFunction::BackOffice) << menuFunctionName(MenuFunction::Quit);
    return out;
}

QStringList auxiliaryPageNames(QSqlDatabase db)
{
    return names(db, QStringLiteral("SELECT mc FROM JMGL WHERE FZ_CD = '辅助菜单' AND ynuse <> 0 ORDER BY bh, rowid"));
}

bool showUnderWay(QSqlDatabase db)
{
    QSqlQuery q(db);
    // One row with one boolean: true when any team's FenShu differs from its jbscore (NULL counted
    // as 0) or any question has a nonzero haveselect. A failed query reads as no show under way.
    return q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM groupname WHERE COALESCE(FenShu, 0) <> COALESCE(jbscore, 0)) "
                                 "OR EXISTS (SELECT 1 FROM question WHERE COALESCE(haveselect, 0) <> 0)"))
        && q.next() && q.value(0).toBool();
}

MainMenuCommands::MainMenuCommands(StageContext &context)
    : m_context(context)
{
}

// Values are bound in order to the ? placeholders. True means the query ran and returned at least
// one row, so a failing query counts the same as an empty table.
bool MainMenuCommands::tableHasRows(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(m_context.db());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next();
}

// Returns false without running either hook when the launcher has no command of that name.
bool MainMenuCommands::openCommand(const QString &name)
{
    if (!m_context.launcher.hasCommand(name))
        return false;
    if (beforeScreen)
        beforeScreen();
    m_context.launcher.openCommand(name);
    if (afterScreen)
        afterScreen();
    return true;
}

void MainMenuCommands::openFunction(const QString &data, const QString &mode, const QString &key)
{
    if (beforeScreen)
        beforeScreen();
    m_context.launcher.OpenFunction(data, mode, key);
    if (afterScreen)
        afterScreen();
}

void MainMenuCommands::CaoZuo(const QString &name)
{
    TDM &dm = m_context.dm;
    Dialogs &dialogs = m_context.dialogs();
    // Empty for a caption that is no built-in function; such captions skip the switch and can only
    // be an auxiliary page or a function module.
    const std::optional<MenuFunction> function = menuFunctionOf(name);

    if (function) {
        const QString command = menuFunctionName(*function);
        switch (*function) {
        case MenuFunction::Contestants:
        case MenuFunction::Judges:
            openFunction(QString(), QString(), command);
            break;
        case MenuFunction::Rounds:
            // Set on the shared data module before openCommand, so the value is already in place
            // when the screen opens.
            dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Normal);
            openCommand(command);
            break;
        case MenuFunction::JudgesScoring:
        case MenuFunction::Vote: {
            const bool scoring = *function == MenuFunction::JudgesScoring;
            const RoundCategory category = scoring ? RoundCategory::Scoring : RoundCategory::Vote;
            // Rounds of a category are sttx rows whose lb equals the category's integer value.
            // Without one, the prompt is shown and CaoZuo returns before the auxiliary-page
            // lookup.
            if (!tableHasRows(QStringLiteral("SELECT 1 FROM sttx WHERE lb = ?"), {int(category)})) {
                dialogs.information(kNeedRound, kPromptTitle);
                return;
            }
            dm.CurrentRound.Category = roundCategoryText(category);
            openFunction(QString(), QString(), scoring ? functionkey::judgesScoring() : functionkey::voting());
            break;
        }
        case MenuFunction::BuzzerConsole:
            dm.CurrentRound.ScreenMode = screenModeText(ScreenMode::Console);
            openCommand(command);
            break;
        case MenuFunction::Ranking:
        case MenuFunction::Scoreboard:
            if (!tableHasRows(QStringLiteral("SELECT 1 FROM groupname"))) {
                dialogs.information(kNoTeams, kPromptTitle);
                return;
            }
            openCommand(command);
            break;
        case MenuFunction::RoundScores:
            // The round-score check reads XS_BSXM but shows the same no-teams prompt.
            if (!tableHasRows(QStringLiteral("SELECT 1 FROM XS_BSXM"))) {
                dialogs.information(kNoTeams, kPromptTitle);
                return;
            }
            openFunction(QString(), QStringLiteral("1"), functionkey::roundScores());
            break;
        case MenuFunction::Awards:
        case MenuFunction::Countdown:
        case MenuFunction::Draw:
            openCommand(command);
            break;
        // Nothing to open in the switch: the back office is handled after it, and quit is left to
        // the caller.
        case MenuFunction::BackOffice:
        case MenuFunction::Quit:
            break;
        }
    }

    // Runs for built-in captions as well, so a built-in caption that is also an auxiliary page
    // name opens both.
    if (auxiliaryPageNames(m_context.db()).contains(name))
        openAuxiliaryPage(name);
    else if (!function && tableHasRows(QStringLiteral("SELECT 1 FROM FName WHERE GNMK = ?"), {name}))
        // A function module of its own on the main menu (a sub-menu, ...).
        openFunction(QString(), QString(), name);

    // Opened without the hooks. The style and function settings are reread once openCommand
    // returns, so whatever the back office changed is read back.
    if (function == MenuFunction::BackOffice && m_context.launcher.hasCommand(menuFunctionName(*function))) {
        m_context.launcher.openCommand(menuFunctionName(*function));
        // Settings changed in the back office apply from now on.
        dm.ReadMenuButtonStyle();
        dm.ReadFunctionSettings();
    }
}

void MainMenuCommands::openAuxiliaryPage(const QString &name)
{
    // The page is looked up by its title, which is the menu caption itself.
    QSqlQuery q(m_context.db());
    q.prepare(QStringLiteral("SELECT lx, show_file FROM gz_read WHERE show_title = ?"));
    q.addBindValue(name);
    // No row for that title: nothing opens and no hook runs.
    if (!q.exec() || !q.next())
        return;
    const QString kind = q.value(0).toString().trimmed();
    const QString stored = q.value(1).toString().trimmed();
    // The suffix check uses the stored name; only the file handed to the launcher is the resolved
    // path.
    const QString file = stored.isEmpty() ? QString() : m_context.folder().resolve(stored);
    const QString suffix = upperSuffix(stored);
    const LaunchArgs args {file, QString(), name};

    // A kind that maps to no PageKind opens nothing.
    const std::optional<PageKind> page = pageKindOf(kind);
    if (!page)
        return;
    switch (*page) {
    case PageKind::Flash:
        // A Flash page needs a .SWF file and a registered page for the kind; otherwise nothing
        // opens.
        if (suffix != QStringLiteral(".SWF") || !m_context.launcher.hasPage(kind))
            return;
        break;
    case PageKind::Video:
        if ((suffix != QStringLiteral(".WMV") && suffix != QStringLiteral(".MPG")) || !m_context.launcher.hasPage(kind))
            return;
        break;
    case PageKind::Presentation:
        // A presentation keeps the title's media running.
        m_context.launcher.openPage(kind, args);
        return;
    case PageKind::Rules:
        if (!m_context.launcher.hasPage(kind))
            return;
        // The rules state is set before the page opens, and only when a rules page is registered.
        m_context.dm.RulesShown = 1;
        m_context.dm.TitleMode = name.trimmed();
        break;
    }
    if (beforeScreen)
        beforeScreen();
    m_context.launcher.openPage(kind, args);
    if (afterScreen)
        afterScreen();
}

} // namespace qs
