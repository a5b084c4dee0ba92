#include "stagefonts.h"

#include <QApplication>
#include <QStringList>

namespace qs {

namespace {
const QString kSans = QStringLiteral("Noto Sans CJK SC");
const QString kSerif = QStringLiteral("Noto Serif CJK SC");
const QString kLatinSans = QStringLiteral("DejaVu Sans");
const QString kLatinSerif = QStringLiteral("DejaVu Serif");
} // namespace

void installStageFonts()
{
    struct Mapping
    {
        const char *family;
        QStringList substitutes;
    };
    const Mapping mappings[] = {
        {"黑体", {kSans, kLatinSans}},
        {"微软雅黑", {kSans, kLatinSans}},
        {"幼圆", {kSans, kLatinSans}},
        {"宋体", {kSerif, kLatinSerif}},
        {"新宋体", {kSerif, kLatinSerif}},
        {"仿宋", {kSerif, kLatinSerif}},
        {"仿宋_GB2312", {kSerif, kLatinSerif}},
        {"楷体", {kSerif, kLatinSerif}},
        {"楷体_GB2312", {kSerif, kLatinSerif}},
        {"隶书", {kSerif, kLatinSerif}},
        {"华文行楷", {kSerif, kLatinSerif}},
        {"Times New Roman", {kLatinSerif, kSerif}},
        {"黑Times New Roman", {kLatinSerif, kSans}},
        {"Arial", {kLatinSans, kSans}},
        {"Tahoma", {kLatinSans, kSans}},
        {"MS Sans Serif", {kLatinSans, kSans}},
    };
    for (const Mapping &m : mappings)
        QFont::insertSubstitutions(QString::fromUtf8(m.family), m.substitutes);
    // Latin families fall back to the CJK face for Chinese characters.
    QFont::insertSubstitutions(kLatinSerif, {kSerif});
    QFont::insertSubstitutions(kLatinSans, {kSans});

    QFont base(kSans);
    base.setPixelSize(stagePixelSize(10));
    QApplication::setFont(base);
}

int stagePixelSize(int sizePt)
{
    if (sizePt <= 0)
        sizePt = 12;
    return (sizePt * 4 + 1) / 3;
}

QFont stageFont(const QString &family, int sizePt, bool bold)
{
    QFont f;
    if (!family.trimmed().isEmpty())
        f.setFamily(family.trimmed());
    f.setPixelSize(stagePixelSize(sizePt));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace qs
