#pragma once
// The live preview of a screen layout tab: the 1024 x 768 stage scaled into
// the tab, drawn from the tab's unsaved values without writing the contest.
// The tab's screen draws it when the program has handed in its opener
// (core/ui/screenpreviews.h): the contest is copied to a scratch folder, the
// values are saved there by the tab's own save, and the screen is opened on
// the copy. A tab without an opener gets a schematic: the background
// picture, each element's cells by cellRect and a sample caption in the
// element's font and colour.
#include "backoffice/layoutpages.h"
#include "core/programfolder.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace qs {

class ScratchHome;
class ScreenPreviews;

// The schematic of `tab` with `values` on a 1024 x 768 picture.
QImage layoutSchematic(const LayoutTab &tab, const LayoutValues &values, const ProgramFolder &folder);

// The tab's screen with `values`: the contest of `live` copied into
// `scratch`, the values saved there with the tab's save, the screen opened
// through its opener. A null picture and `error` when a step fails (a value
// the save refuses, a contest that does not open).
QImage layoutScreenPicture(const LayoutTab &tab, const LayoutValues &values, const ProgramFolder &live,
                           const ScreenPreviews &previews, ScratchHome &scratch, QString *error = nullptr);

// `quizstage [--home DIR] --preview TAB OUT.png [--with FILE]`: the tab's
// preview from the stored values with FILE's lines layered over them, drawn
// by its screen when `previews` has its opener; nothing is written to the
// contest. 0, or 1 with the reason on stderr.
int runLayoutPreview(const QStringList &arguments, const ScreenPreviews *previews = nullptr);

class LayoutPreview : public QWidget
{
    Q_OBJECT
public:
    // `previews`: the program's openers (may be null: the schematic).
    LayoutPreview(const LayoutTab &tab, const ProgramFolder &folder, const ScreenPreviews *previews = nullptr,
                  QWidget *parent = nullptr);
    ~LayoutPreview() override;

    // New values: the picture follows after kQuietMs without another
    // change. The screen's picture is drawn while the preview is shown (a
    // hidden tab draws when it is shown); the first schematic at once.
    void setValues(const LayoutValues &values);
    const QImage &picture() const { return m_picture; }
    // True when the tab's screen draws the picture.
    bool drawnByScreen() const;
    // Draws the picture now (the quiet time cut short).
    void renderNow();

    static constexpr int kQuietMs = 150;

    QSize sizeHint() const override { return {512, 384}; }

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void render(bool evenHidden);

    LayoutTab m_tab;
    ProgramFolder m_folder;
    const ScreenPreviews *m_previews;
    std::unique_ptr<ScratchHome> m_scratch;
    LayoutValues m_values;
    QImage m_picture;
    QTimer m_debounce;
    bool m_stale = false; // values not drawn yet (hidden)
};

} // namespace qs
