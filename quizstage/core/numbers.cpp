#include "numbers.h"

#include <array>

#include <cmath>

namespace qs {

std::optional<int> strToIntStrict(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    if (text.startsWith(QLatin1Char('$'))) {
        const QString digits = text.mid(1);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (QChar c : digits)
            if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                return std::nullopt;
        const uint value = digits.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return static_cast<int>(value);
    }
    int start = (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    for (int i = start; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QColor colorFromStored(int value)
{
    const auto bits = static_cast<quint32>(value);
    if ((bits >> 24) == 0xFF)
        return QColor((bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF);
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QString storedColorText(const QColor &color)
{
    const quint32 bgr = (quint32(color.blue()) << 16) | (quint32(color.green()) << 8) | quint32(color.red());
    return QLatin1Char('$') + QStringLiteral("%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

bool isBoldText(const QString &text) { return text.trimmed() == QStringLiteral("粗体"); }

QString formatScore(double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    const double scale = std::pow(10.0, decimals);
    // Nudge by a relative epsilon so 2.675 (stored as 2.67499…) still rounds up.
    const double scaled = value * scale;
    const double rounded = std::round(scaled + (scaled >= 0 ? 1e-9 : -1e-9) * std::max(1.0, std::abs(scaled)));
    double result = rounded / scale;
    if (result == 0.0)
        result = 0.0; // no "-0"
    return QString::number(result, 'f', decimals);
}

int decimalsOfFormat(const QString &format)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

QString storedColorDecimal(const QColor &color)
{
    const int value = color.red() | (color.green() << 8) | (color.blue() << 16);
    return QString::number(value);
}

namespace {
const std::array<QRgb, 16> kEditorColors = {
    qRgb(0, 0, 0),     qRgb(128, 0, 0),     qRgb(0, 128, 0),     qRgb(128, 128, 0),   qRgb(0, 0, 128), qRgb(128, 0, 128),
    qRgb(0, 128, 128), qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(255, 255, 0),
    qRgb(0, 0, 255),   qRgb(255, 0, 255),   qRgb(0, 255, 255),   qRgb(255, 255, 255),
};
} // namespace

QColor editorColor(int index)
{
    if (index < 0 || index >= int(kEditorColors.size()))
        return QColor(Qt::black);
    return QColor(kEditorColors[size_t(index)]);
}

int editorColorCount() { return int(kEditorColors.size()); }

} // namespace qs
