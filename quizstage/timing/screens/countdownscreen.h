#pragma once
// The countdown screen TF_djs ("倒计时"): one huge clock over the background,
// the command bar "开始", "暂停", "复位", the time box and "返回".
#include "core/clock/monotonicclock.h"
#include "core/ui/stagescreen.h"
#include "timing/logic/stageclocks.h"

#include <memory>

class QLineEdit;

namespace qs {

class HubTimerDisplay;
class StageLabel;
class StagePanel;

class TF_djs : public StageScreen
{
    Q_OBJECT
public:
    // `clock` (else the monotonic clock) drives the one-second steps.
    explicit TF_djs(StageContext &context, MonotonicClock *clock = nullptr, QWidget *parent = nullptr);
    ~TF_djs() override;

    // Lays the screen out (mode 1, the free countdown).
    void prepare();
    int inp(int mode);

    CountdownClock &countdown() { return *m_countdown; }
    StageLabel *clockLabel() const { return m_label; }
    // The frame the clock sits in; its look tells the state (running, the
    // last seconds, time up).
    StagePanel *clockFrame() const { return m_face; }
    QLineEdit *timeBox() const { return m_box; }
    // Enter in the time box.
    void MEKeyPress();
    // Label1's text when the screen closed.
    QString returnedTime() const { return m_returned; }

    void runCommand(const QString &name) override;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showClock();

    ElapsedMonotonicClock m_ownClock;
    std::unique_ptr<HubTimerDisplay> m_display;
    std::unique_ptr<CountdownClock> m_countdown;
    StagePanel *m_face = nullptr;
    StageLabel *m_label = nullptr;
    QLineEdit *m_box = nullptr;
    QString m_returned;
};

} // namespace qs
