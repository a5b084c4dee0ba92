#include "mainmenu.h"

#include "core/ui/stagecontext.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
const QString kNeedRound = QStringLiteral("请添加环节后再进行此操作!");
const QString kNoTeams = QStringLiteral("目前没有参赛队伍");
const QString kPromptTitle = QStringLiteral("提示");

QStringList names(QSqlDatabase db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db);
    if (q.exec(sql))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

QString upperSuffix(const QString &file)
{
    const QString s = QFileInfo(file).suffix();
    return s.isEmpty() ? QString() : QLatin1Char('.') + s.toUpper();
}
} // namespace

QStringList mainMenuNames(QSqlDatabase db)
{
    QStringList out = names(db, QStringLiteral("SELECT mc FROM JMGL WHERE lx = '菜单' AND ynuse <> 0 ORDER BY bh, rowid"));
    out << QStringLiteral("后台") << QStringLiteral("退出");
    return out;
}

QStringList auxiliaryPageNames(QSqlDatabase db)
{
    return names(db, QStringLiteral("SELECT mc FROM JMGL WHERE FZ_CD = '辅助菜单' AND ynuse <> 0 ORDER BY bh, rowid"));
}

MainMenuCommands::MainMenuCommands(StageContext &context)
    : m_context(context)
{
}

bool MainMenuCommands::tableHasRows(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(m_context.db());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next();
}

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

    if (name == QStringLiteral("选手") || name == QStringLiteral("评委")) {
        openFunction(QString(), QString(), name);
    } else if (name == QStringLiteral("环节")) {
        dm.CurrentRound.ScreenMode = QStringLiteral("NOT");
        openCommand(name);
    } else if (name == QStringLiteral("评分") || name == QStringLiteral("表决")) {
        const bool scoring = name == QStringLiteral("评分");
        const int category = scoring ? 6 : 7;
        if (!tableHasRows(QStringLiteral("SELECT 1 FROM sttx WHERE lb = ?"), {category})) {
            dialogs.information(kNeedRound, kPromptTitle);
            return;
        }
        dm.CurrentRound.Category = QString::number(category);
        openFunction(QString(), QString(), scoring ? QStringLiteral("演唱比赛") : QStringLiteral("观众投票"));
    } else if (name == QStringLiteral("抢答器")) {
        dm.CurrentRound.ScreenMode = QStringLiteral("抢答器");
        openCommand(name);
    } else if (name == QStringLiteral("排名") || name == QStringLiteral("分数")) {
        if (!tableHasRows(QStringLiteral("SELECT 1 FROM groupname"))) {
            dialogs.information(kNoTeams, kPromptTitle);
            return;
        }
        openCommand(name);
    } else if (name == QStringLiteral("环节分")) {
        if (!tableHasRows(QStringLiteral("SELECT 1 FROM XS_BSXM"))) {
            dialogs.information(kNoTeams, kPromptTitle);
            return;
        }
        openFunction(QString(), QStringLiteral("1"), QStringLiteral("成绩"));
    } else if (name == QStringLiteral("颁奖") || name == QStringLiteral("计时") || name == QStringLiteral("抽签")) {
        openCommand(name);
    }

    if (auxiliaryPageNames(m_context.db()).contains(name))
        openAuxiliaryPage(name);

    if (name == QStringLiteral("后台") && m_context.launcher.hasCommand(name)) {
        m_context.launcher.openCommand(name);
        // Settings changed in the back office apply from now on.
        dm.ReadMenuButtonStyle();
        dm.ReadFunctionSettings();
    }
}

void MainMenuCommands::openAuxiliaryPage(const QString &name)
{
    QSqlQuery q(m_context.db());
    q.prepare(QStringLiteral("SELECT lx, show_file FROM gz_read WHERE show_title = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return;
    const QString kind = q.value(0).toString().trimmed();
    const QString stored = q.value(1).toString().trimmed();
    const QString file = stored.isEmpty() ? QString() : m_context.folder().resolve(stored);
    const QString suffix = upperSuffix(stored);
    const LaunchArgs args{file, QString(), name};

    if (kind == QStringLiteral("Flash")) {
        if (suffix != QStringLiteral(".SWF") || !m_context.launcher.hasPage(kind))
            return;
    } else if (kind == QStringLiteral("视频")) {
        if ((suffix != QStringLiteral(".WMV") && suffix != QStringLiteral(".MPG")) || !m_context.launcher.hasPage(kind))
            return;
    } else if (kind == QStringLiteral("PPT")) {
        // A presentation keeps the title's media running.
        m_context.launcher.openPage(kind, args);
        return;
    } else if (kind == QStringLiteral("图文")) {
        if (!m_context.launcher.hasPage(kind))
            return;
        m_context.dm.RulesShown = 1;
        m_context.dm.TitleMode = name.trimmed();
    } else {
        return;
    }
    if (beforeScreen)
        beforeScreen();
    m_context.launcher.openPage(kind, args);
    if (afterScreen)
        afterScreen();
}

} // namespace qs
