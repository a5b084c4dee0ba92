#pragma once
// TF_PWJS, the judge introduction ("评委介绍", screen code 5): judge-number
// buttons and, for the chosen judge, a photo and an introduction. A double
// click on the background, the corner label or Esc closes.
#include "core/ui/stagescreen.h"

namespace qs {

class StageLabel;

class TF_PWJS : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_PWJS(StageContext &context, QWidget *parent = nullptr);

    void prepare(const QString &functionName);
    int inp(const QString &functionName);
    // Shows judge `number`; a number without a judge does nothing.
    void showJudge(int number);

    int buttonCount() const;
    QString introduction() const;
    bool photoShown() const;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QList<QLabel *> m_photos;
    QList<StageLabel *> m_intros;
    QList<QWidget *> m_buttons;
};

} // namespace qs
