#pragma once
// TF_DF, a group's score sheet (screen code 13): its score in every round
// and its final score, with group-number buttons to switch groups, the
// group's name and introduction. A double click on the background, the
// corner label or Esc closes.
#include "judging/logic/judgedrounds.h"

#include "core/ui/stagescreen.h"

#include <memory>

namespace qs {

class StageLabel;
class StagePanel;

class TF_DF : public StageScreen
{
    Q_OBJECT
public:
    explicit TF_DF(StageContext &context, QWidget *parent = nullptr);
    ~TF_DF() override;

    void prepare(int group, const QString &functionName);
    int inp(const QString &group, const QString &functionName);
    void showGroup(int group);

    int group() const { return m_group; }
    // "item\tvalue" per visible row.
    QStringList sheetLines() const;
    QString introduction() const;
    int groupButtonCount() const { return int(m_buttons.size()); }

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::unique_ptr<JudgedRounds> m_rounds;
    int m_group = 0;
    QList<StageLabel *> m_titles;
    QList<StageLabel *> m_names;
    QList<QLabel *> m_photos;
    StageLabel *m_intro = nullptr;
    StagePanel *m_sheetPanel = nullptr;
    QList<StageLabel *> m_items;
    QList<StageLabel *> m_points;
    QList<QWidget *> m_buttons;
    StageLabel *m_corner = nullptr;
};

} // namespace qs
