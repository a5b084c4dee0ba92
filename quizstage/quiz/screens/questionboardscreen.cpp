/*
 * TF_XT shows the current round's question numbers as picture tiles over a background read from
 * the HJ_XT settings section, with command captions, a clickable title and a random roll. prepare
 * runs once: it lays out the tiles for the configured grid, creates a QuestionBoard with the same
 * rows and columns, and then refresh loads the round's list and shows the first page. Every pick
 * writes PickedNumber and RandomOrder into the current round and calls openQuestion, which opens
 * the question screen and refreshes the board afterwards. The roll is driven by a 10 ms timer
 * between startRoll and stopRoll, and a click on its number picks it.
 */
#include "questionboardscreen.h"

#include "core/contestvalues.h"
#include "core/numbers.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagepicture.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_XT");
// At most 100 roll ticks a second; RandomRoll decides when the shown number changes.
constexpr int kRollIntervalMs = 10;

// The roll's buttons are flat; the show's background usually carries their
// artwork. Without it a faint ring and symbol say what they are.
QIcon rollIcon(bool start)
{
    // A 48 px translucent ring holds a triangle for start or a square for stop.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 150), 2));
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QRectF(2, 2, 44, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    if (start) {
        const QPointF tri[3] = {{19, 14}, {19, 34}, {35, 24}};
        p.drawPolygon(tri, 3);
    } else {
        p.drawRect(QRectF(16, 16, 16, 16));
    }
    return QIcon(pm);
}

QPushButton *flatButton(QWidget *parent, const QRect &geometry)
{
    auto *b = new QPushButton(parent);
    b->setFlat(true);
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    // No border or background, so the show's artwork shows through; the yellow colour is for the
    // rolled number's text.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: #ffe000; }"));
    return b;
}
} // namespace

TF_XT::TF_XT(StageContext &context, const QuizServices &services, QWidget *parent)
    : StageScreen(context, parent)
    , m_services(services)
{
    setWindowTitle(QStringLiteral("选题"));
    // Cleared for each new board; titleClicked sets it to "9999" before opening a screen.
    dm().TitleMode.clear();
    m_rollTimer = new QTimer(this);
    m_rollTimer->setInterval(kRollIntervalMs);
    connect(m_rollTimer, &QTimer::timeout, this, &TF_XT::rollTick);
}

TF_XT::~TF_XT() = default;

void TF_XT::inp()
{
    prepare();
    runModal();
}

void TF_XT::prepare()
{
    // Repeated calls return at once, so inp() can follow a separate prepare() without building
    // twice.
    if (m_prepared)
        return;
    m_prepared = true;
    const ProgramFolder &folder = context().folder();
    const Settings settings = dm().settings();
    const SectionReader s(settings, kSection);
    const stred &round = dm().CurrentRound;

    // The configured name or the catalogue default is tried first, then the fixed fallback
    // picture.
    const QString background = existingPicture(
        folder, s.text(QStringLiteral("HJ_XT_BJ"), Settings::catalogueDefault(kSection, QStringLiteral("HJ_XT_BJ"))),
        QStringLiteral("Res/images/选题背景.jpg"));
    loadStretchedPicture(this->background(), background);

    // The command set depends on whether the round has rules and on its category.
    placeCommands(boardCommands(roundHasRules(context().db(), round.RoundName), round.Category));
    layoutTiles();

    m_title = new StageLabel(stage());
    m_title->setAutoSize(true);
    m_title->setCursor(Qt::PointingHandCursor);
    applyStyle(m_title,
               {s.text(QStringLiteral("HJ_XT_FONT"), QStringLiteral("黑体")), s.number(QStringLiteral("HJ_XT_FONTSIZE"), 36),
                s.color(QStringLiteral("HJ_XT_FONTCOLOR"), QStringLiteral("$FFFF0000")),
                s.bold(QStringLiteral("HJ_XT_FONTSTYLE"), QStringLiteral("粗体"))});
    s.text(QStringLiteral("HJ_XT_TITLE"), QString()); // read as the board always has; the caption is the round's name
    m_title->setText(round.RoundName);
    // With nothing configured the title sits at 150, 60.
    m_title->move(s.number(QStringLiteral("HJ_XT_LEFT"), 150), s.number(QStringLiteral("HJ_XT_TOP"), 60));
    connect(m_title, &StageLabel::clicked, this, &TF_XT::titleClicked);

    // Top right, clear of the title and the tiles: the number, and under it
    // start and stop.
    m_rollStart = flatButton(stage(), QRect(892, 100, 56, 56));
    m_rollStart->setIcon(rollIcon(true));
    m_rollStart->setIconSize(QSize(48, 48));
    m_rollStart->setToolTip(QStringLiteral("开始"));
    m_rollNumber = flatButton(stage(), QRect(884, 6, 136, 92));
    m_rollNumber->setFont(stageFont(QStringLiteral("Times New Roman"), 64, true));
    m_rollStop = flatButton(stage(), QRect(956, 100, 56, 56));
    m_rollStop->setIcon(rollIcon(false));
    m_rollStop->setIconSize(QSize(48, 48));
    m_rollStop->setToolTip(QStringLiteral("停止"));
    connect(m_rollStart, &QPushButton::clicked, this, &TF_XT::startRoll);
    connect(m_rollNumber, &QPushButton::clicked, this, &TF_XT::pickRolled);
    connect(m_rollStop, &QPushButton::clicked, this, &TF_XT::stopRoll);

    refresh();
}

