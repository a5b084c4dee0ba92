#pragma once
// Tiles of the group selection and the risk bands: many buttons of one
// picture, read once and set on each, its corners made clear so a tile sits
// on a band or the background without a dark square around it.
#include "core/ui/stagekit.h"

#include <QPixmap>

namespace qs {

// The tile picture of a file ("" or unreadable: a null pixmap, the tiles
// show their captions only).
QPixmap tilePixmap(const QString &file);
// A tile at `geometry` with the picture stretched under its caption.
PictureButton *makeTile(QWidget *parent, const QRect &geometry, const QPixmap &picture, const CaptionStyle &style);

} // namespace qs
