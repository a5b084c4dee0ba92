#pragma once
// The timer screen TF_JSQ of a code-11 function: title and clock placed by
// the module's layout, running at once; four hot areas on the artwork
// restart (Label1), pause (Label2, also the clock), reset (Label3) and close
// (Label4).
#include "core/clock/monotonicclock.h"
#include "core/ui/cellgrid.h"
#include "core/ui/stagescreen.h"
#include "timing/logic/stageclocks.h"

#include <memory>

namespace qs {

class StageLabel;
class StagePanel;

class TF_JSQ : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_JSQ(StageContext &context, MonotonicClock *clock = nullptr, QWidget *parent = nullptr);
    ~TF_JSQ() override;

    // Lays out the screen of function `functionName` and starts the clock.
    void prepare(const QString &functionName);
    int INP(const QString &, const QString &, const QString &functionName);

    StageTimer &timer() { return *m_timer; }
    // The hot areas Label1..Label4 (index 0..3) at their design rectangles.
    StageLabel *area(int index) const { return m_areas.value(index); }
    static QRect areaRect(int index);
    void clickArea(int index);
    // The clock labels of element "计时".
    QList<StageLabel *> clockLabels() const { return m_clocks; }
    // The frame behind each clock label; its look tells the clock's phase.
    QList<StagePanel *> clockFrames() const { return m_frames; }
    QString returnedTime() const { return dm().TimerStart; }

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void showClock();

    ElapsedMonotonicClock m_ownClock;
    MonotonicClock *m_clock;
    std::unique_ptr<StageTimer> m_timer;
    QList<StageLabel *> m_areas;
    QList<StageLabel *> m_clocks;
    QList<StagePanel *> m_frames;
    QList<QColor> m_colors; // each clock's colour from the layout
    QList<QFont> m_fonts;   // and its font
};

} // namespace qs
