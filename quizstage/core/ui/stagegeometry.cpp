#include "stagegeometry.h"

#include "core/ansi.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QWidget>

#include <algorithm>

namespace qs {

QRect centredStageRect(const QSize &screenSize)
{
    // C++ integer division truncates toward zero, as the layout requires.
    return QRect((screenSize.width() - kStageWidth) / 2, (screenSize.height() - kStageHeight) / 2, kStageWidth, kStageHeight);
}

StageScaling stageScalingFor(const QSize &screenSize)
{
    StageScaling s;
    if (screenSize.isEmpty())
        return s;
    s.factor = std::min(double(screenSize.width()) / kStageWidth, double(screenSize.height()) / kStageHeight);
    const int w = int(kStageWidth * s.factor + 0.5);
    const int h = int(kStageHeight * s.factor + 0.5);
    s.target = QRect((screenSize.width() - w) / 2, (screenSize.height() - h) / 2, w, h);
    return s;
}

void CenterStagePanel(QWidget *panel, const QSize &screenSize)
{
    if (!panel)
        return;
    panel->setGeometry(centredStageRect(screenSize));
    panel->setVisible(true);
}

void CenterStagePanel(QWidget *panel)
{
    if (!panel)
        return;
    // A panel inside a window is centred in it (a stage screen's window fills
    // the display; on the stage itself the panel covers it); a panel that is
    // a window of its own is centred on its display.
    if (QWidget *parent = panel->parentWidget()) {
        CenterStagePanel(panel, parent->size());
        return;
    }
    QScreen *screen = panel->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    CenterStagePanel(panel, screen ? screen->geometry().size() : kStageSize);
}

int fittedColumnWidth(int longestAnsiBytes) { return 8 * longestAnsiBytes + 3; }

void FitGridColumns(QTableWidget *grid)
{
    if (!grid)
        return;
    // Narrow columns are allowed: the width follows the text alone.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < grid->columnCount(); ++c) {
        int longest = 0;
        if (const QTableWidgetItem *header = grid->horizontalHeaderItem(c))
            longest = ansiByteLength(header->text());
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem *item = grid->item(r, c))
                longest = std::max(longest, ansiByteLength(item->text()));
        grid->setColumnWidth(c, fittedColumnWidth(longest));
    }
}

} // namespace qs
