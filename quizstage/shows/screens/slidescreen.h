#pragma once
// TF_PPT: a presentation page. The slides (a PDF, or a presentation
// converted in the background) fill the stage above "返回"; a click or the
// arrows and a presenter remote's Page Down / Page Up step the slides.
// Leaving stops a conversion still running.
#include "core/ui/cellgrid.h"
#include "core/ui/stagescreen.h"

namespace qs {

class PresentationViewer;

class TF_PPT : public StageScreen
{
    Q_OBJECT
public:
    static constexpr int kBackTop = 700;

    explicit TF_PPT(StageContext &context, QWidget *parent = nullptr);
    ~TF_PPT() override;

    int inp(const QString &file);
    void prepare(const QString &file);
    // Closes the screen: a conversion in progress is stopped.
    void leave();

    PresentationViewer *viewer() const { return m_viewer; }
    QStringList backCaptions() const;

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    void runCommand(const QString &name) override;

private:
    void clickEntry(const QString &name);

    PresentationViewer *m_viewer = nullptr;
    CellGrids m_back;
};

} // namespace qs
