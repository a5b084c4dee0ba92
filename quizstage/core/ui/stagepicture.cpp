#include "stagepicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

namespace qs {

bool isBackgroundPictureFile(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toUpper();
    return suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG") || suffix == QLatin1String("BMP");
}

bool loadStretchedPicture(QLabel *picture, const QString &file)
{
    if (!picture || file.isEmpty())
        return false;
    QImageReader reader(file);
    reader.setAutoTransform(true);
    // Content decides the decoder: a file misnamed by its extension still shows.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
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
