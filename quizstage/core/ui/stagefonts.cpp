#include "stagefonts.h"

#include <QApplication>
#include <QStringList>

namespace qs {

namespace {
// One sans family for everything the hall reads: the settings may name
// serif or brush faces (宋体, 楷体, Times New Roman), but a broadcast picture
// keeps one family, so every name maps to the same sans face.
const QString kSans = QStringLiteral("Noto Sans CJK SC");
const QString kLatinSans = QStringLiteral("DejaVu Sans");
} // namespace

QString stageFamily() { return kSans; }

void installStageFonts()
{
    const char *const windowsNames[] = {
        "黑体",
        "微软雅黑",
        "幼圆",
        "宋体",
        "新宋体",
        "仿宋",
        "仿宋_GB2312",
        "楷体",
        "楷体_GB2312",
        "隶书",
        "华文行楷",
        "Times New Roman",
        "黑Times New Roman",
        "Arial",
        "Tahoma",
        "MS Sans Serif",
    };
    for (const char *name : windowsNames)
        QFont::insertSubstitutions(QString::fromUtf8(name), {kSans, kLatinSans});
    QFont::insertSubstitutions(kLatinSans, {kSans});

    QFont base(kSans);
    base.setStyleHint(QFont::SansSerif);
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
    // The stored family is not used: the stage has one face (see above).
    Q_UNUSED(family);
    QFont f(kSans);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(stagePixelSize(sizePt));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace qs
