#pragma once
// Small pieces the show screens share: an invisible area that takes clicks
// and double clicks (the corners and backgrounds that close a screen), and
// the caption style of a settings style.
#include "core/ui/stagekit.h"
#include "shows/logic/awards.h"

#include <QWidget>

namespace qs {

class StageScreen;

class StageCatcher : public QWidget
{
    Q_OBJECT
public:
    explicit StageCatcher(QWidget *parent, const QRect &area);

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// An invisible close area on the screen's stage (raised above the rest).
StageCatcher *addCloseArea(StageScreen *screen, const QRect &area);
// The 100 x 100 close area in the stage's bottom-right corner.
inline QRect cornerCloseArea() { return QRect(924, 668, 100, 100); }

CaptionStyle captionStyleOf(const ShowTextStyle &style);

} // namespace qs
