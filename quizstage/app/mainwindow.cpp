/*
 * Wires the main stage window together. The constructor sets the menu commands' hooks to pause the
 * title's media before each screen, then resume it and clear the bulletin afterwards. FormCreate
 * then builds the title, plays a start sound and fills the command bar from mainMenuNames. Menu
 * clicks, command-bar commands and Esc all end in CaiDanClick or quitAsked.
 */
#include "mainwindow.h"

#include "core/contestvalues.h"
#include "core/dialogs.h"
#include "core/ui/commandbar.h"
#include "scoring/displays/scoredisplay.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace qs {

TF_Main_1::TF_Main_1(StageContext &context, ScoreDisplaySender &scoreDisplay, QWidget *parent)
    : StageScreen(context, parent)
    , m_title(stage(), context.folder())
    , m_commands(context)
    , m_scoreDisplay(scoreDisplay)
    , m_scoreDisplayUpdate(scoreDisplay, context.dialogs())
{
    setObjectName(QStringLiteral("F_Main_1"));
    setWindowTitle(QStringLiteral("知识竞赛"));
    // The default quit action; the public member can be replaced before use.
    quitApplication = [this] {
        close();
        QCoreApplication::quit();
    };
    m_commands.beforeScreen = [this] { m_title.pauseMedia(); };
    m_commands.afterScreen = [this] {
        m_title.resumeMedia();
        // Back on the title: nothing of a round is on stage any more.
        dm().bulletin().clear();
    };
    FormCreate();
}

TF_Main_1::~TF_Main_1() = default;

void TF_Main_1::FormCreate()
{
    m_title.build(dm().settings());
    const ProgramFolder &folder = context().folder();
    // The title's own start sound only when its file exists; otherwise the built-in welcome sound
    // that qs_resgen writes.
    if (folder.fileExists(m_title.startSound()))
        context().sound.PlaySound(folder.resolve(m_title.startSound()));
    else
        context().sound.PlaySound(folder.file(QStringLiteral("sound/欢迎使用知识竞赛系统.WAV")));
    SheZhiCaiDan();
}

void TF_Main_1::SheZhiCaiDan()
{
    commandBar()->setParentPanel(m_title.menuParent());
    setCommands(mainMenuNames(dm().db()));
}

QStringList TF_Main_1::menuNames() const
{
    const CommandBar *bar = existingCommandBar();
    return bar ? bar->names() : QStringList();
}

void TF_Main_1::CaiDanClick(const QString &name)
{
    m_commands.CaoZuo(name);
    // CaoZuo has already opened the back office and reread two settings groups. The admin settings
    // are reloaded here as well, and the bar is rebuilt from the current JMGL rows.
    if (menuFunctionOf(name) == MenuFunction::BackOffice) {
        // What the back office changed is in force from the next screen on.
        // This runs inside the click on "后台": the bar keeps the clicked
        // button until the click has been delivered.
        dm().ReloadAdminSettings();
        dm().ReadMenuButtonStyle();
        dm().ReadFunctionSettings();
        SheZhiCaiDan();
    }
    if (menuFunctionOf(name) == MenuFunction::Quit)
        quitAsked();
}

bool TF_Main_1::quitAsked()
{
    // With no show under way the program quits without asking. Otherwise any answer but Yes keeps
    // it running and returns false.
    if (showUnderWay(dm().db())
        && context().dialogs().question(quitQuestionText(), menuFunctionName(MenuFunction::Quit)) != Dialogs::Button::Yes)
        return false;
    if (quitApplication)
        quitApplication();
    return true;
}

bool TF_Main_1::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        quitAsked();
        // Esc is consumed even when the operator refuses to quit, so the base class never sees it.
        return true;
    }
    return StageScreen::FormKeyDown(event);
}

QList<KeyHelp> TF_Main_1::operatorKeys() const
{
    return {{QStringLiteral("F1"), QStringLiteral("操作键")}, {QStringLiteral("Esc"), menuFunctionName(MenuFunction::Quit)}};
}

void TF_Main_1::runCommand(const QString &name) { CaiDanClick(name); }

// The score display update restarts on every activation, with the current sound setting.
void TF_Main_1::FormActivate() { m_scoreDisplayUpdate.start(dm().ShengYin, dm().db()); }

} // namespace qs
