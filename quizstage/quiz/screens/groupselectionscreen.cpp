/*
 * Builds the group-pick screen once and shows it modally. prepare() sets the background, the
 * command row, the round title and a grid of tiles. Each tile's click goes to ShowMYZ with the
 * tile's flat index. GroupSelection holds the state of each tile, and showTiles() copies its
 * captions and visibility onto the buttons. refresh(), which also runs on each activation, reloads
 * the selection for the current round. A pick opens the question board or the question screen, and
 * the tiles are reloaded when that returns.
 */
#include "groupselectionscreen.h"

#include "core/contestvalues.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagepicture.h"
#include "quiz/logic/questionboard.h"
#include "tilepicture.h"

#include <QKeyEvent>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_XZ");
} // namespace

TF_TXZ::TF_TXZ(StageContext &context, const QuizServices &services, QWidget *parent)
    : StageScreen(context, parent)
    , m_services(services)
{
    setWindowTitle(QStringLiteral("选组"));
}

TF_TXZ::~TF_TXZ() = default;

void TF_TXZ::inp()
{
    prepare();
    runModal();
}

void TF_TXZ::prepare()
{
    // Layout happens once, so calling prepare() and then inp() does not create a second title or
    // second set of tiles.
    if (m_prepared)
        return;
    m_prepared = true;
    const Settings settings = dm().settings();
    const SectionReader s(settings, kSection);
    const stred &round = dm().CurrentRound;
    auto fallback = [](const char *key) { return Settings::catalogueDefault(kSection, QLatin1String(key)); };

    loadStretchedPicture(background(),
                         existingPicture(context().folder(), s.text(QStringLiteral("HJ_XZ_BJ"), fallback("HJ_XZ_BJ")),
                                         QStringLiteral("Res/images/选题背景.jpg")));

    // "规则" is offered only when the round has rules. The index passed is always the last one,
    // which is "返回" in both cases: index 1 with rules, index 0 without.
    const QStringList commands = roundHasRules(context().db(), round.RoundName)
        ? QStringList {QStringLiteral("规则"), QStringLiteral("返回")}
        : QStringList {QStringLiteral("返回")};
    setCommands(commands);
    placeCommandRow(commandBar(), commands, dm().MenuButtonStyle, int(commands.size()) - 1);

    // The title: the round's name, fitted into the width right of its left
    // edge so that a long name stays on the stage.
    const int left = s.number(QStringLiteral("HJ_BT_LEFT"), 50);
    const int top = s.number(QStringLiteral("HJ_BT_TOP"), 50);
    const CaptionStyle titleStyle {s.text(QStringLiteral("HJ_BT_FONT"), QStringLiteral("黑体")),
                                   s.number(QStringLiteral("HJ_BT_FONTSIZE"), 30),
                                   s.color(QStringLiteral("HJ_BT_FONTCOLOR"), QStringLiteral("$FFFF0000")),
                                   s.bold(QStringLiteral("HJ_BT_FONTSTYLE"), QStringLiteral("粗体"))};
    m_title = new StageLabel(stage());
    m_title->setObjectName(QStringLiteral("Lbl_Title"));
    applyStyle(m_title, titleStyle);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The height is one and a half times the font's pixel size, kept between 20 and 200; a
    // 40-pixel font gives 60.
    const int height = qBound(20, stagePixelSize(titleStyle.size) * 3 / 2, 200);
    // The width reaches to 20 pixels short of a 1024-wide stage; with left = 50 it is 954, and it
    // never goes below 40.
    m_title->setGeometry(left, top, qMax(40, 1024 - 20 - left), height);
    m_title->setFittedFont(stageFont(titleStyle.fontName, titleStyle.size, titleStyle.bold));
    m_title->setText(round.RoundName);

    layoutTiles();
    refresh();
}

void TF_TXZ::layoutTiles()
{
    const TileGrid grid = readTileGrid(dm().settings(), context().folder(), kSection, QStringLiteral("HJ_XZ_ZB"),
                                       QStringLiteral("button/btf04.jpg"));
    m_selection = std::make_unique<GroupSelection>(context().db(), grid.rows, grid.cols);
    const QFont captionFont = stageFont(grid.style.fontName, grid.style.size, grid.style.bold);
    const QPixmap picture = tilePixmap(grid.picture);
    // Tiles are made row by row, and each index is the list size at the time it is made. With 3
    // columns, row 1 column 2 gets index 5, the same index GroupSelection uses.
    for (int i = 0; i < grid.rows; ++i) {
        for (int j = 0; j < grid.cols; ++j) {
            auto *tile = makeTile(stage(), grid.cell(i, j), picture, grid.style);
            tile->caption()->setFittedFont(captionFont);
            // Tiles start hidden; showTiles() decides which ones appear.
            tile->hide();
            const int index = int(m_tiles.size());
            connect(tile, &PictureButton::clicked, this, [this, index] { ShowMYZ(index); });
            m_tiles << tile;
        }
    }
}

void TF_TXZ::showTiles()
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        const GroupTile &t = m_selection->tile(i);
        m_tiles[i]->setText(t.caption);
        m_tiles[i]->setVisible(t.visible);
    }
}

void TF_TXZ::refresh()
{
    // The selection only exists after prepare(), so an activation that comes earlier does nothing.
    if (!m_selection)
        return;
    m_selection->activate(dm().CurrentRound.RoundName);
    showTiles();
}

void TF_TXZ::FormActivate() { refresh(); }

void TF_TXZ::ShowMYZ(int index)
{
    // The pick can change the tiles' state, so they are redrawn before any other screen opens.
    const GroupPickTarget target = m_selection->pick(index, dm().CurrentRound);
    showTiles();
    switch (target) {
    case GroupPickTarget::QuestionBoard:
        openQuestionBoard(context(), m_services);
        break;
    case GroupPickTarget::QuestionScreen:
        openQuestionScreen(context(), m_services);
        break;
    // Nothing is opened, so no reload is needed.
    case GroupPickTarget::Nothing:
        return;
    }
    // Back here: the tiles come back (a "消失" tile too).
    refresh();
}

void TF_TXZ::runCommand(const QString &name)
{
    if (name == QStringLiteral("规则"))
        context().launcher.openPage(QStringLiteral("图文"), LaunchArgs {QString(), QString(), dm().CurrentRound.RoundName});
    else if (name == QStringLiteral("返回"))
        done(0);
}

bool TF_TXZ::FormKeyDown(QKeyEvent *event)
{
    // Escape closes the screen like "返回" and is consumed; other keys return false.
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    return false;
}

} // namespace qs
