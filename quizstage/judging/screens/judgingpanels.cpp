/*
 * Builds the scoring screens' stage parts from stored layout elements. layoutElement reads an
 * element and elementRect turns its position into a rectangle. makePanel, makeLines and
 * makeButtons then place hidden panels, caption grids and rows of picture buttons at that
 * geometry, and setLines fills a caption grid from a text list.
 */
#include "judgingpanels.h"

#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagestyle.h"

namespace qs {

TShuXing layoutElement(TDM &dm, const QString &key, const QString &name, bool *found)
{
    // The style is returned whether or not ReadSX found the element; only `found` tells the two
    // cases apart.
    TShuXing style;
    const bool ok = ReadSX(dm.db(), key, name, style);
    if (found)
        *found = ok;
    return style;
}

QRect elementRect(const TShuXing &style) { return QRect(style.Left, style.Top, style.Width, style.Height); }

StagePanel *makePanel(QWidget *parent, const TShuXing &style, StageFrame frame)
{
    auto *panel = new StagePanel(frame, parent);
    panel->setGeometry(elementRect(style));
    panel->hide();
    return panel;
}

QList<StageLabel *> makeLines(QWidget *parent, const TShuXing &style)
{
    QList<StageLabel *> lines;
    // Rows and Cols below 1 count as 1, so every element yields at least one label and callers may
    // take first().
    const int rows = qMax(1, style.Rows);
    const int cols = qMax(1, style.Cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            auto *l = new StageLabel(parent);
            // Each cell is offset by whole cells plus gaps: with Left 100, Width 80 and ColGap 10,
            // column 2 starts at 100 + 2 * 90 = 280.
            l->setGeometry(style.Left + c * (style.Width + style.ColGap), style.Top + r * (style.Height + style.RowGap),
                           style.Width, style.Height);
            applyCaptionStyle(l, style);
            l->setAlignment(Qt::AlignCenter);
            l->setFittedFont(stageFont(style.FontName, style.FontSize, style.Bold));
            l->hide();
            lines << l;
        }
    return lines;
}

void setLines(const QList<StageLabel *> &lines, const QStringList &texts)
{
    for (int i = 0; i < lines.size(); ++i) {
        lines[i]->setText(texts.value(i));
        // Texts beyond the labels are dropped, and an empty list hides every label.
        lines[i]->setVisible(i < texts.size());
    }
}

QList<PictureButton *> makeButtons(TDM &dm, QWidget *parent, const TShuXing &style, const QStringList &captions, int width,
                                   const QString &fallbackPicture)
{
    QList<PictureButton *> out;
    const int perRow = qMax(1, style.Cols);
    const QString picture = existingPicture(dm.folder(), style.Picture, fallbackPicture);
    const CaptionStyle caption {style.FontName, style.FontSize, style.FontColor, style.Bold};
    for (int i = 0; i < captions.size(); ++i) {
        const int row = i / perRow;
        // inRow counts the buttons in this row, so a shorter last row is centred on its own: 7
        // captions at 3 per row give rows of 3, 3 and 1.
        const int inRow = int(qMin<qsizetype>(perRow, captions.size() - qsizetype(row) * perRow));
        const int rowWidth = inRow * style.Width + (inRow - 1) * style.ColGap;
        // Example: width 1024, Width 100 and ColGap 10 with 3 buttons give rowWidth 320, so the
        // first button's left is 352.
        const int left = (width - rowWidth) / 2 + (i % perRow) * (style.Width + style.ColGap);
        const QRect cell(left, style.Top + row * (style.Height + style.RowGap), style.Width, style.Height);
        auto *b = new PictureButton(parent, cell, picture, caption);
        b->caption()->setFittedFont(stageFont(style.FontName, style.FontSize, style.Bold));
        b->setText(captions[i]);
        b->setCursor(Qt::PointingHandCursor);
        out << b;
    }
    return out;
}

} // namespace qs
