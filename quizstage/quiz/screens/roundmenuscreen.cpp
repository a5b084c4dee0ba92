/*
 * The round menu: background and six commands from settings, a button per round laid out around
 * the score panel, and the score panel with its handset link. prepare() builds everything once per
 * object; inp() prepares, runs modally and closes the link when the modal run ends. Choosing a
 * round closes the link, hides the panel and opens the round's target through the launcher;
 * afterChild() then rebuilds the panel from its stored layout. Commands, function keys and
 * PageUp/PageDown all act through runCommand and showPage.
 */
#include "roundmenuscreen.h"

#include "handsetscorelink.h"
#include "roundmenuscorepanel.h"

#include "core/contestvalues.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagepicture.h"
#include "input/keypadlink.h"
#include "input/linkfactory.h"
#include "input/seriallink.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace qs {

namespace {
// The settings section for the background and the round button grid.
const QString kSection = QStringLiteral("HJ_HJ");
// The part of the stage the round buttons may use: below the title of the
// background, above the command band.
const QRect kTileArea(16, 100, 992, 600);
// The fraction passed to loadRoundedPicture, the same as the panel's group buttons use.
constexpr qreal kTileRounding = 0.12;
const QStringList kCommands {QStringLiteral("计时"),   QStringLiteral("记分"), QStringLiteral("分数"),
                             QStringLiteral("环节分"), QStringLiteral("排名"), QStringLiteral("返回")};
} // namespace

TF_JSZJM::TF_JSZJM(StageContext &context, const QuizServices &services, QWidget *parent)
    : StageScreen(context, parent)
    , m_services(services)
{
    setWindowTitle(QStringLiteral("题目类型选择"));
    LinkFactory *links = context.links();
    // Without a link factory both links are null.
    std::unique_ptr<SerialLink> serial = links ? links->makeSerialLink() : nullptr;
    std::unique_ptr<KeypadLink> keypad = links ? links->makeKeypadLink() : nullptr;
    // A child of this screen, so Qt deletes it with the screen.
    m_link = new HandsetScoreLink(context.dm, std::move(serial), std::move(keypad), this);
    m_link->setWaitMs(services.handsetWaitMs);
}

TF_JSZJM::~TF_JSZJM() = default;

void TF_JSZJM::inp()
{
    prepare();
    runModal();
    // Closed however the modal run ended.
    m_link->close();
}

void TF_JSZJM::prepare()
{
    // Later calls reuse the widgets built the first time.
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
    // Made and rebuilt before buildGrid, which shortens the button area by the panel's stored top.
    m_panel = new RoundMenuScorePanel(context(), *m_link, stage());
    connect(m_panel, &RoundMenuScorePanel::closeRequested, this, [this] {
        m_panel->hide();
        m_link->close();
    });
    m_panel->fillRounds();
    m_panel->rebuild();
    buildGrid();
    // Raised last so the round buttons created after it do not cover it.
    m_panel->raise();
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
    // The presentation-mode flag is passed to menuRounds, which picks the menu's rounds.
    m_rounds = menuRounds(context().db(), isScreenMode(dm().CurrentRound.ScreenMode, ScreenMode::Presentation));
    m_names = roundButtonNames(m_rounds, m_riskTitle);
    // Every round gets a button: the stored grid grows (or pages) when the
    // contest has more rounds than it holds.
    const RoundGridSpec spec {grid.left, grid.top, grid.width, grid.height, grid.colGap, grid.rowGap, grid.rows, grid.cols};
    // The buttons keep clear of the score panel, so every round stays in
    // sight while the operator scores.
    QRect area = kTileArea;
    // Only a panel more than 100 below the area's top cuts it: a panel at 560 sets the bottom to
    // 550 instead of 699.
    if (m_panel && m_panel->y() > area.top() + 100)
        area.setBottom(qMin(area.bottom(), m_panel->y() - 10));
    // The plan gives the cell rectangles and the number of pages.
    m_plan = planRoundGrid(spec, int(m_names.size()), area);
    // A throwaway label turns the stored style into a font without showing anything.
    const QFont captionBase = [&grid] {
        QLabel probe;
        applyStyle(&probe, grid.style);
        return probe.font();
    }();
    for (const QRect &rect : m_plan.cells) {
        auto *cell = new PictureButton(stage(), rect, grid.picture, grid.style);
        if (cell->picture())
            loadRoundedPicture(cell->picture(), grid.picture, kTileRounding);
        // The stored size may be too large for a narrowed button or a long
        // name; the name keeps clear of the button's rim.
        cell->caption()->setContentsMargins(rect.width() / 20, 0, rect.width() / 20, 0);
        cell->caption()->setFittedFont(captionBase);
        cell->hide();
        // The name is read at click time, so after a page change the button opens the round it now
        // shows.
        connect(cell, &PictureButton::clicked, this, [this, cell] { chooseRound(cell->text()); });
        m_cells << cell;
    }
    m_pageLabel = new StageLabel(stage());
    m_pageLabel->setObjectName(QStringLiteral("roundPage"));
    // Bottom right of the button area.
    m_pageLabel->setGeometry(area.right() - 120, area.bottom() - 30, 120, 30);
    m_pageLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pageLabel->setFittedFont(stageFont(QString(), 16, true));
    setCaptionColor(m_pageLabel, QColor(255, 250, 235));
    showPage(0);
}

