#include "roundmenuscreen.h"

#include "handsetscorelink.h"
#include "roundmenuscorepanel.h"

#include "core/contestvalues.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagepicture.h"
#include "input/keypadlink.h"
#include "input/linkfactory.h"
#include "input/seriallink.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_HJ");
const QStringList kCommands {QStringLiteral("计时"),   QStringLiteral("记分"), QStringLiteral("分数"),
                             QStringLiteral("环节分"), QStringLiteral("排名"), QStringLiteral("返回")};
} // namespace

TF_JSZJM::TF_JSZJM(StageContext &context, const QuizServices &services, QWidget *parent)
    : StageScreen(context, parent)
    , m_services(services)
{
    setWindowTitle(QStringLiteral("题目类型选择"));
    LinkFactory *links = context.links();
    std::unique_ptr<SerialLink> serial = links ? links->makeSerialLink() : nullptr;
    std::unique_ptr<KeypadLink> keypad = links ? links->makeKeypadLink() : nullptr;
    m_link = new HandsetScoreLink(context.dm, std::move(serial), std::move(keypad), this);
    m_link->setWaitMs(services.handsetWaitMs);
}

TF_JSZJM::~TF_JSZJM() = default;

void TF_JSZJM::inp()
{
    prepare();
    runModal();
    m_link->close();
}

void TF_JSZJM::prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    const Settings settings = dm().settings();
    const SectionReader s(settings, kSection);
    loadStretchedPicture(background(),
                         existingPicture(context().folder(), s.text(QStringLiteral("HJ_HJ_BJ"), QString()),
                                         QStringLiteral("Res/images/竞赛主界面.jpg")));
    placeCommands(kCommands);
    m_riskTitle = dm().settings().readString(QStringLiteral("HJ_FXT"), QStringLiteral("HJ_FXT_TITLE"), defaultRiskTitle());
    buildGrid();
    m_panel = new RoundMenuScorePanel(context(), *m_link, stage());
    connect(m_panel, &RoundMenuScorePanel::closeRequested, this, [this] {
        m_panel->hide();
        m_link->close();
    });
    m_panel->fillRounds();
    m_panel->rebuild();
}

void TF_JSZJM::placeCommands(const QStringList &names)
{
    setCommands(names);
    // The round menu centres its six items with three gaps.
    placeCommandRow(commandBar(), names, dm().MenuButtonStyle, 3);
}

void TF_JSZJM::buildGrid()
{
    const TileGrid grid = readTileGrid(dm().settings(), context().folder(), kSection, QStringLiteral("HJ_HJ_AN"),
                                       QStringLiteral("button/button06.jpg"));
    const int rows = grid.rows;
    const int cols = grid.cols;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            auto *cell = new PictureButton(stage(), grid.cell(i, j), grid.picture, grid.style);
            cell->hide();
            connect(cell, &PictureButton::clicked, this, [this, cell] { chooseRound(cell->text()); });
            m_cells << cell;
        }
    }
    m_rounds = menuRounds(context().db(), isScreenMode(dm().CurrentRound.ScreenMode, ScreenMode::Presentation));
    const QStringList names = roundButtonNames(m_rounds, m_riskTitle);
    for (int k = 0; k < m_cells.size() && k < names.size(); ++k) {
        m_cells[k]->setText(names[k]);
        m_cells[k]->show();
    }
}

QList<PictureButton *> TF_JSZJM::roundButtons() const
{
    QList<PictureButton *> shown;
    for (PictureButton *c : m_cells)
        if (!c->isHidden())
            shown << c;
    return shown;
}

PictureButton *TF_JSZJM::roundButton(const QString &caption) const
{
    for (PictureButton *c : m_cells)
        if (!c->isHidden() && c->text() == caption)
            return c;
    return nullptr;
}

void TF_JSZJM::afterChild()
{
    if (m_panel)
        m_panel->rebuild();
}

void TF_JSZJM::chooseRound(const QString &caption)
{
    if (m_link->isOpen())
        m_link->close();
    m_panel->hide();
    const RoundChoice choice = qs::chooseRound(m_rounds, caption, m_riskTitle, dm().CurrentRound);
    ScreenLauncher &launcher = context().launcher;
    switch (choice.target) {
    case RoundTarget::RiskQuestions:
        launcher.openCommand(screenkey::riskQuestions());
        break;
    case RoundTarget::QuestionBoard:
        openQuestionBoard(context(), m_services);
        break;
    case RoundTarget::GroupSelection:
        launcher.openCommand(screenkey::groupSelection());
        break;
    case RoundTarget::Function:
        launcher.OpenFunction(QString(), QString(), choice.functionName);
        break;
    case RoundTarget::PresentationQuestion:
        openQuestionScreen(context(), m_services);
        break;
    case RoundTarget::Nothing:
        return;
    }
    afterChild();
}

bool TF_JSZJM::tableHasRows(const QString &table) const
{
    QSqlQuery q(context().db());
    return q.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)) && q.next();
}

void TF_JSZJM::runCommand(const QString &name)
{
    ScreenLauncher &launcher = context().launcher;
    if (name == QStringLiteral("返回")) {
        done(0);
    } else if (name == QStringLiteral("计时")) {
        // The free countdown, as the main window's "计时" opens it.
        launcher.openCommand(MenuFunction::Countdown);
        m_panel->hide();
        afterChild();
    } else if (name == QStringLiteral("记分")) {
        if (m_link->isOpen())
            return;
        if (m_link->open())
            m_panel->show();
        if (m_panel->isVisible())
            m_panel->raise();
    } else if (name == QStringLiteral("分数")) {
        if (!tableHasRows(QStringLiteral("groupname"))) {
            context().dialogs().information(QStringLiteral("目前没有参赛队伍"));
            return;
        }
        launcher.openCommand(MenuFunction::Scoreboard);
        m_panel->hide();
        afterChild();
    } else if (name == QStringLiteral("环节分")) {
        launcher.OpenFunction(QString(), QStringLiteral("1"), functionkey::roundScores());
        afterChild();
    } else if (name == QStringLiteral("排名")) {
        if (!tableHasRows(QStringLiteral("cj"))) {
            context().dialogs().information(QStringLiteral("目前没有参赛队伍"));
            return;
        }
        launcher.openCommand(MenuFunction::Ranking);
        m_panel->hide();
        afterChild();
    }
}

bool TF_JSZJM::FormKeyDown(QKeyEvent *event)
{
    // Ctrl+Z while the score panel shows: take back the latest score change.
    if (event->key() == Qt::Key_Z && event->modifiers().testFlag(Qt::ControlModifier)) {
        if (m_panel && m_panel->isVisible())
            m_panel->undoLast();
        return true;
    }
    switch (event->key()) {
    case Qt::Key_F6:
        runCommand(QStringLiteral("计时"));
        return true;
    case Qt::Key_F7:
        runCommand(QStringLiteral("排名"));
        return true;
    case Qt::Key_Escape:
        done(0);
        return true;
    default:
        return false;
    }
}

} // namespace qs
