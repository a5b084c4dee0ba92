#pragma once
// The stage look for widgets: a panel that paints a stage frame behind its
// children, and the styling of the few desktop widgets the stage shows
// (grids, the operator's combo boxes), so nothing grey, white or native is
// projected to the hall.
#include "stageframes.h"

#include <QWidget>

class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QAbstractScrollArea;

namespace qs {

// A transparent widget that paints a stage frame over its whole rectangle.
class StagePanel : public QWidget
{
    Q_OBJECT
public:
    explicit StagePanel(StageFrame frame = StageFrame::Board, QWidget *parent = nullptr);

    StageFrame frame() const { return m_frame; }
    // Repaints in another frame (a state change: running, winner, foul...).
    void setFrame(StageFrame frame);
    // Rounding in pixels; below zero the frame's own.
    void setRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StageFrame m_frame;
    qreal m_radius = -1;
};

// A grid on the stage: cream rows on the board, gold header, gold rules,
// no native scrollbars, no focus rectangle, transparent around the rows.
void styleStageTable(QAbstractItemView *view);
// An operator's combo box placed on the stage: a cream card with a gold
// edge and a styled list, opened with the mouse.
void styleStageCombo(QComboBox *combo);
// An operator's text field placed on the stage: a cream card with a gold
// edge, like the combo boxes.
void styleStageEdit(QLineEdit *edit);
// A scroll area that must scroll on the stage: thin gold handles instead of
// the desktop's scrollbars.
void styleStageScrollBars(QAbstractScrollArea *area);

} // namespace qs