void TF_XT::placeCommands(const QStringList &names)
{
    setCommands(names);
    // The board centres its row with n - 1 gaps.
    placeCommandRow(commandBar(), names, dm().MenuButtonStyle, int(names.size()) - 1);
}

void TF_XT::layoutTiles()
{
    const TileGrid grid = readTileGrid(dm().settings(), context().folder(), kSection, QStringLiteral("HJ_XT_TH"),
                                       QStringLiteral("button/btf03.jpg"));
    const int rows = grid.rows;
    const int cols = grid.cols;
    // The board's pages hold rows × cols numbers, one for each tile button made below.
    m_board = std::make_unique<QuestionBoard>(context().db(), rows, cols);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            auto *tile = new PictureButton(stage(), grid.cell(i, j), grid.picture, grid.style);
            // Hidden until showTiles gives it a caption and visibility from the board.
            tile->hide();
            // Tiles are indexed row by row, so with 3 columns, row 1, column 2 is index 5; the
            // lambda captures this index.
            const int index = int(m_tiles.size());
            connect(tile, &PictureButton::clicked, this, [this, index] { pickTile(index); });
            m_tiles << tile;
        }
    }
}

void TF_XT::showTiles()
{
    for (int i = 0; i < m_tiles.size(); ++i) {
        // Every button takes its caption and visibility from the board tile with the same index.
        const BoardTile &t = m_board->tile(i);
        m_tiles[i]->setText(t.caption);
        m_tiles[i]->setVisible(t.visible);
    }
}

void TF_XT::refresh()
{
    // Before prepare() has built the board, refresh does nothing.
    if (!m_board)
        return;
    const stred &round = dm().CurrentRound;
    m_board->activate(round.RoundName, round.GroupFilter);
    showTiles();
}

void TF_XT::pageDown()
{
    // Tiles are redrawn only when the board actually moved to another page; pageUp below always
    // redraws.
    if (m_board->pageDown())
        showTiles();
}

void TF_XT::pageUp()
{
    m_board->pageUp();
    showTiles();
}

void TF_XT::pickTile(int index)
{
    const QString picked = m_board->pickTile(index, dm().CurrentRound.Category);
    showTiles();
    // An empty pick still redraws the tiles but opens nothing.
    if (picked.isEmpty())
        return;
    dm().CurrentRound.PickedNumber = picked;
    // A number called out is not a machine pick, whatever was played before.
    dm().RandomOrder = 0;
    if (isCategory(dm().CurrentRound.Category, RoundCategory::AllAnswer))
        dm().AllAnswer = 1;
    openQuestion();
}

void TF_XT::enter(bool machinePick)
{
    m_board->prepareFirstTile(dm().CurrentRound.Category);
    showTiles();
    // A machine pick keeps whatever PickedNumber is already set and marks RandomOrder 1; "进入"
    // starts from question 1.
    dm().RandomOrder = machinePick ? 1 : 0;
    if (!machinePick)
        dm().CurrentRound.PickedNumber = QStringLiteral("1");
    openQuestion();
}

void TF_XT::openQuestion()
{
    // When the screen returns, the list is reloaded so numbers asked in the meantime are
    // reflected.
    openQuestionScreen(context(), m_services);
    // Back on the board: asked numbers leave a "消失" board.
    refresh();
}

void TF_XT::startRoll()
{
    const stred &round = dm().CurrentRound;
    // Candidates are read afresh from the round's questions on each start.
    m_roll.start(rollCandidates(readBoardQuestions(context().db(), round.RoundName, round.GroupFilter)));
    m_rollTimer->start();
}

void TF_XT::stopRoll()
{
    m_rollTimer->stop();
    m_roll.stop();
}

void TF_XT::rollTick()
{
    // The button's text changes only on ticks that report a new number.
    if (m_roll.tick())
        m_rollNumber->setText(m_roll.shown());
}

void TF_XT::pickRolled()
{
    // The number is read before it may be cleared; a non-empty number opens even when the board
    // does not take it.
    const QString pick = m_rollNumber->text();
    if (m_board->takeRolledNumber(pick, dm().CurrentRound.Category)) {
        m_rollNumber->setText(QString());
        m_roll.clearShown();
    }
    showTiles();
    if (pick.isEmpty())
        return;
    dm().CurrentRound.PickedNumber = pick;
    dm().RandomOrder = 0;
    openQuestion();
}

void TF_XT::titleClicked()
{
    // Only a round with a title page opens anything; the title's text is the round's name.
    if (!roundHasTitlePage(context().db(), m_title->text()))
        return;
    dm().TitleMode = QStringLiteral("9999");
    openQuestion();
}

void TF_XT::runCommand(const QString &name)
{
    // The rules page gets the round's name as its third argument.
    if (name == QStringLiteral("规则"))
        context().launcher.openPage(QStringLiteral("图文"), LaunchArgs {QString(), QString(), dm().CurrentRound.RoundName});
    else if (name == QStringLiteral("进入"))
        enter(false);
    else if (name == QStringLiteral("机选"))
        enter(true);
    else if (name == QStringLiteral("返回"))
        done(0);
    // "随机" has no action on the board.
}

bool TF_XT::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        pageDown();
        return true;
    case Qt::Key_PageUp:
        pageUp();
        return true;
    // S works like "机选". Handled keys return true; any other key returns false and goes on to the
    // default handling.
    case Qt::Key_S:
        enter(true);
        return true;
    case Qt::Key_Escape:
        done(0);
        return true;
    default:
        return false;
    }
}

} // namespace qs
