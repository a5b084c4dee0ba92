/*
 * Reads a picture file into a tile pixmap with clear corners, then lays that pixmap, stretched,
 * under a caption button. A null pixmap leaves the button with its caption only.
 */
#include "tilepicture.h"

#include "core/ui/stagepicture.h"

#include <QLabel>

namespace qs {

QPixmap tilePixmap(const QString &file)
{
    const QImage image = readStagePicture(file);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(withClearCorners(image));
}

PictureButton *makeTile(QWidget *parent, const QRect &geometry, const QPixmap &picture, const CaptionStyle &style)
{
    auto *tile = new PictureButton(parent, geometry, QString(), style);
    if (!picture.isNull()) {
        auto *label = new QLabel(tile);
        label->setGeometry(0, 0, geometry.width(), geometry.height());
        // Clicks pass through the picture to the tile, and lower() keeps the caption above it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setScaledContents(true);
        label->setPixmap(picture);
        label->lower();
    }
    return tile;
}

} // namespace qs
