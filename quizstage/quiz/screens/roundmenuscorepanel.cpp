/*
 * Builds the score panel's widgets, lays them out from the stored layout on each rebuild, and
 * passes every operator action to a RoundMenuScoreDesk it owns, together with the ScoreBook the
 * desk works on. The desk answers through signals: busyChanged disables the action captions,
 * groupShown paints each group's number and total at once during a walk, and totalChanged updates
 * the total only when that group is the one shown. The chosen group lives both in the group box
 * and in the group-number label; changing points reads the label, syncing and reading read the
 * box.
 */
#include "roundmenuscorepanel.h"

#include "handsetscorelink.h"
#include "roundmenuscoredesk.h"

#include "core/contestvalues.h"
#include "core/layoutstore.h"
#include "core/numbers.h"
#include "core/ui/cellgrid.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "quiz/logic/roundmenumodel.h"
#include "scoring/scorebook.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace qs {

namespace {
// The module key under which both of this panel's stored layout records are read.
const QString kModule = QStringLiteral("1012");
// Geometry used until rebuild() reads a stored panel record.
constexpr int kDefaultWidth = 700;
constexpr int kDefaultHeight = 150;
constexpr int kDefaultTop = 560;
constexpr int kRowA = 52;  // group and score, handset commands
constexpr int kRowB = 100; // round, points, group, add / deduct / back

// With the lamp sized 18 by 18, the 9px radius makes it round.
QString lampStyle(bool red)
{
    // Lit red while the handset link is open; a grey lamp in a gold ring when it is not.
    return QStringLiteral("background: qradialgradient(cx:0.4, cy:0.35, radius:0.7, stop:0 %1, stop:1 %2);"
                          " border: 2px solid %3; border-radius: 9px;")
        .arg(red ? QStringLiteral("#ff8080") : QStringLiteral("#e8e8e8"),
             red ? QStringLiteral("#d00000") : QStringLiteral("#8a8a8a"), stagecolor::goldDeep.name());
}

// The stored caption colour where it reads on the cream board, else the
// board's ink (white captions from an older layout vanish on cream).
QColor readableOnBoard(int storedColor)
{
    // Example: a stored white has lightness 255, not under 150, so the board's ink is used
    // instead.
    const QColor c = colorFromStored(storedColor);
    return c.lightness() < 150 ? c : stagecolor::ink;
}
} // namespace

