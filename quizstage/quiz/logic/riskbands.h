#pragma once
// The risk rounds (category 3) side by side: one band per round in txno
// order, each with the numbers of its questions as tiles. An asked question
// keeps its place as a hidden tile; a pick plays that question with its own
// round's points, time and score ratio.
#include "roundmenumodel.h"

#include "core/records.h"
#include "core/settings.h"

#include <QList>
#include <QRect>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

struct RiskTile
{
    int number = 0;     // stno
    bool asked = false; // haveselect <> 0: the tile is hidden, its place kept
};

struct RiskBand
{
    RoundRow round; // the band's own row of sttx
    QList<RiskTile> tiles;
};

// Where the bands and their tiles sit (section HJ_FXT). A band is 840 wide
// at left 90; its height follows the tile rows; bands stack from y 150.
struct RiskLayout
{
    static constexpr int kBandLeft = 90;
    static constexpr int kBandWidth = 840;
    static constexpr int kFirstBandTop = 150;
    static constexpr int kCaptionWidth = 180;
    static constexpr int kCaptionHeight = 60;
    // The command bar's band: what reaches below this is covered by it.
    static constexpr int kStageBottom = 709;

    int tileLeft = 350; // HJ_FXT_TH_LEFT, inside the band
    int tileTop = 200;  // HJ_FXT_TH_TOP1, inside the band
    int rowGap = 30;
    int colGap = 15;
    int rows = 2;
    int cols = 8;
    int width = 50;
    int height = 50;

    bool operator==(const RiskLayout &) const = default;
    int capacity() const { return rows * cols; }
    int bandHeight() const { return 2 * tileTop + (rows - 1) * (rowGap + height) + height; }
    QRect band(int index) const { return QRect(kBandLeft, index * bandHeight() + kFirstBandTop, kBandWidth, bandHeight()); }
    // The caption panel, centred vertically in the band, left of the tiles.
    QRect caption(int index) const;
    // Tile `index` (row by row) of band `band`, in stage coordinates. Tiles
    // past the band's right edge are drawn whole.
    QRect tile(int band, int index) const;
};

// The layout of the settings; a value that does not convert takes the
// catalogue's default.
RiskLayout readRiskLayout(const Settings &settings);

// The risk rounds in txno order.
QList<RoundRow> riskRounds(QSqlDatabase db, bool *ok = nullptr);
// Each risk round's band: its questions by number (not the title page), at
// most `capacity` tiles.
QList<RiskBand> readRiskBands(QSqlDatabase db, int capacity, bool *ok = nullptr);

// Bands of this layout that reach below the stage's usable height, one line
// each naming the settings that place them.
QStringList riskLayoutProblems(const RiskLayout &layout, const QList<RoundRow> &rounds);

// A pick of question `number` of `band`: PickedNumber, RoundName, Category
// "3", ScoreRatio (the band's own jfb), points and time of that round,
// GroupFilter "1000".
void pickRiskQuestion(const RoundRow &band, int number, stred &round);

// A score ratio in its shortest form: 1, 1.5.
QString ratioText(double ratio);

// The tile captions in tile order separated by one space, "-" for an asked
// question's hidden tile.
QString riskTileText(const RiskBand &band);
// The band as one line: txno, name, jfb and the tile captions separated by
// one space ("-" for an asked question's hidden tile), tab-separated.
QString riskBandLine(const RiskBand &band);

} // namespace qs
