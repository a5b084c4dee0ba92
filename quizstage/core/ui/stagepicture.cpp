/*
 * Loads pictures for stage controls through one reader that decides the format from the file's
 * content, either stretched straight into a label or drawn with rounded corners. Also chooses a
 * function module's background picture and sound, and can make the one-colour surround of a button
 * picture transparent. The loaders return false and leave the label as it was when the file is
 * empty or cannot be read.
 */
#include "stagepicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <vector>

namespace qs {

bool isBackgroundPictureFile(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toUpper();
    // The suffix is upper-cased, so the test ignores case; any other extension, such as PNG,
    // fails.
    return suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG") || suffix == QLatin1String("BMP");
}

bool loadRoundedPicture(QLabel *picture, const QString &file, qreal radius)
{
    // The label must already have its final size, since the rounded image is built at that size
    // and an empty size gives nothing to draw.
    if (!picture || file.isEmpty() || picture->size().isEmpty())
        return false;
    const QImage source = readStagePicture(file);
    if (source.isNull())
        return false;
    constexpr qreal kRatio = 2.0;
    // The image is drawn at twice the label's size and tagged with that pixel ratio so curved
    // edges stay smooth when shown scaled; a 100 x 40 label gets a 200 x 80 image.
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
        // The radius is a fraction of the shorter side of the inset shape: a 196 x 76 shape with
        // radius 0.25 gets corners of 19 pixels.
        const qreal r = std::min(shape.width(), shape.height()) * radius;
        p.setPen(Qt::NoPen);
        // Filling the rounded rectangle with a brush of the scaled image clips the picture to that
        // shape; the brush keeps the image's origin, so the inset does not shift the picture.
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
    const QImage image = readStagePicture(file);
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
        // A module picture that exists in another format shows nothing, and the general background
        // is not tried in that case.
        if (isBackgroundPictureFile(file))
            loadStretchedPicture(picture, file);
    } else {
        const QString general = generalBackgroundFile(folder);
        // The general background is only loaded when it is a regular file; otherwise the label
        // keeps what it showed.
        if (QFileInfo(general).isFile())
            loadStretchedPicture(picture, general);
    }
    if (folder.fileExists(module.BackSound))
        sound.PlaySound(folder.resolve(module.BackSound));
}

QImage readStagePicture(const QString &file)
{
    if (file.isEmpty())
        return QImage();
    QImageReader reader(file);
    // Auto-transform applies an orientation the file records, and content-based detection reads
    // files whose extension does not match their format.
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage withClearCorners(const QImage &image)
{
    // Pictures under 4 pixels wide or high are returned unchanged.
    if (image.width() < 4 || image.height() < 4)
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const int w = out.width();
    const int h = out.height();
    // The top-left pixel sets the surround colour. Distance is the sum of the RGB differences:
    // against black, a corner of (10, 12, 8) is 30, within kSame, so it counts as the same colour.
    const QRgb surround = out.pixel(0, 0);
    auto distance = [surround](QRgb c) {
        return qAbs(qRed(c) - qRed(surround)) + qAbs(qGreen(c) - qGreen(surround)) + qAbs(qBlue(c) - qBlue(surround));
    };
    constexpr int kSame = 36;  // JPEG noise around one colour
    constexpr int kEdge = 160; // beyond this an edge pixel is the button's own
    for (const QPoint corner : {QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
        if (distance(out.pixel(corner)) > kSame)
            return image;
    // The surround is what joins the corners in that colour; the pixels
    // next to it (the art's smoothed edge) keep a part of their cover.
    std::vector<uchar> state(size_t(w) * size_t(h), 0); // 1 surround, 2 edge
    // Flood fill from all four corners over 4-connected neighbours: a pixel within kSame becomes
    // surround and spreads further, the first one beyond it is marked edge and stops the spread.
    std::vector<QPoint> todo {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)};
    for (const QPoint &p : todo)
        state[size_t(p.y()) * w + p.x()] = 1;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + d;
            if (q.x() < 0 || q.y() < 0 || q.x() >= w || q.y() >= h)
                continue;
            uchar &st = state[size_t(q.y()) * w + q.x()];
            if (st == 1)
                continue;
            if (distance(out.pixel(q)) <= kSame) {
                st = 1;
                todo.push_back(q);
            } else {
                st = 2;
            }
        }
    }
    // A surround is a rim: when the corners' colour fills most of the
    // picture, it is the picture itself (a plain tile), and it stays.
    const auto cleared = std::count(state.cbegin(), state.cend(), uchar(1));
    // If more than half the pixels are surround, the picture comes back unchanged: in a 100 x 40
    // picture, 2001 or more cleared pixels keep it as it was.
    if (cleared * 2 > qsizetype(w) * h)
        return image;
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uchar st = state[size_t(y) * w + x];
            if (st == 1)
                line[x] = qRgba(0, 0, 0, 0);
            else if (st == 2)
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qBound(0, distance(line[x]) * 255 / kEdge, 255));
        }
    }
    // The result is an ARGB32 copy; the input image is not altered.
    return out;
}

} // namespace qs
