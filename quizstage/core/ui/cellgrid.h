#pragma once
// Cell grids: one layout element (rows x columns, cell size and gaps, font,
// kind) turned into a grid of captions, pictures or picture buttons.
#include "core/programfolder.h"
#include "core/records.h"
#include "stagelabel.h"

#include <QFrame>
#include <QLabel>
#include <QRect>
#include <QVector>

namespace qs {

template <typename T> using CellArray = QVector<QVector<T *>>; // [row][column]

using TBTN = CellArray<QFrame>;     // panels of picture buttons
using TIMG = CellArray<QLabel>;     // pictures
using TLBL = CellArray<StageLabel>; // captions

struct CellGrids
{
    int rows = 0;
    int cols = 0;
    TBTN panels;   // kind 2
    TIMG pictures; // kind 1, and the pictures inside kind 2 panels
    TLBL captions; // kind 0, and the captions on kind 2 panels
};

// Where cell (row, col) sits: top = row x Height + Top + row x RowGap,
// left = col x Width + Left + col x ColGap.
QRect cellRect(const TShuXing &style, int row, int col);

// Builds the cells of one element on `parent`:
//   kind 0: an auto-sized transparent caption with the element's font;
//   kind 1: a stretched picture Width x Height (the screen loads it);
//   kind 2: a borderless panel Width x Height holding a stretched picture
//           (the element's Picture, else the program folder's button/btf02.jpg)
//           and a transparent caption with the element's font, centred on the
//           panel, hand cursor, tag = row + 1 (panel and caption).
// Rows or Cols of 0, or another kind, build nothing. Captions get their text
// from the screen.
CellGrids BuildCells(const TShuXing &style, QWidget *parent, const ProgramFolder &folder);

} // namespace qs
