/*
 * Shows the risk-question screen: one band per round read from the database, each band a row of
 * numbered tiles for the questions not yet asked. rebuild() reads the HJ_FXT settings section and
 * redraws the background and title. It makes the command bar only once, and remakes the band
 * widgets only when the layout or the band count changed; otherwise it just refreshes the captions
 * and tiles. Picking a tile records the question for the current round, opens the question screen
 * and then rebuilds. U offers to put the last pick back. A left click on the bare form, the corner
 * area, Esc or "返回" closes the screen.
 */
#include "riskscreen.h"

#include "core/contestvalues.h"
#include "core/numbers.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "quiz/logic/questionboard.h"
#include "quiz/logic/questionreset.h"
#include "tilepicture.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_FXT");

// Catalogue default for a key of this screen's section.
QString catalogue(const char *key) { return Settings::catalogueDefault(kSection, QLatin1String(key)); }

// Reads the four keys prefix+"_NAME", "_SIZE", "_COLOR" and "_BOLD". Each falls back to its
// catalogue default, and the size falls back to 20 when that default is not a strict integer. For
// example, the prefix "HJ_FXT_TH" reads HJ_FXT_TH_SIZE.
CaptionStyle fontOf(const SectionReader &s, const QString &prefix)
{
    auto key = [&](const char *suffix) { return prefix + QLatin1String(suffix); };
    auto fallback = [&](const char *suffix) { return Settings::catalogueDefault(kSection, key(suffix)); };
    return CaptionStyle {s.text(key("_NAME"), fallback("_NAME")),
                         s.number(key("_SIZE"), strToIntStrict(fallback("_SIZE")).value_or(20)),
                         s.color(key("_COLOR"), fallback("_COLOR")), s.bold(key("_BOLD"), fallback("_BOLD"))};
}
} // namespace

TF_FXT::TF_FXT(StageContext &context, const QuizServices &services, QWidget *parent)
    : StageScreen(context, parent)
    , m_services(services)
{
    setWindowTitle(QStringLiteral("风险题"));
    // The corner area at the panel's bottom right closes the screen.
    m_corner = new StageLabel(stage());
    m_corner->setObjectName(QStringLiteral("Label4"));
    // A 100×100 square at (924, 668), the bottom-right corner of the 1024×768 stage.
    m_corner->setGeometry(1024 - 100, 768 - 100, 100, 100);
    m_corner->setAttribute(Qt::WA_TranslucentBackground);
    connect(m_corner, &StageLabel::clicked, this, [this] { done(0); });
    // Presses on the background and the stage come to eventFilter, which closes the screen on a
    // left click.
    background()->installEventFilter(this);
    stage()->installEventFilter(this);
}

TF_FXT::~TF_FXT() = default;

void TF_FXT::inp()
{
    // Builds the widgets before the first show.
    rebuild();
    runModal();
}

// Rebuilds on each activation, so the tiles follow the asked state stored in the database.
void TF_FXT::FormActivate() { rebuild(); }

// QList::value returns an empty row, and then nullptr, for an index out of range, so a bad band or
// index gives nullptr.
PictureButton *TF_FXT::tile(int band, int index) const { return m_tiles.value(band).value(index); }

