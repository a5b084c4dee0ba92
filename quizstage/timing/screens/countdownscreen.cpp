/*
 * Runs the free countdown screen: a CountdownClock drives one large caption inside a StagePanel.
 * Each changed signal redraws the caption and posts the label and running state to the bulletin.
 * prepare loads the background and fills the command bar, putting a masked time box in the fourth
 * slot, so the box exists only after prepare. Bar commands and keys map to start, pause, reset and
 * 10-second adjustments. Returning or closing the window stores the clock's label in
 * dm().TimerStart.
 */
#include "countdownscreen.h"

#include "core/clock/clocktext.h"
#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/numbers.h"
#include "core/ui/commandbar.h"
#include "core/ui/shippedvalue.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "timing/logic/clocksettings.h"
#include "timing/logic/hubtimerdisplay.h"
#include "timing/screens/clockface.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace qs {

namespace {
const QString kSection = QStringLiteral("JS_JM");
}

TF_djs::TF_djs(StageContext &context, MonotonicClock *clock, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("倒计时"));
    // The hardware display exists only when the context has links; otherwise the clock gets a null
    // display. Because m_display is declared before m_countdown, the clock is destroyed first and
    // never outlives its display.
    if (context.links())
        m_display = std::make_unique<HubTimerDisplay>(*context.links(), context.dm.ShengYin);
    // With no clock passed in, the screen's own monotonic clock is used. It is declared before
    // m_countdown, so it outlives the countdown.
    m_countdown = std::make_unique<CountdownClock>(clock ? *clock : m_ownClock, context.sound, m_display.get(),
                                                   readCountdownSettings(dm()));
    m_face = new StagePanel(StageFrame::Glass, stage());
    m_label = new StageLabel(m_face);
    m_label->setAlignment(Qt::AlignCenter);
    connect(m_countdown.get(), &CountdownClock::changed, this, &TF_djs::showClock);
    // The clock for the venue's pages.
    connect(m_countdown.get(), &CountdownClock::changed, this,
            [this] { dm().bulletin().setTimer(m_countdown->label(), m_countdown->isRunning()); });
}

// Clears the bulletin's timer so the venue pages stop showing this clock.
TF_djs::~TF_djs() { dm().bulletin().setTimer(QString(), false); }

void TF_djs::prepare()
{
    const Settings settings = dm().settings();
    const SectionReader js(settings, kSection);
    const QString stored = js.text(QStringLiteral("JS_JM_BJ"), QString());
    loadStretchedPicture(background(), existingPicture(dm().folder(), stored, QStringLiteral("Res\\images\\倒计时背景.jpg")));

    setCommands({QStringLiteral("开始"), QStringLiteral("暂停"), QStringLiteral("复位"), CommandBar::placeholderCaption(),
                 QStringLiteral("返回")});
    // Slot 3 holds the placeholder caption; its text is cleared so the box covers it. Without that
    // slot m_box stays null, and MEKeyPress and the key handling allow for that.
    if (QWidget *slot = commandBar()->button(3)) {
        if (StageLabel *caption = commandBar()->caption(3))
            caption->setText(QString());
        m_box = new QLineEdit(slot);
        // The mask admits digits in an mm:ss shape, with "_" shown for blanks.
        m_box->setInputMask(QStringLiteral("90:00;_"));
        m_box->setAlignment(Qt::AlignCenter);
        // A cream card with the gold edge of the bar, not a desktop box.
        m_box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 2px solid %3; border-radius: 6px; }")
                                 .arg(stagecolor::paper.name(), stagecolor::ink.name(), stagecolor::goldDeep.name()));
        if (StageLabel *caption = commandBar()->caption(3))
            m_box->setFont(caption->font());
        m_box->setGeometry(0, 0, slot->width(), slot->height());
        // The box opens showing the current target in clock text.
        m_box->setText(clockText(m_countdown->targetSeconds()));
        connect(m_box, &QLineEdit::returnPressed, this, &TF_djs::MEKeyPress);
    }
    showClock();
}

int TF_djs::inp(int)
{
    prepare();
    return runModal();
}

