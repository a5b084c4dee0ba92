#include "stagepicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

namespace qs {

bool isBackgroundPictureFile(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toUpper();
    return suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG") || suffix == QLatin1String("BMP");
}

namespace {
QImage readPicture(const QString &file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // Content decides the decoder: a file misnamed by its extension still shows.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}
} // namespace

bool loadRoundedPicture(QLabel *picture, const QString &file, qreal radius)
{
    if (!picture || file.isEmpty() || picture->size().isEmpty())
        return false;
    const QImage source = readPicture(file);
    if (source.isNull())
        return false;
    constexpr qreal kRatio = 2.0;
    const QSize size = picture->size() * kRatio;
    QImage rounded(size, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    {
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The corners are cut a little inside the picture's own rounding.
        const QRectF shape = QRectF(rounded.rect()).adjusted(kRatio, kRatio, -kRatio, -kRatio);
        const qreal r = std::min(shape.width(), shape.height()) * radius;
        p.setPen(Qt::NoPen);
        p.setBrush(QBrush(scaled));
        p.drawRoundedRect(shape, r, r);
    }
    rounded.setDevicePixelRatio(kRatio);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap::fromImage(rounded));
    return true;
}

bool loadStretchedPicture(QLabel *picture, const QString &file)
{
    if (!picture || file.isEmpty())
        return false;
    const QImage image = readPicture(file);
    if (image.isNull())
        return false;
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap::fromImage(image));
    return true;
}

QString generalBackgroundFile(const ProgramFolder &folder) { return folder.file(QStringLiteral("Res/images/通用背景.jpg")); }

void ShowBackground(const ProgramFolder &folder, const TGNMK &module, QLabel *picture, Sound &sound)
{
    if (folder.fileExists(module.BackPicture)) {
        const QString file = folder.resolve(module.BackPicture);
        if (isBackgroundPictureFile(file))
            loadStretchedPicture(picture, file);
    } else {
        const QString general = generalBackgroundFile(folder);
        if (QFileInfo(general).isFile())
            loadStretchedPicture(picture, general);
    }
    if (folder.fileExists(module.BackSound))
        sound.PlaySound(folder.resolve(module.BackSound));
}

} // namespace qs
