#pragma once
// The stage parts of the scoring round: a framed panel placed by a layout
// element, a column of caption lines, and the grid of picture buttons the
// menu panel and the score sheet use.
#include "core/records.h"
#include "core/ui/stageframes.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace qs {

class PictureButton;
class StageLabel;
class StagePanel;
class TDM;

// The element `name` of layout `key`; `found` says whether it is stored.
TShuXing layoutElement(TDM &dm, const QString &key, const QString &name, bool *found = nullptr);
QRect elementRect(const TShuXing &style);

// A framed panel at the element's rectangle.
StagePanel *makePanel(QWidget *parent, const TShuXing &style, StageFrame frame);

// Captions at the element's cells (Rows x Cols), each fitted to its cell.
QList<StageLabel *> makeLines(QWidget *parent, const TShuXing &style);
// Sets the lines' texts (surplus lines empty and hidden).
void setLines(const QList<StageLabel *> &lines, const QStringList &texts);

// One picture button per caption, `cols` (the element's Lie) per row,
// every row centred in `width`; the element's picture, else `fallback`.
QList<PictureButton *> makeButtons(TDM &dm, QWidget *parent, const TShuXing &style, const QStringList &captions, int width,
                                   const QString &fallbackPicture);

} // namespace qs