void TF_JSZJM::showPage(int page)
{
    const int size = m_plan.pageSize();
    // An empty plan leaves the buttons and page label as they are.
    if (size <= 0)
        return;
    // Clamped: with 3 pages, page 5 shows page 3 and page -1 shows page 1.
    m_page = qBound(0, page, qMax(0, m_plan.pages - 1));
    for (int k = 0; k < m_cells.size(); ++k) {
        // With 12 cells per page, cell 3 on the second page shows name 15.
        const int index = m_page * size + k;
        if (index < m_names.size()) {
            m_cells[k]->setText(m_names[index]);
            m_cells[k]->show();
        } else {
            m_cells[k]->setText(QString());
            m_cells[k]->hide();
        }
    }
    // Pages only when the rounds do not fit the stage: say which one shows.
    m_pageLabel->setText(m_plan.pages > 1 ? QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_plan.pages) : QString());
    m_pageLabel->setVisible(m_plan.pages > 1);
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
    // Null until prepare() has run.
    if (m_panel)
        m_panel->rebuild();
}

void TF_JSZJM::chooseRound(const QString &caption)
{
    // The link is closed before any target opens.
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
    // No target: returns without rebuilding the panel.
    case RoundTarget::Nothing:
        return;
    }
    afterChild();
}

bool TF_JSZJM::tableHasRows(const QString &table) const
{
    QSqlQuery q(context().db());
    // True only when the query runs and yields a row; a failing query counts as empty.
    return q.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)) && q.next();
}

void TF_JSZJM::runCommand(const QString &name)
{
    ScreenLauncher &launcher = context().launcher;
    if (name == QStringLiteral("返回")) {
        // Ends the modal run; inp() then closes the link.
        done(0);
    } else if (name == QStringLiteral("计时")) {
        // The free countdown, as the main window's "计时" opens it.
        launcher.openCommand(MenuFunction::Countdown);
        m_panel->hide();
        afterChild();
    } else if (name == QStringLiteral("记分")) {
        // When the link is already open nothing changes.
        if (m_link->isOpen())
            return;
        // The panel shows only if the link opens.
        if (m_link->open())
            m_panel->show();
        if (m_panel->isVisible())
            m_panel->raise();
    } else if (name == QStringLiteral("分数")) {
        // Without rows in groupname the operator is told and no scoreboard opens.
        if (!tableHasRows(QStringLiteral("groupname"))) {
            context().dialogs().information(QStringLiteral("目前没有参赛队伍"));
            return;
        }
        launcher.openCommand(MenuFunction::Scoreboard);
        m_panel->hide();
        afterChild();
    } else if (name == QStringLiteral("环节分")) {
        // "环节分" leaves the panel showing.
        launcher.OpenFunction(QString(), QStringLiteral("1"), functionkey::roundScores());
        afterChild();
    } else if (name == QStringLiteral("排名")) {
        // Without rows in cj the operator is told and no ranking opens.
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
        // Ctrl+Z is consumed even when the panel is hidden.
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
    // showPage clamps, so PageDown on the last page and PageUp on the first change nothing.
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        return true;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        return true;
    default:
        return false;
    }
}

} // namespace qs
