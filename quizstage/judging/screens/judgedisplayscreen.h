#pragma once
// TF_PF, the judges' score display (screen code 12): every judge's name,
// photo and live score, taken as digits from the network keypads (UDP port
// 1234, unweighted), with menu buttons that reveal the dropped highest and
// lowest scores and store the average for group G. The menu shows in the
// bottom band (y 709–767); the 73 × 65 corner at the bottom right and Esc
// close.
#include "judgesview.h"
#include "judging/logic/judgedrounds.h"
#include "judging/logic/judgepanel.h"

#include "core/clock/scheduler.h"
#include "core/ui/stagescreen.h"

#include <memory>

namespace qs {

class JudgingLinks;
class PictureButton;
class StageLabel;
class StagePanel;

class TF_PF : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_PF(StageContext &context, QWidget *parent = nullptr);
    ~TF_PF() override;

    // T: the caption text (first launcher argument), G: the group.
    void prepare(const QString &caption, int group, const QString &functionName);
    int inp(const QString &caption, const QString &group, const QString &functionName);

    void menuClick(const QString &caption);
    void refreshJudges() { m_view.refresh(*m_panel); }
    JudgePanel &panel() { return *m_panel; }
    JudgingLinks *links() const { return m_links.get(); }
    const JudgesView &judgesView() const { return m_view; }
    QStringList resultLines() const;
    bool isMenuShown() const;
    static QRect closeCorner() { return QRect(1024 - 73, 768 - 65, 73, 65); }
    void pointerAt(const QPoint &stagePos) override;

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    QtScheduler m_scheduler;
    std::unique_ptr<JudgePanel> m_panel;
    std::unique_ptr<JudgedRounds> m_rounds;
    std::unique_ptr<JudgingLinks> m_links;
    JudgesView m_view;
    QString m_caption;
    int m_group = 0;
    StagePanel *m_resultPanel = nullptr;
    QList<StageLabel *> m_lines;
    QList<PictureButton *> m_menu;
    StageLabel *m_corner = nullptr;
    QWidget *m_lamp = nullptr;
};

} // namespace qs