// Settings are read again on every redraw. The frame, font and colour are chosen from the state:
// time-up first, then the last seconds, otherwise the normal look.
void TF_djs::showClock()
{
    const Settings settings = dm().settings();
    const SectionReader js(settings, kSection);
    const bool timeUp = m_countdown->isTimeUp();
    const bool lastSeconds = m_countdown->isInLastSeconds();
    const StageFrame frame = timeUp ? StageFrame::Alert : lastSeconds ? StageFrame::Warn : StageFrame::Glass;
    QFont font;
    QColor color;
    if (timeUp) {
        font = stageFont(QStringLiteral("黑体"), 160, true);
        // The shipped brown-grey is lost on the stage: the alert's own text
        // colour; a colour the organiser chose stays.
        color = isShippedValue(settings, kSection, QStringLiteral("JS_JM_TSCOLOR"))
            ? stageFrameText(frame)
            : colorFromStored(js.color(QStringLiteral("JS_JM_TSCOLOR"), QStringLiteral("$00484857")));
    } else {
        font = stageFont(js.text(QStringLiteral("JS_JM_NAME"), QStringLiteral("黑Times New Roman")),
                         js.number(QStringLiteral("JS_JM_SIZE"), 220),
                         js.bold(QStringLiteral("JS_JM_BOLD"), QStringLiteral("粗体")));
        color = colorFromStored(js.color(QStringLiteral("JS_JM_COLOR"), QStringLiteral("$0000FBFB")));
        // The shipped yellow does not read on amber: the last seconds draw
        // the digits in the warning's own text colour.
        if (lastSeconds && isShippedValue(settings, kSection, QStringLiteral("JS_JM_COLOR")))
            color = stageFrameText(frame);
        // A clock that stands still is dimmed; a running one is bright.
        if (!m_countdown->isRunning())
            color.setAlpha(170);
    }
    const QString text = m_countdown->label();
    // The frame hugs the text's ink at its configured size (digits measured
    // as the widest, so the frame does not jump from second to second); the
    // text shrinks to the frame on a very large size.
    const QFontMetrics metrics(font);
    // Every digit is replaced by 0 for measuring, so "00:11" and "00:10" give one width and the
    // frame stays put. The time-up text is measured as it is.
    const QString widest = timeUp ? text : QString(text).replace(QRegularExpression(QStringLiteral("\\d")), QStringLiteral("0"));
    const int inkHeight = metrics.tightBoundingRect(widest).height();
    // The padding is a quarter of the ink height, at least 24 px across and 16 px down; an ink 160
    // px tall gives 40 px each way.
    const int padX = std::max(24, inkHeight / 4);
    const int padY = std::max(16, inkHeight / 4);
    const int width
        = std::min(kStageWidth - 48, std::max(metrics.horizontalAdvance(widest), metrics.horizontalAdvance(text)) + 2 * padX);
    const int height = std::min(kStageHeight - 200, inkHeight + 2 * padY);
    m_face->setFrame(frame);
    m_face->setGeometry((kStageWidth - width) / 2, (kStageHeight - height) / 2, width, height);
    // The caption spans the frame and a whole line; it moves so that its
    // ink, not its line box, sits in the frame's middle.
    m_label->setContentsMargins(padX / 2, 0, padX / 2, 0);
    // The caption is at least one full line tall, so the font's whole line fits even in a short
    // frame.
    m_label->setGeometry(0, 0, width, std::max(height, metrics.height()));
    setCaptionColor(m_label, color);
    m_label->setText(text);
    m_label->setFittedFont(font);
    // inkBand reads the fitted font, so this must follow setFittedFont. If the ink centre sits at
    // y 130 in a frame 200 high, the caption moves up by 30.
    m_label->move(0, height / 2 - inkBand(m_label).center().y());
}

// A rejected text shows the warning and empties the box, and the target stays as it was.
void TF_djs::MEKeyPress()
{
    if (!m_box)
        return;
    if (!m_countdown->setTarget(m_box->text())) {
        context().dialogs().warning(CountdownClock::InvalidTimeText);
        m_box->clear();
        return;
    }
    showClock();
}

// Names other than the four are ignored. Only 返回 reaches the base class, after stopping the sound
// and recording the label.
void TF_djs::runCommand(const QString &name)
{
    if (name == QStringLiteral("开始"))
        m_countdown->start();
    else if (name == QStringLiteral("暂停"))
        m_countdown->pause();
    else if (name == QStringLiteral("复位"))
        m_countdown->reset();
    else if (name == QStringLiteral("返回")) {
        context().sound.stop();
        m_returned = m_countdown->label();
        dm().TimerStart = m_returned;
        StageScreen::runCommand(name);
    }
}

// J starts, Space pauses, = adds 10 s, - takes 10 s away, and Escape returns.
bool TF_djs::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_J:
        runCommand(QStringLiteral("开始"));
        return true;
    case Qt::Key_Space:
        runCommand(QStringLiteral("暂停"));
        return true;
    case Qt::Key_Backspace:
        // While the time box has focus, Backspace and minus return false so they stay with the
        // box's editing.
        if (m_box && m_box->hasFocus())
            return false;
        runCommand(QStringLiteral("复位"));
        return true;
    case Qt::Key_Equal:
        m_countdown->adjust(10);
        return true;
    case Qt::Key_Minus:
        if (m_box && m_box->hasFocus())
            return false;
        m_countdown->adjust(-10);
        return true;
    case Qt::Key_Escape:
        runCommand(QStringLiteral("返回"));
        return true;
    default:
        return StageScreen::FormKeyDown(event);
    }
}

// Closing the window records the label just as 返回 does.
void TF_djs::closeEvent(QCloseEvent *event)
{
    m_returned = m_countdown->label();
    dm().TimerStart = m_returned;
    StageScreen::closeEvent(event);
}

} // namespace qs
