#pragma once
// The live preview of a screen layout tab: the 1024 x 768 stage scaled into
// the tab, drawn from the tab's unsaved values (nothing is written). Until a
// screen registers a picture of its own the preview is a schematic: the
// background picture, each element's cells by cellRect and a sample caption
// in the element's font and colour.
#include "backoffice/layoutpages.h"
#include "core/programfolder.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace qs {

// The schematic of `tab` with `values` on a 1024 x 768 picture.
QImage layoutSchematic(const LayoutTab &tab, const LayoutValues &values, const ProgramFolder &folder);

// `quizstage [--home DIR] --preview TAB OUT.png [--with FILE]`: the tab's
// preview from the stored values with FILE's lines layered over them;
// nothing is written to the contest. 0, or 1 with the reason on stderr.
int runLayoutPreview(const QStringList &arguments);

class LayoutPreview : public QWidget
{
    Q_OBJECT
public:
    LayoutPreview(const LayoutTab &tab, const ProgramFolder &folder, QWidget *parent = nullptr);

    // New values: the picture follows about 120 ms after the last change.
    void setValues(const LayoutValues &values);
    const QImage &picture() const { return m_picture; }

    QSize sizeHint() const override { return {512, 384}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    LayoutTab m_tab;
    ProgramFolder m_folder;
    LayoutValues m_values;
    QImage m_picture;
    QTimer m_debounce;
};

} // namespace qs
