/*
 * Computes the buzzer console's cell rectangles from one layout element, centring the columns in
 * the bar and giving group numbers to the cells row by row.
 */
#include "consolelayout.h"

#include <algorithm>

namespace qs {

QList<ConsoleCell> consoleGridLayout(const TShuXing &element, int barWidth, const QList<int> &groups)
{
    QList<ConsoleCell> cells;
    if (element.Rows <= 0 || element.Cols <= 0 || groups.isEmpty())
        return cells;
    // Fewer groups than Cols narrow the grid, so only the columns in use are centred.
    const int columns = std::min(element.Cols, int(groups.size()));
    // Example: bar 800, 3 columns, Width 100, ColGap 20 gives (800 - 300 - 40) / 2 = 230.
    const int firstLeft = (barWidth - columns * element.Width - (columns - 1) * element.ColGap) / 2;
    for (int i = 0; i < element.Rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            ConsoleCell c;
            c.row = i;
            c.column = j;
            c.numberRect = QRect(firstLeft + j * (element.Width + element.ColGap),
                                 element.Top + i * (element.Height + element.RowGap), element.Width, element.Height);
            c.scoreRect = c.numberRect.translated(0, ConsoleScoreOffset);
            // With 2 rows, 3 columns and 4 groups, indices 4 and 5, that is cells (1,1) and (1,2),
            // stay empty.
            const int index = i * columns + j;
            if (index < groups.size())
                c.group = groups.at(index);
            cells << c;
        }
    }
    return cells;
}

} // namespace qs
