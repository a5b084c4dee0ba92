#pragma once
// The timer disc of the question screen (P_QDJSTS): a round stage frame
// whose colour tells the moment (ready count, buzz window, answer time, last
// ten seconds, winner, foul, time up), the big text (Lbl_PPTQDH) and a line
// under it (what runs, the winner's group name, "犯规"). Drawn with
// transparency: no square corners around the disc.
#include "core/ui/stagestyle.h"
#include "quiz/logic/buzzlook.h"

#include <QColor>
#include <QFont>

class QLabel;

namespace qs {

class StageLabel;

// The stage frame of each look.
StageFrame frameOfLook(BuzzLook look);

class TimerDisc : public StagePanel
{
    Q_OBJECT
public:
    explicit TimerDisc(QWidget *parent = nullptr);

    // Base fonts of the big text per look (the settings' number, time and
    // prompt styles) and their stored colours (used where they read on the
    // look's frame).
    struct TextStyle
    {
        QFont font;
        QColor color;
    };
    void setTextStyle(TimerLabelStyle style, const TextStyle &textStyle);

    void showDisplay(const BuzzDisplay &display);
    const BuzzDisplay &display() const { return m_display; }

    QLabel *label() const;
    QLabel *caption() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutText();

    StageLabel *m_label = nullptr;
    StageLabel *m_caption = nullptr;
    TextStyle m_styles[3];
    BuzzDisplay m_display;
};

// Whether `text` reads on `background` (contrast ratio of at least 3:1).
bool readsOn(const QColor &text, const QColor &background);

} // namespace qs