// m_book is declared before m_desk, so the book exists when the desk is given a reference to it.
RoundMenuScorePanel::RoundMenuScorePanel(StageContext &context, HandsetScoreLink &link, QWidget *stage)
    : QFrame(stage)
    , m_context(context)
    , m_link(link)
    , m_book(std::make_unique<ScoreBook>(context.db(), ScoreSettings::fromDataModule(context.dm)))
    , m_desk(new RoundMenuScoreDesk(*m_book, link, context.dialogs(), this))
{
    setFrameShape(QFrame::NoFrame);
    // Centred on a 1024-wide stage: (1024 - 700) / 2 = 162.
    setGeometry((1024 - kDefaultWidth) / 2, kDefaultTop, kDefaultWidth, kDefaultHeight);
    // The background stays transparent so paintEvent draws only the board's own shape.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    m_textColor = stagecolor::ink;

    m_groupNo = new QLabel(this);
    m_score = new QLabel(this);
    for (QLabel *l : {m_groupNo, m_score})
        l->setAttribute(Qt::WA_TranslucentBackground);

    m_round = new QComboBox(this);
    m_points = new QLineEdit(QStringLiteral("10"), this);
    m_points->setAlignment(Qt::AlignCenter);
    // Only numbers a total may hold.
    auto *range = new QDoubleValidator(-kScoreLimit, kScoreLimit, 6, m_points);
    range->setNotation(QDoubleValidator::StandardNotation);
    range->setLocale(QLocale::c());
    m_points->setValidator(range);
    m_group = new QComboBox(this);
    const QFont inputs = stageFont(QStringLiteral("宋体"), 14, true);
    for (QWidget *w : {static_cast<QWidget *>(m_round), static_cast<QWidget *>(m_points), static_cast<QWidget *>(m_group)})
        w->setFont(inputs);
    styleStageCombo(m_round);
    styleStageCombo(m_group);
    styleStageEdit(m_points);

    // An empty QRect is not valid, so these captions get their geometry only in rebuild().
    m_add = caption(QStringLiteral("加分"), {});
    m_deduct = caption(QStringLiteral("减分"), {});
    m_back = caption(QStringLiteral("返回"), {});
    m_sync = caption(QStringLiteral("同步分"), {});
    m_read = caption(QStringLiteral("读取分"), {});
    m_lamp = new QLabel(this);
    m_lamp->resize(18, 18);
    // Grey until the link reports lampChanged.
    showLamp(false);

    connect(m_add, &StageLabel::clicked, this, &RoundMenuScorePanel::addPoints);
    connect(m_deduct, &StageLabel::clicked, this, &RoundMenuScorePanel::deductPoints);
    // "返回" only signals; the round menu hides the panel and closes the link.
    connect(m_back, &StageLabel::clicked, this, &RoundMenuScorePanel::closeRequested);
    connect(m_sync, &StageLabel::clicked, this, &RoundMenuScorePanel::syncScores);
    connect(m_read, &StageLabel::clicked, this, &RoundMenuScorePanel::readScores);
    connect(m_round, &QComboBox::currentTextChanged, this, &RoundMenuScorePanel::roundChanged);
    connect(&m_link, &HandsetScoreLink::lampChanged, this, &RoundMenuScorePanel::showLamp);
    connect(m_desk, &RoundMenuScoreDesk::busyChanged, this, &RoundMenuScorePanel::setBusy);
    // repaint() paints now instead of queuing, so each group's turn is seen as the walk passes it.
    connect(m_desk, &RoundMenuScoreDesk::groupShown, this, [this](int group, const QString &total) {
        m_groupNo->setText(QString::number(group));
        m_score->setText(total);
        m_groupNo->repaint();
        m_score->repaint();
    });
    connect(m_desk, &RoundMenuScoreDesk::totalChanged, this, &RoundMenuScorePanel::showTotal);
    // Hidden until "记分" opens the handset link.
    hide();
}

RoundMenuScorePanel::~RoundMenuScorePanel() = default;

StageLabel *RoundMenuScorePanel::caption(const QString &text, const QRect &geometry)
{
    auto *c = new StageLabel(text, this);
    c->setAlignment(Qt::AlignCenter);
    c->setCursor(Qt::PointingHandCursor);
    if (geometry.isValid())
        c->setGeometry(geometry);
    // On leave the colour is read from m_textColor at that moment, so a rebuild's new colour
    // applies.
    connect(c, &StageLabel::entered, c, [c] { setCaptionColor(c, Qt::red); });
    connect(c, &StageLabel::left, this, [this, c] { setCaptionColor(c, m_textColor); });
    return c;
}

void RoundMenuScorePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStageFrame(painter, rect(), StageFrame::Board);
}

void RoundMenuScorePanel::showLamp(bool red) { m_lamp->setStyleSheet(lampStyle(red)); }

void RoundMenuScorePanel::fillRounds()
{
    // Blocked so that filling does not fire roundChanged and overwrite the points box; the first
    // round is chosen, or none when the list is empty.
    QSignalBlocker block(m_round);
    m_round->clear();
    m_round->addItems(scorePanelRounds(m_context.db()));
    m_round->setCurrentIndex(m_round->count() > 0 ? 0 : -1);
}

// The round's stored points replace whatever the operator typed.
void RoundMenuScorePanel::roundChanged() { m_points->setText(pointsOfRound(m_context.db(), m_round->currentText())); }

std::optional<int> RoundMenuScorePanel::chosenGroup() const
{
    // Otherwise the group is taken from the number label, which selectGroup sets and each walk's
    // groupShown overwrites.
    if (m_group->currentText() == allGroups())
        return std::nullopt;
    return m_groupNo->text().toInt();
}

void RoundMenuScorePanel::showTotal(int group, const QString &total)
{
    // A total for a group not on display is ignored.
    if (m_groupNo->text() == QString::number(group))
        m_score->setText(total);
}

