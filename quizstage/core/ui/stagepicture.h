#pragma once
// Pictures on the stage: which files a picture control loads, and the
// background of a function module's screen.
#include "core/programfolder.h"
#include "core/records.h"
#include "core/sound.h"

#include <QImage>
#include <QString>

class QLabel;

namespace qs {

// True for the extensions a background loads: ".JPG", ".JPEG", ".BMP" (any case).
bool isBackgroundPictureFile(const QString &file);

// Loads a picture file into a stretched picture control. Returns false (the
// control keeps what it showed) when the file cannot be read.
bool loadStretchedPicture(QLabel *picture, const QString &file);

// The background of a function module's screen: the module's picture when
// it exists (loaded only when it is a JPG, JPEG or BMP file: another format
// shows nothing, and the general background is not used either); the
// general background Res/images/通用背景.jpg when the file does not exist.
// Then the module's background sound when that file exists (it replaces the
// sound playing); a missing sound file keeps what plays.
void ShowBackground(const ProgramFolder &folder, const TGNMK &module, QLabel *picture, Sound &sound);

// The general background of the program folder.
QString generalBackgroundFile(const ProgramFolder &folder);

// A picture file as an image (content decides the format); null when it
// cannot be read.
QImage readStagePicture(const QString &file);
// A button picture whose rounded corners were painted on one solid colour
// (for the background it was made for): that surround made transparent, so
// the button sits on any background without dark square corners. A picture
// whose four corners differ is returned as it is.
QImage withClearCorners(const QImage &image);

} // namespace qs
