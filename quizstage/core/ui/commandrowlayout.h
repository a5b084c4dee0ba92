#pragma once
// Where the items of a command row sit: `count` items of one width side by
// side with the style's gap, at the style's top and height, centred on the
// 1024-wide stage as if the row had `gapCount` gaps (the command bar centres
// n buttons with n gaps, the question screen's row with n - 1).
#include "core/records.h"

#include <QRect>

namespace qs {

struct CommandRowLayout
{
    int count = 0;
    int first = 0; // left of the first item
    int itemWidth = 0;
    int gap = 0;
    int top = 0;
    int height = 0;

    static constexpr int kStageWidth = 1024;

    static CommandRowLayout centred(int count, int itemWidth, const TShuXing &style, int gapCount)
    {
        CommandRowLayout row;
        row.count = count;
        row.itemWidth = itemWidth;
        row.gap = style.ColGap;
        row.top = style.Top;
        row.height = style.ButtonHeight;
        row.first = (kStageWidth - count * itemWidth - gapCount * style.ColGap) / 2;
        return row;
    }

    QRect item(int index) const { return QRect(first + index * (itemWidth + gap), top, itemWidth, height); }
};

} // namespace qs