void TF_FXT::rebuild()
{
    const Settings settings = dm().settings();
    const SectionReader s(settings, kSection);
    const ProgramFolder &folder = context().folder();

    loadStretchedPicture(background(),
                         existingPicture(folder, s.text(QStringLiteral("HJ_FXT_BJ"), catalogue("HJ_FXT_BJ")),
                                         QStringLiteral("Res/images/风险题背景.jpg")));

    // The title: the round last played here, or the risk button's title.
    // Its keys have no catalogue default; new contests write these.
    const int left = s.number(QStringLiteral("HJ_FXT_BT_LEFT"), 50);
    const int top = s.number(QStringLiteral("HJ_FXT_BT_TOP"), 40);
    const CaptionStyle titleStyle {s.text(QStringLiteral("HJ_FXT_BT_FONTNAME"), QStringLiteral("黑体")),
                                   s.number(QStringLiteral("HJ_FXT_BT_FONTSIZE"), 36),
                                   s.color(QStringLiteral("HJ_FXT_BT_FONTCOLOR"), QStringLiteral("$FFFF0000")),
                                   s.bold(QStringLiteral("HJ_FXT_BT_FONTBOLD"), QStringLiteral("粗体"))};
    // The label is created once and kept; its style, geometry and text are reapplied on each
    // rebuild.
    if (!m_title) {
        m_title = new StageLabel(stage());
        m_title->setObjectName(QStringLiteral("Lbl_Title"));
        m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    applyStyle(m_title, titleStyle);
    // The width is the stage width minus a 20-pixel margin minus left, at least 40. The height is
    // 1.5 times the font's pixel size, kept within 20..200. For example, left 50 gives width 954,
    // and 48 pixels give height 72.
    m_title->setGeometry(left, top, qMax(40, 1024 - 20 - left), qBound(20, stagePixelSize(titleStyle.size) * 3 / 2, 200));
    m_title->setFittedFont(stageFont(titleStyle.fontName, titleStyle.size, titleStyle.bold));
    m_title->setText(dm().CurrentRound.RoundName);

    // The bar is made once per visit: a command may be running in it.
    if (!existingCommandBar()) {
        // "规则" is offered only when the risk round has rules; the last command's index is passed
        // to placeCommandRow.
        const QStringList commands = roundHasRules(context().db(), defaultRiskTitle())
            ? QStringList {QStringLiteral("规则"), QStringLiteral("返回")}
            : QStringList {QStringLiteral("返回")};
        setCommands(commands);
        placeCommandRow(commandBar(), commands, dm().MenuButtonStyle, int(commands.size()) - 1);
    }

    const RiskLayout layout = readRiskLayout(settings);
    m_bands = readRiskBands(context().db(), layout.capacity());
    // The widgets stay while the bands keep their shape (the usual return
    // from a question: only numbers went); a tile's click may still be
    // running when this runs.
    if (!m_layer || !(layout == m_layout) || m_bandPanels.size() != m_bands.size()) {
        m_layout = layout;
        buildBands(s);
    }
    for (int i = 0; i < m_bands.size(); ++i) {
        const RiskBand &band = m_bands.at(i);
        m_captions[i]->setText(band.round.name);
        for (int k = 0; k < m_tiles[i].size(); ++k) {
            // A tile shows its number only if its index exists in the band and its question is not
            // asked. Tiles beyond the band's count are blanked and hidden.
            const bool shown = k < band.tiles.size() && !band.tiles.at(k).asked;
            m_tiles[i][k]->setText(shown ? QString::number(band.tiles.at(k).number) : QString());
            m_tiles[i][k]->setVisible(shown);
        }
    }
}

void TF_FXT::buildBands(const SectionReader &s)
{
    // deleteLater instead of delete: the old layer may still hold the tile whose click handler is
    // running.
    if (m_layer) {
        m_layer->hide();
        m_layer->deleteLater();
    }
    m_bandPanels.clear();
    m_captions.clear();
    m_tiles.clear();
    m_layer = new QWidget(stage());
    m_layer->setGeometry(0, 0, 1024, 768);
    m_layer->setAttribute(Qt::WA_TranslucentBackground);
    m_layer->installEventFilter(this);

    const QPixmap picture
        = tilePixmap(existingPicture(context().folder(), s.text(QStringLiteral("HJ_FXT_TH_BJ"), catalogue("HJ_FXT_TH_BJ")),
                                     QStringLiteral("button/选题组界面.bmp")));
    const CaptionStyle tileStyle = fontOf(s, QStringLiteral("HJ_FXT_TH"));
    const CaptionStyle captionStyle = fontOf(s, QStringLiteral("HJ_FXT_FZ"));
    const QFont tileFont = stageFont(tileStyle.fontName, tileStyle.size, tileStyle.bold);
    const QFont captionFont = stageFont(captionStyle.fontName, captionStyle.size, captionStyle.bold);
    for (int i = 0; i < m_bands.size(); ++i) {
        auto *panel = new StagePanel(StageFrame::Board, m_layer);
        // Inset 3 pixels at the top and bottom so that neighbouring bands do not touch.
        panel->setGeometry(m_layout.band(i).adjusted(0, 3, 0, -3));
        panel->installEventFilter(this); // a click on a band is not one on the bare form
        m_bandPanels << panel;

        auto *caption = makeTile(m_layer, m_layout.caption(i), picture, captionStyle);
        caption->caption()->setCursor(Qt::ArrowCursor);
        caption->caption()->setFittedFont(captionFont);
        m_captions << caption;

        QList<PictureButton *> tiles;
        // Every band gets the layout's full capacity of tiles, which stay hidden until rebuild
        // fills them.
        for (int k = 0; k < m_layout.capacity(); ++k) {
            auto *t = makeTile(m_layer, m_layout.tile(i, k), picture, tileStyle);
            t->caption()->setFittedFont(tileFont);
            t->hide();
            connect(t, &PictureButton::clicked, this, [this, i, k] { pickTile(i, k); });
            tiles << t;
        }
        m_tiles << tiles;
    }
    // The new layer was created after the title, the corner and the bar buttons, and would cover
    // them without these raises.
    m_layer->show();
    m_title->raise();
    m_corner->raise();
    for (int i = 0; i < commandBar()->names().size(); ++i)
        if (QWidget *b = commandBar()->button(i))
            b->raise();
}

void TF_FXT::pickTile(int band, int index)
{
    PictureButton *t = tile(band, index);
    // A missing tile, or an index past the band's tiles, is ignored.
    if (!t || band >= m_bands.size() || index >= m_bands.at(band).tiles.size())
        return;
    const QString picked = t->text();
    // Blanking the tile first means a repeated click on it finds empty text and stops at the check
    // below.
    t->setText(QString());
    t->hide();
    if (picked.isEmpty())
        return;
    const RiskBand &b = m_bands.at(band);
    const int number = b.tiles.at(index).number;
    // Records the picked question in the current round before the question screen reads it; the
    // pick is also kept for putBackLastPick.
    pickRiskQuestion(b.round, number, dm().CurrentRound);
    m_lastPick = Pick {b.round.name, number};
    openQuestionScreen(context(), m_services);
    rebuild();
}

// Returns false only when there is no pick to put back. A declined question or a failed reset
// still counts as handled.
bool TF_FXT::putBackLastPick()
{
    if (!m_lastPick)
        return false;
    const Pick pick = *m_lastPick;
    const QString text = QStringLiteral("将“%1”第%2题放回？").arg(pick.round).arg(pick.number);
    if (context().dialogs().question(text) != Dialogs::Button::Yes)
        return true;
    SqliteFailure failure = SqliteFailure::None;
    if (resetAskedQuestions(context().db(), pick.round, {pick.number}, nullptr, &failure) < 0) {
        // The pick stays: the operator can put it back again.
        tellOperator(QStringLiteral("题目未能放回：%1，请稍后再试。").arg(sqliteFailureText(failure)));
        return true;
    }
    // Only a successful reset clears the pick; rebuild then shows the tile again.
    m_lastPick.reset();
    rebuild();
    return true;
}

void TF_FXT::runCommand(const QString &name)
{
    if (name == QStringLiteral("规则"))
        context().launcher.openPage(QStringLiteral("图文"), LaunchArgs {QString(), QString(), dm().CurrentRound.RoundName});
    else if (name == QStringLiteral("返回"))
        done(0);
}

bool TF_FXT::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        done(0);
        return true;
    case Qt::Key_U:
        putBackLastPick();
        return true;
    default:
        // Other keys go back unhandled to the caller.
        return false;
    }
}

bool TF_FXT::eventFilter(QObject *watched, QEvent *event)
{
    // Swallowed so that a press on a band does not propagate to the layer and close the screen.
    if (event->type() == QEvent::MouseButtonPress && m_bandPanels.contains(watched))
        return true;
    // A click on the bare form (the background, between the bands) closes.
    if (event->type() == QEvent::MouseButtonPress
        && (watched == background() || watched == stage() || (m_layer && watched == m_layer))) {
        // Only the left button closes; other presses go to StageScreen.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            done(0);
            return true;
        }
    }
    return StageScreen::eventFilter(watched, event);
}

} // namespace qs
