#pragma once
// The contestant grid of the buzzer console, laid out by layout element
// "抢答器" of module "1010": Hang rows; min(Lie, number of groups) columns
// centred in the control bar; cell (i, j) at left = first + j x (WIDTH + LJ),
// top = TOP + i x (HEIGHT + HJ); the score label 40 pixels below the number.
// Groups fill the cells row by row; cells beyond the groups stay empty.
#include "core/records.h"

#include <QList>
#include <QRect>
#include <optional>

namespace qs {

struct ConsoleCell
{
    int row = 0;
    int column = 0;
    QRect numberRect;
    QRect scoreRect;
    std::optional<int> group; // none: an empty cell
};

// Rows x columns cells; none when the element's Hang or Lie is not positive
// or there are no groups. `groups` are group numbers in groupno order.
QList<ConsoleCell> consoleGridLayout(const TShuXing &element, int barWidth, const QList<int> &groups);

constexpr int ConsoleScoreOffset = 40;

} // namespace qs
