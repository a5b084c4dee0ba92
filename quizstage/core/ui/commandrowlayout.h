#pragma once
// Where the items of a command row sit: `count` items of one width side by
// side with the style's gap, at the style's top and height, centred on the
// 1024-wide stage as if the row had `gapCount` gaps (the command bar centres
// n buttons with n gaps, the question screen's row with n - 1).
//
// A row that does not fit the stage that way (an organiser added entries)
// is fitted: its items shrink, truly centred, down to the narrowest width
// its captions still read at; below that the row wraps into more rows of
// that width or wider, each centred, the last at the style's top and the
// others above it, so that the bar stays at the bottom of the stage.
#include "core/records.h"

#include <QRect>
#include <QtGlobal>

namespace qs {

struct CommandRowLayout
{
    int count = 0;
    int first = 0; // left of the first item (of a single row)
    int itemWidth = 0;
    int gap = 0;
    int top = 0; // top of the bottom row
    int height = 0;
    int rows = 1;
    int perRow = 0; // items in each row but the last, which may hold fewer
    int rowGap = 0;

    static constexpr int kStageWidth = 1024;
    // A fitted row keeps this far from the stage's edges.
    static constexpr int kFittedMargin = 8;

    // The row as the stage lays it out when it fits: one row, first item
    // at (1024 - count x itemWidth - gapCount x gap) / 2.
    static CommandRowLayout centred(int count, int itemWidth, const TShuXing &style, int gapCount)
    {
        CommandRowLayout row;
        row.count = count;
        row.perRow = count;
        row.itemWidth = itemWidth;
        row.gap = style.ColGap;
        row.rowGap = style.ColGap;
        row.top = style.Top;
        row.height = style.ButtonHeight;
        row.first = (kStageWidth - count * itemWidth - gapCount * style.ColGap) / 2;
        return row;
    }

    // The centred row when it lies on the stage; else truly centred, its
    // items as wide as `itemWidth` (or `minItemWidth` when that is wider)
    // or shrunk down to `minItemWidth`; else wrapped into as few rows as
    // that minimum allows, balanced, each row centred.
    static CommandRowLayout fitted(int count, int itemWidth, int minItemWidth, const TShuXing &style, int gapCount)
    {
        CommandRowLayout row = centred(count, itemWidth, style, gapCount);
        if (count <= 0 || row.fitsStage())
            return row;
        const int room = kStageWidth - 2 * kFittedMargin;
        const int gap = qMax(0, row.gap);
        const int narrowest = qMax(1, minItemWidth);
        const int widest = qMax(itemWidth, narrowest);
        auto widthFor = [&](int inRow) { return qMin(widest, (room - (inRow - 1) * gap) / inRow); };
        int perRow = count;
        if (widthFor(count) < narrowest) {
            const int most = qMax(1, (room + gap) / (narrowest + gap));
            const int rows = (count + most - 1) / most;
            perRow = (count + rows - 1) / rows;
        }
        row.gap = gap;
        row.rowGap = gap;
        row.perRow = perRow;
        row.rows = (count + perRow - 1) / perRow;
        row.itemWidth = qMax(1, widthFor(perRow));
        row.first = rowLeft(perRow, row.itemWidth, gap);
        return row;
    }

    // The left of the first of `inRow` items, truly centred.
    static int rowLeft(int inRow, int width, int gap) { return (kStageWidth - inRow * width - (inRow - 1) * gap) / 2; }

    // Every item lies on the stage's width.
    bool fitsStage() const
    {
        for (int i = 0; i < count; ++i)
            if (item(i).left() < 0 || item(i).right() >= kStageWidth)
                return false;
        return true;
    }

    // The top of the highest row.
    int topOfRows() const { return top - (rows - 1) * (height + rowGap); }

    QRect item(int index) const
    {
        if (rows <= 1)
            return QRect(first + index * (itemWidth + gap), top, itemWidth, height);
        const int row = index / perRow;
        const int column = index % perRow;
        const int inRow = qMin(perRow, count - row * perRow);
        return QRect(rowLeft(inRow, itemWidth, gap) + column * (itemWidth + gap), top - (rows - 1 - row) * (height + rowGap),
                     itemWidth, height);
    }
};

} // namespace qs
