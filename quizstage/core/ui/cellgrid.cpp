/*
 * Turns one layout element into a grid of widgets on `parent`: cellRect gives each cell's place,
 * and BuildCells makes per cell a caption, a picture, or a panel holding a picture under a
 * caption, gathering them row by row into CellGrids. For kind 2 the button picture is chosen once,
 * before the loop, and shared by every panel.
 */
#include "cellgrid.h"

#include "stagepicture.h"

#include <QFileInfo>

namespace qs {

QRect cellRect(const TShuXing &s, int row, int col)
{
    // Each earlier row adds one height and one gap, so row 0 sits exactly at Top; e.g. row 2,
    // Height 40, Top 10, RowGap 5 gives 80 + 10 + 10 = 100.
    const int top = row * s.Height + s.Top + row * s.RowGap;
    const int left = col * s.Width + s.Left + col * s.ColGap;
    return QRect(left, top, s.Width, s.Height);
}

CellGrids BuildCells(const TShuXing &style, QWidget *parent, const ProgramFolder &folder)
{
    CellGrids grids;
    // Invalid input returns grids with rows and cols still 0 and no widgets.
    if (style.Rows <= 0 || style.Cols <= 0 || style.Kind < 0 || style.Kind > 2)
        return grids;
    grids.rows = style.Rows;
    grids.cols = style.Cols;

    QString buttonPicture;
    // If neither the element's Picture nor the fallback exists, buttonPicture stays empty and the
    // panels get no picture at all.
    if (style.Kind == 2) {
        if (folder.fileExists(style.Picture))
            buttonPicture = folder.resolve(style.Picture);
        else if (const QString fallback = folder.file(QStringLiteral("button/btf02.jpg")); QFileInfo(fallback).isFile())
            buttonPicture = fallback;
    }

    for (int i = 0; i < style.Rows; ++i) {
        QVector<QFrame *> panelRow;
        QVector<QLabel *> pictureRow;
        QVector<StageLabel *> captionRow;
        for (int j = 0; j < style.Cols; ++j) {
            const QRect r = cellRect(style, i, j);
            switch (style.Kind) {
            case 0: {
                auto *caption = new StageLabel(parent);
                caption->setAutoSize(true);
                applyCaptionStyle(caption, style);
                caption->move(r.topLeft());
                caption->show();
                captionRow << caption;
                break;
            }
            case 1: {
                auto *picture = new QLabel(parent);
                picture->setScaledContents(true);
                picture->setGeometry(r);
                picture->show();
                pictureRow << picture;
                break;
            }
            case 2: {
                auto *panel = new QFrame(parent);
                panel->setFrameShape(QFrame::NoFrame);
                panel->setGeometry(r);
                // The tag is the one-based row, the same for every column of that row.
                panel->setProperty("tag", i + 1);
                auto *picture = new QLabel(panel);
                picture->setScaledContents(true);
                picture->setGeometry(0, 0, r.width(), r.height());
                picture->setAttribute(Qt::WA_TransparentForMouseEvents);
                if (!buttonPicture.isEmpty())
                    loadStretchedPicture(picture, buttonPicture);
                auto *caption = new StageLabel(panel);
                applyCaptionStyle(caption, style);
                caption->setAlignment(Qt::AlignCenter);
                caption->setGeometry(0, 0, r.width(), r.height());
                caption->setCursor(Qt::PointingHandCursor);
                caption->setTag(i + 1);
                panel->show();
                panelRow << panel;
                pictureRow << picture;
                captionRow << caption;
                break;
            }
            default:
                break;
            }
        }
        // Only rows that got widgets are appended, so kind 0 leaves panels and pictures empty,
        // kind 1 leaves panels and captions empty, and kind 2 fills all three with the same Rows x
        // Cols shape.
        if (!panelRow.isEmpty())
            grids.panels << panelRow;
        if (!pictureRow.isEmpty())
            grids.pictures << pictureRow;
        if (!captionRow.isEmpty())
            grids.captions << captionRow;
    }
    return grids;
}

} // namespace qs
