/*
 * Reads the voting chart's options from section Chart_TP and formats the value/percentage marks
 * drawn on its points.
 */
#include "votesettings.h"

#include <QLocale>

namespace qs {

VoteChartSettings VoteChartSettings::read(const Settings &s)
{
    const QString sec = QStringLiteral("Chart_TP");
    auto flag = [&](const char *key) { return s.readBool(sec, QLatin1String(key)); };
    VoteChartSettings c;
    // Later flags override earlier ones: if Chart_TP_1 and Chart_TP_3 are both true, the chart is
    // a pie; with none true, the default kind stays.
    if (flag("Chart_TP_1"))
        c.kind = Kind::VerticalBars;
    if (flag("Chart_TP_2"))
        c.kind = Kind::HorizontalBars;
    if (flag("Chart_TP_3"))
        c.kind = Kind::Pie;
    c.optionAxis = flag("Chart_TP_XX");
    c.chartWhileVoting = flag("Chart_TP_SS");
    c.timerWhileVoting = flag("Chart_TP_SDS");
    c.itemTitle = flag("Chart_TP_BT");
    c.oneColour = flag("Chart_TP_Color_YN");
    c.colour = s.readColor(sec, QStringLiteral("Chart_TP_Color"));
    c.titleFont = s.readString(sec, QStringLiteral("Chart_TP_FontName"));
    c.titleSize = s.readInt(sec, QStringLiteral("Chart_TP_FTFont_Size"));
    c.titleColour = s.readColor(sec, QStringLiteral("Chart_TP_FTFont_Color"));
    c.footFont = s.readString(sec, QStringLiteral("Chart_TP_TitleName"));
    c.footSize = s.readInt(sec, QStringLiteral("Chart_TP_TitleFont_Size"));
    c.footColour = s.readColor(sec, QStringLiteral("Chart_TP_TitleFont_Color"));
    return c;
}

QString voteMarkText(double value, double percent, bool values, bool percentages, int decimals)
{
    // Decimals are clamped to 0..6.
    decimals = qBound(0, decimals, 6);
    QLocale c = QLocale::c();
    // Resetting the C locale's options turns group separators on: 1234.5 with 2 decimals gives
    // "1,234.50".
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    // "#,##0.00": grouped value with DJ decimals; "##.##%": up to DJ
    // decimals, trailing zeros dropped.
    const QString v = c.toString(value, 'f', decimals);
    QString p = QString::number(percent, 'f', decimals);
    // Trailing zeros are stripped only after a dot, so 12.50 becomes "12.5" and 50.00 becomes
    // "50", while "100" from 0 decimals stays intact.
    if (p.contains(QLatin1Char('.'))) {
        while (p.endsWith(QLatin1Char('0')))
            p.chop(1);
        if (p.endsWith(QLatin1Char('.')))
            p.chop(1);
    }
    p += QLatin1Char('%');
    // Both flags give "1,234.50 12.5%". Neither flag gives "".
    if (values && percentages)
        return v + QLatin1Char(' ') + p;
    if (percentages)
        return p;
    return values ? v : QString();
}

} // namespace qs