void RoundMenuScorePanel::rebuild()
{
    const QSqlDatabase db = m_context.db();
    // The panel.
    m_panelStyle = TShuXing();
    m_panelStyle.FontName = QStringLiteral("黑体");
    m_panelStyle.FontSize = 22;
    m_panelStyle.FontColor = 0x00FFFFFF;
    TShuXing panel;
    // When the record is missing, the panel keeps its current geometry.
    if (ReadSX(db, kModule, QStringLiteral("分数面板"), panel)) {
        // A zero or negative stored size falls back to the default; e.g. width 800 gives x = (1024
        // - 800) / 2 = 112.
        const int w = panel.Width > 0 ? panel.Width : kDefaultWidth;
        const int h = panel.Height > 0 ? panel.Height : kDefaultHeight;
        setGeometry((1024 - w) / 2, panel.Top, w, h);
        if (!panel.FontName.isEmpty())
            m_panelStyle.FontName = panel.FontName;
        m_panelStyle.FontSize = panel.FontSize > 0 ? panel.FontSize : 22;
        m_panelStyle.FontColor = panel.FontColor;
        m_panelStyle.Bold = panel.Bold;
    }
    m_textColor = readableOnBoard(m_panelStyle.FontColor);
    // Sync and read captions use two thirds of the size with a floor of 10: 22 gives 14, 12 gives
    // 8 and so 10.
    const int small = qMax(10, m_panelStyle.FontSize * 2 / 3);
    for (StageLabel *l : {m_add, m_deduct, m_back, m_sync, m_read}) {
        applyCaptionStyle(l, m_panelStyle.FontName, l == m_sync || l == m_read ? small : m_panelStyle.FontSize,
                          m_panelStyle.FontColor, m_panelStyle.Bold);
        l->setFittedFont(l->font()); // the stored size, shrunk to the caption's frame if need be
        setCaptionColor(l, m_textColor);
    }
    for (QLabel *l : {m_groupNo, m_score}) {
        applyCaptionStyle(l, m_panelStyle);
        setCaptionColor(l, m_textColor);
    }

    // Fixed parts, laid out on the panel's width, inside the board's rule.
    const int w = width();
    // Left parts sit at fixed x; right parts follow the width: at 700, sync at 442, read at 546,
    // lamp at 654.
    m_groupNo->setGeometry(24, kRowA, 112, 40);
    m_score->setGeometry(140, kRowA, 220, 40);
    m_sync->setGeometry(w - 258, kRowA + 4, 100, 32);
    m_read->setGeometry(w - 154, kRowA + 4, 100, 32);
    m_lamp->move(w - 46, kRowA + 11);
    m_round->setGeometry(24, kRowB + 4, 172, 34);
    m_points->setGeometry(202, kRowB + 4, 64, 34);
    m_group->setGeometry(272, kRowB + 4, 92, 34);
    // Three equal captions fill what is left after x 372: at 700 each is 102, ending at 678; below
    // a 602 width they stay 70.
    const int captionWidth = qMax(70, (w - 392) / 3);
    m_add->setGeometry(372, kRowB, captionWidth, 42);
    m_deduct->setGeometry(372 + captionWidth, kRowB, captionWidth, 42);
    m_back->setGeometry(372 + 2 * captionWidth, kRowB, captionWidth, 42);

    // The group buttons, built anew.
    qDeleteAll(m_cells);
    m_cells.clear();
    m_cellCaptions.clear();
    TShuXing cells;
    if (!ReadSX(db, kModule, QStringLiteral("分数选手编号排列"), cells))
        return;
    // Hidden during the rebuild and not shown again here, so the panel stays hidden until "记分"
    // shows it.
    hide();
    m_points->hide();
    const QList<PanelGroup> list = m_desk->groups();
    // Columns never exceed the groups: 8 stored columns with 5 groups give 5. Left centres them:
    // width 700, cells 60, gap 10 give (700 - 300 - 40) / 2 = 180.
    cells.Cols = qMin(cells.Cols, int(list.size()));
    cells.Left = (width() - cells.Cols * cells.Width - (cells.Cols - 1) * cells.ColGap) / 2;
    m_groupColor = cells.FontColor;
    CellGrids grid = BuildCells(cells, this, m_context.folder());
    // The cells' picture (BuildCells falls back to the menu button): loaded
    // again with see-through corners.
    QString picture = m_context.folder().fileExists(cells.Picture) ? m_context.folder().resolve(cells.Picture) : QString();
    if (picture.isEmpty() && m_context.folder().fileExists(QStringLiteral("button/btf02.jpg")))
        picture = m_context.folder().resolve(QStringLiteral("button/btf02.jpg"));
    int next = 0;
    for (int i = 0; i < grid.rows; ++i) {
        for (int j = 0; j < grid.cols; ++j) {
            QWidget *cell = grid.panels.value(i).value(j);
            StageLabel *label = grid.captions.value(i).value(j);
            // A cell without a panel is its label itself.
            if (!cell)
                cell = label;
            if (!cell || !label)
                continue;
            m_cells << cell;
            // Surplus cells are hidden but kept in m_cells, so the next rebuild deletes them too.
            if (next >= list.size()) {
                cell->hide();
                continue;
            }
            label->setText(QString::number(list[next].number));
            label->setAlignment(Qt::AlignCenter);
            if (label != cell)
                label->setGeometry(0, 0, cell->width(), cell->height());
            if (!picture.isEmpty())
                loadRoundedPicture(grid.pictures.value(i).value(j), picture, 0.12);
            // The index into m_cellCaptions, so selectGroup(index) finds this same label.
            const int index = int(m_cellCaptions.size());
            connect(label, &StageLabel::clicked, this, [this, index] { selectGroup(index); });
            m_cellCaptions << label;
            cell->show();
            ++next;
        }
    }
    {
        QSignalBlocker block(m_group);
        m_group->clear();
        for (const PanelGroup &g : list)
            m_group->addItem(QString::number(g.number));
        // "全选" is always the last item.
        m_group->addItem(allGroups());
    }
    // Chooses the first group; with no buttons the guard in selectGroup makes this do nothing.
    selectGroup(0);
    m_points->show();
}

