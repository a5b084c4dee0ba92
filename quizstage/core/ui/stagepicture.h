#pragma once
// Pictures on the stage: which files a picture control loads, and the
// background of a function module's screen.
#include "core/programfolder.h"
#include "core/records.h"
#include "core/sound.h"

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

} // namespace qs
