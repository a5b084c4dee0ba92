/*
 * Runs the stage timer screen. The constructor places four clickable hot areas. prepare() then
 * draws the module's background, builds a StageTimer from the function's settings and lays out the
 * title and clock cells from the layout. Every change of the timer repaints the clocks through
 * showClock and publishes the label to the bulletin. Clicks on the areas or on clock cells, and
 * the J, Space, Backspace and Escape keys, all go through clickArea, which restarts, toggles,
 * resets or closes and records the label in dm().TimerStart. prepare must run before the screen is
 * shown: clickArea ignores input until a timer exists, but showClock and timer() dereference it.
 */
#include "timerscreen.h"

#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"
#include "timing/logic/clocksettings.h"
#include "timing/screens/clockface.h"

#include <QKeyEvent>

namespace qs {

TF_JSQ::TF_JSQ(StageContext &context, MonotonicClock *clock, QWidget *parent)
    : StageScreen(context, parent)
    , m_clock(clock ? clock : &m_ownClock)
{
    // Index i becomes Label(i+1) at areaRect(i). The lambda captures i by value, so each area
    // reports its own index to clickArea.
    for (int i = 0; i < 4; ++i) {
        auto *area = new StageLabel(stage());
        area->setGeometry(areaRect(i));
        area->setCursor(Qt::PointingHandCursor);
        area->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        connect(area, &StageLabel::clicked, this, [this, i] { clickArea(i); });
        m_areas << area;
    }
}

// Clears the bulletin's timer and marks it stopped, so the venue's pages drop this clock once the
// screen is destroyed.
TF_JSQ::~TF_JSQ() { dm().bulletin().setTimer(QString(), false); }

QRect TF_JSQ::areaRect(int index)
{
    static const QRect rects[] = {{720, 720, 43, 23}, {160, 160, 649, 385}, {848, 720, 43, 23}, {952, 712, 100, 40}};
    // An out-of-range index is clamped: -1 gives the first rectangle and 9 the last, so the array
    // is never read past its ends.
    return rects[qBound(0, index, 3)];
}

void TF_JSQ::prepare(const QString &functionName)
{
    TGNMK module;
    ReadGNMK(dm().db(), functionName, dm().ShengYin.JS_JM_JSFS, module);
    // The module's sound is the warning of this clock, not music.
    TGNMK picture = module;
    // Only the copy used for the background loses its sound. module itself keeps every field and
    // still supplies FName for the layout key below.
    picture.BackSound.clear();
    ShowBackground(dm().folder(), picture, background(), context().sound);

    m_timer = std::make_unique<StageTimer>(*m_clock, context().sound,
                                           readTimerSettings(dm(), functionName, dm().CurrentRound.RoundName));
    // Both connections fire on each changed signal: the first repaints the labels, the second
    // pushes the label and the running state to the bulletin.
    connect(m_timer.get(), &StageTimer::changed, this, &TF_JSQ::showClock);
    // The clock for the venue's pages.
    connect(m_timer.get(), &StageTimer::changed, this,
            [this] { dm().bulletin().setTimer(m_timer->label(), m_timer->isRunning()); });

    // The layout key is the number in FName's first two characters, so a name starting "07" looks
    // up "7". Characters that are not a number give 0.
    const QString key = QString::number(module.FName.left(2).toInt());
    TShuXing title;
    // Every title cell shows the function name. Grid slots without a label are null and are
    // skipped.
    if (ReadSX(dm().db(), key, QStringLiteral("标题"), title)) {
        const CellGrids cells = BuildCells(title, stage(), dm().folder());
        for (const auto &row : cells.captions)
            for (StageLabel *c : row)
                if (c)
                    c->setText(functionName);
    }
    TShuXing clock;
    if (ReadSX(dm().db(), key, QStringLiteral("计时"), clock)) {
        const CellGrids cells = BuildCells(clock, stage(), dm().folder());
        // single is true only for a one-by-one grid. Only then do auto-sized clocks stay free to
        // grow and be centred by showClock.
        const bool single = clock.Rows * clock.Cols == 1;
        for (int i = 0; i < cells.captions.size(); ++i)
            for (int j = 0; j < cells.captions[i].size(); ++j) {
                StageLabel *c = cells.captions[i][j];
                if (!c)
                    continue;
                c->setCursor(Qt::PointingHandCursor);
                // Clicking any clock cell acts as the pause area, index 1.
                connect(c, &StageLabel::clicked, this, [this] { clickArea(1); });
                if (c->autoSize() && !single) {
                    // Clocks side by side keep their cells: the text
                    // shrinks to its cell instead of running into the next.
                    c->setAutoSize(false);
                    c->setGeometry(cellRect(clock, i, j));
                    c->setAlignment(Qt::AlignCenter);
                    c->setFittedFont(c->font());
                }
                // Each clock gets its own frame, and m_clocks, m_frames, m_colors and m_fonts grow
                // in step, so showClock can use one index across all four lists.
                auto *frame = new StagePanel(StageFrame::Glass, stage());
                frame->setAttribute(Qt::WA_TransparentForMouseEvents);
                m_clocks << c;
                m_frames << frame;
                // Colour and font are saved before showClock changes them, so every repaint starts
                // again from the layout's values.
                m_colors << c->palette().color(QPalette::WindowText);
                m_fonts << c->font();
            }
    }
    // Raised last so the hot areas sit above the title cells, clock cells and frames created after
    // them, and still receive clicks.
    for (StageLabel *a : m_areas)
        a->raise();
    // Records the starting label, so returnedTime has a value even when the screen closes with no
    // action taken.
    dm().TimerStart = m_timer->label();
    showClock();
}

int TF_JSQ::INP(const QString &, const QString &, const QString &functionName)
{
    prepare(functionName);
    // The first two arguments are ignored. The result is runModal's, which is 0 when the screen is
    // closed through area 3.
    return runModal();
}

void TF_JSQ::showClock()
{
    const StageTimer::Phase phase = m_timer->phase();
    const StageFrame frame = phase == StageTimer::Phase::TimeUp ? StageFrame::Alert
        : phase == StageTimer::Phase::LastSeconds               ? StageFrame::Warn
                                                                : StageFrame::Glass;
    for (int i = 0; i < m_clocks.size(); ++i) {
        StageLabel *c = m_clocks[i];
        c->setText(m_timer->label());
        if (c->autoSize()) {
            // A single clock sits centred on the stage, whatever its text's
            // width; one wider than the stage shrinks to it.
            c->setFont(m_fonts[i]);
            c->adjustSize();
            // The limit is the stage width less 48, which leaves at least 24 pixels on each side
            // once the clock is centred.
            if (c->width() > kStageWidth - 48) {
                // fitFont keeps the label's height and finds a font whose rendering of the text
                // fits that width.
                c->setFont(fitFont(m_fonts[i], c->text(), QSize(kStageWidth - 48, c->height())));
                c->adjustSize();
            }
            // Only x changes; y stays where the layout put it.
            c->move((stage()->width() - c->width()) / 2, c->y());
        }
        // Its colour from the layout while it runs; the warning and the
        // alert carry their own light text; a clock standing still is dimmed.
        QColor color = frame == StageFrame::Glass ? m_colors[i] : stageFrameText(frame);
        // A stopped clock is dimmed to alpha 170 in every phase, the alert one included.
        if (!m_timer->isRunning())
            color.setAlpha(170);
        setCaptionColor(c, color);
        // The frame hugs the clock's ink (not its line box, which is
        // mostly empty above the digits).
        const QRect ink = inkBand(c).translated(c->mapTo(stage(), QPoint(0, 0)));
        // The padding is a quarter of the ink height, but at least 16 pixels across and 8 down. An
        // ink band 80 high gets 20 on all sides; one 40 high gets 16 across and 10 down.
        const int padX = std::max(16, ink.height() / 4);
        const int padY = std::max(8, ink.height() / 4);
        StagePanel *face = m_frames[i];
        // The frame is clipped to the stage, so a clock near an edge never gets a frame outside
        // it.
        face->setGeometry(ink.adjusted(-padX, -padY, padX, padY).intersected(stage()->rect()));
        face->setFrame(frame);
        face->setVisible(c->isVisibleTo(stage()));
        // Under the clock (and under a clock's own picture cell).
        face->stackUnder(c->parentWidget() == stage() ? c : c->parentWidget());
    }
}

void TF_JSQ::clickArea(int index)
{
    // Input that arrives before prepare has built the timer is ignored.
    if (!m_timer)
        return;
    switch (index) {
    case 0:
        // Restart and reset record the new label. toggle does not, so a pause leaves TimerStart as
        // it was.
        m_timer->restart();
        dm().TimerStart = m_timer->label();
        break;
    case 1:
        m_timer->toggle();
        break;
    case 2:
        m_timer->reset();
        dm().TimerStart = m_timer->label();
        break;
    case 3:
        // The sound is stopped before closing, so a warning still playing does not outlive the
        // screen.
        context().sound.stop();
        dm().TimerStart = m_timer->label();
        done(0);
        break;
    default:
        break;
    }
}

bool TF_JSQ::FormKeyDown(QKeyEvent *event)
{
    // Keys other than these four go to the base screen's handling.
    switch (event->key()) {
    case Qt::Key_J:
        clickArea(0);
        return true;
    case Qt::Key_Space:
        clickArea(1);
        return true;
    case Qt::Key_Backspace:
        clickArea(2);
        return true;
    case Qt::Key_Escape:
        clickArea(3);
        return true;
    default:
        return StageScreen::FormKeyDown(event);
    }
}

} // namespace qs
