#pragma once
// The voting chart's settings (section Chart_TP), read each time the voting
// screen opens.
#include "core/settings.h"

#include <QColor>
#include <QString>

namespace qs {

struct VoteChartSettings
{
    enum class Kind { VerticalBars, HorizontalBars, Pie };

    Kind kind = Kind::VerticalBars; // the last of Chart_TP_1, _2, _3 that is true
    bool optionAxis = false;        // Chart_TP_XX
    bool chartWhileVoting = true;   // Chart_TP_SS
    bool timerWhileVoting = true;   // Chart_TP_SDS
    bool itemTitle = true;          // Chart_TP_BT
    bool oneColour = true;          // Chart_TP_Color_YN
    QColor colour;                  // Chart_TP_Color
    QString titleFont;              // Chart_TP_FontName
    int titleSize = 20;             // Chart_TP_FTFont_Size
    QColor titleColour;             // Chart_TP_FTFont_Color
    QString footFont;               // Chart_TP_TitleName
    int footSize = 20;              // Chart_TP_TitleFont_Size
    QColor footColour;              // Chart_TP_TitleFont_Color

    static VoteChartSettings read(const Settings &settings);
};

// The marks of the chart's points ("投票选项": Trans values, View
// percentages, DJ decimals). `percent` of the whole tally, 0..100.
QString voteMarkText(double value, double percent, bool values, bool percentages, int decimals);

} // namespace qs