QList<StageLabel *> RoundMenuScorePanel::groupButtons() const { return m_cellCaptions; }

void RoundMenuScorePanel::selectGroup(int index)
{
    // An index outside the buttons is ignored.
    if (index < 0 || index >= m_cellCaptions.size())
        return;
    // The chosen button turns red, the others take the stored group colour.
    for (int i = 0; i < m_cellCaptions.size(); ++i)
        setCaptionColor(m_cellCaptions[i], i == index ? QColor(Qt::red) : colorFromStored(m_groupColor));
    const QString number = m_cellCaptions[index]->text();
    m_group->setCurrentText(number);
    m_groupNo->setText(number);
    // The total shown is the book's stored one for that group.
    m_score->setText(m_desk->storedTotalText(number.toInt()));
}

void RoundMenuScorePanel::setBusy(bool busy)
{
    // "返回" stays enabled, so the panel can be closed during a walk.
    for (StageLabel *c : {m_add, m_deduct, m_sync, m_read})
        c->setEnabled(!busy);
}

void RoundMenuScorePanel::addPoints() { changePoints(false); }

void RoundMenuScorePanel::deductPoints() { changePoints(true); }

void RoundMenuScorePanel::changePoints(bool subtract)
{
    // The enabled state also stops calls made while busy without a click.
    if (!m_add->isEnabled())
        return;
    m_desk->changePoints(chosenGroup(), m_round->currentText(), m_points->text(), subtract);
}

void RoundMenuScorePanel::syncScores()
{
    if (!m_sync->isEnabled())
        return;
    // "同步分" on the keypads goes to the group in the box; "全选" or the
    // wired displays, to every group.
    std::optional<int> group;
    // Anything but "全选" is read as the group number in the box.
    if (m_group->currentText() != allGroups())
        group = m_group->currentText().toInt();
    m_desk->syncScores(group);
}

void RoundMenuScorePanel::readScores()
{
    if (!m_read->isEnabled())
        return;
    std::optional<int> group;
    if (m_group->currentText() != allGroups())
        group = m_group->currentText().toInt();
    m_desk->readScores(group, m_round->currentText());
}

void RoundMenuScorePanel::undoLast() { m_desk->undoLast(); }

} // namespace qs
