/*
 * Draws the round timer disc. Each BuzzLook picks a frame and one of three text styles.
 * showDisplay sets the ink, the texts and the fonts, then layoutText places the big text and the
 * caption inside the circle. The display is stored so that setTextStyle can redraw the current
 * moment in the new style, and resizeEvent re-rounds the frame and lays the text out again.
 * readsOn is the contrast test that decides whether a style's own colour is used.
 */
#include "timerdisc.h"

#include "core/ui/stagefonts.h"
#include "core/ui/stagelabel.h"

#include <QResizeEvent>

namespace qs {

namespace {

double luminance(const QColor &c)
{
    // Linearises each sRGB channel (threshold 0.03928, exponent 2.4) and weights the three into
    // relative luminance, 0 for black and 1 for white.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The middle colour of each frame, for the contrast check.
QColor frameFill(StageFrame frame)
{
    switch (frame) {
    case StageFrame::Glass:
        return stagecolor::glass;
    case StageFrame::Winner:
        return stagecolor::gold;
    case StageFrame::Alert:
        return stagecolor::alert;
    case StageFrame::Warn:
        return stagecolor::warn;
    default:
        return stagecolor::cream;
    }
}

TimerLabelStyle styleOfLook(BuzzLook look)
{
    switch (look) {
    case BuzzLook::Countdown:
    case BuzzLook::Winner:
    case BuzzLook::Foul:
        return TimerLabelStyle::Number;
    case BuzzLook::TimeUp:
        return TimerLabelStyle::Prompt;
    default:
        return TimerLabelStyle::Time;
    }
}

} // namespace

bool readsOn(const QColor &text, const QColor &background)
{
    const double a = luminance(text), b = luminance(background);
    // White on black gives (1 + 0.05) / (0 + 0.05) = 21, which passes; any colour on itself gives
    // 1, which fails. Taking the max and min makes the order of the two arguments irrelevant.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05) >= 3.0;
}

StageFrame frameOfLook(BuzzLook look)
{
    switch (look) {
    case BuzzLook::Countdown:
        return StageFrame::Card;
    case BuzzLook::Winner:
        return StageFrame::Winner;
    case BuzzLook::Foul:
        return StageFrame::Alert;
    case BuzzLook::LastSeconds:
        return StageFrame::Warn;
    default:
        return StageFrame::Glass;
    }
}

TimerDisc::TimerDisc(QWidget *parent)
    : StagePanel(StageFrame::Glass, parent)
{
    setObjectName(QStringLiteral("P_QDJSTS"));
    m_label = new StageLabel(this);
    m_label->setObjectName(QStringLiteral("Lbl_PPTQDH"));
    m_label->setAlignment(Qt::AlignCenter);
    m_caption = new StageLabel(this);
    m_caption->setObjectName(QStringLiteral("discCaption"));
    m_caption->setAlignment(Qt::AlignCenter);
    // Every style starts with the same font and the light colour until setTextStyle replaces it.
    for (TextStyle &s : m_styles)
        s = {stageFont(QString(), 66, true), stagecolor::light};
    layoutText();
}

QLabel *TimerDisc::label() const { return m_label; }
QLabel *TimerDisc::caption() const { return m_caption; }

void TimerDisc::setTextStyle(TimerLabelStyle style, const TextStyle &textStyle)
{
    m_styles[int(style)] = textStyle;
    // Redraws at once with the stored display; before any showDisplay this is the
    // default-constructed display.
    showDisplay(m_display);
}

void TimerDisc::showDisplay(const BuzzDisplay &display)
{
    m_display = display;
    const StageFrame frame = frameOfLook(display.look);
    setFrame(frame);
    const TextStyle &style = m_styles[int(styleOfLook(display.look))];
    // The settings' colour on the light disc of the ready count where it
    // reads; the frame's own text colour on the coloured and dark discs
    // (red digits on the red foul disc, on the navy glass); time up in gold
    // on the glass.
    const bool ownColour = frame == StageFrame::Card && style.color.isValid() && readsOn(style.color, frameFill(frame));
    QColor ink = ownColour ? style.color : stageFrameText(frame);
    if (display.look == BuzzLook::TimeUp)
        ink = stagecolor::gold;
    setCaptionColor(m_label, ink);
    setCaptionColor(m_caption, stageFrameText(frame));
    m_label->setText(display.text);
    m_caption->setText(display.caption);
    m_label->setFittedFont(style.font);
    QFont captionFont = style.font;
    // The caption is a seventh of the disc height, at least 12 px: 140 px high gives 20, 70 px
    // high gives 12.
    captionFont.setPixelSize(std::max(12, height() / 7));
    m_caption->setFittedFont(captionFont);
    layoutText();
}

void TimerDisc::resizeEvent(QResizeEvent *event)
{
    StagePanel::resizeEvent(event);
    // Half the shorter side as the radius turns the panel into a circle; a 200x120 panel gets
    // radius 60.
    setRadius(std::min(width(), height()) / 2.0);
    layoutText();
}

// Inside the round frame: the big text across the middle, the caption in
// the lower part; both kept inside the circle's inner square.
void TimerDisc::layoutText()
{
    const int side = std::min(width(), height());
    // A 200x200 disc gives an inset of 30 and a 140x140 inner square.
    const int inset = int(side * 0.15);
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    if (m_display.caption.isEmpty()) {
        m_caption->hide();
        m_label->setGeometry(inner);
        return;
    }
    // With a 140-high inner square the caption is 35 high and the big text gets the top 105. The
    // caption reaches inset/2 past each side of the inner square, and because QRect::bottom() is
    // top + height - 1, the +1 makes it end exactly on the inner square's bottom row.
    const int captionHeight = std::max(14, inner.height() / 4);
    m_label->setGeometry(inner.left(), inner.top(), inner.width(), inner.height() - captionHeight);
    m_caption->setGeometry(inner.left() - inset / 2, inner.bottom() - captionHeight + 1, inner.width() + inset, captionHeight);
    m_caption->show();
}

} // namespace qs
