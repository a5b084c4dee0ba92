/*
 * Runs a presentation page: a stretched general background, a transparent PresentationViewer over
 * the stage above kBackTop, and a centred back button from the stored layout or, without one, the
 * shared command bar. Button clicks and command bar choices both go to clickEntry, which either
 * leaves or opens a named function module. Viewer failures are logged and shown to the operator.
 * The viewer is cancelled on leave, after the modal run and in the destructor.
 */
#include "slidescreen.h"

#include "core/layoutstore.h"
#include "core/media/presentationviewer.h"
#include "core/numbers.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"

#include <QKeyEvent>

namespace qs {

TF_PPT::TF_PPT(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("PPT"));
}

TF_PPT::~TF_PPT()
{
    if (m_viewer)
        m_viewer->cancel();
}

int TF_PPT::inp(const QString &file)
{
    prepare(file);
    const int result = runModal();
    if (m_viewer)
        m_viewer->cancel();
    return result;
}

void TF_PPT::prepare(const QString &file)
{
    loadStretchedPicture(background(), generalBackgroundFile(context().folder()));
    m_viewer = new PresentationViewer(stage());
    m_viewer->setBackdrop(Qt::transparent);
    m_viewer->setAttribute(Qt::WA_TranslucentBackground);
    // kBackTop is 700, so the viewer is 696 stage pixels tall, leaving a 4-pixel gap above the
    // back button.
    m_viewer->setGeometry(0, 0, kStageWidth, kBackTop - 4);
    m_viewer->show();
    // Media trouble is the operator's: the notice line says what is missing.
    connect(m_viewer, &PresentationViewer::failed, this, [this, file](const QString &reason) {
        qWarning("presentation failed: %s", qPrintable(reason));
        tellOperator(m_viewer->failureNotice(file));
    });
    // An empty or missing file is only logged; the viewer stays with nothing open, and the page
    // can still be left.
    if (!file.isEmpty() && context().folder().fileExists(file))
        m_viewer->open(context().folder().resolve(file));
    else
        qWarning("presentation file missing: %s", qPrintable(file));

    TShuXing style;
    if (ReadSX(context().db(), QStringLiteral("50"), QStringLiteral("PPT菜单返回"), style)) {
        m_back = BuildCells(style, stage(), context().folder());
        // Every cell of the layout is moved to the same place, horizontally centred at y =
        // kBackTop; a panel 120 wide goes to x = (kStageWidth - 120) / 2.
        for (int r = 0; r < m_back.panels.size(); ++r)
            for (int c = 0; c < m_back.panels[r].size(); ++c) {
                QFrame *panel = m_back.panels[r][c];
                panel->move((kStageWidth - panel->width()) / 2, kBackTop);
                StageLabel *caption = m_back.captions[r][c];
                // Each caption reads "返回", turns red under the pointer and goes back to the stored
                // font colour when the pointer leaves; a click passes the caption's text to
                // clickEntry.
                caption->setText(QStringLiteral("返回"));
                caption->setFittedFont(caption->font());
                const QColor normal = colorFromStored(style.FontColor);
                connect(caption, &StageLabel::entered, caption, [caption] { setCaptionColor(caption, Qt::red); });
                connect(caption, &StageLabel::left, caption, [caption, normal] { setCaptionColor(caption, normal); });
                connect(caption, &StageLabel::clicked, this, [this, caption] { clickEntry(caption->text()); });
            }
    } else {
        // No layout for the button: the shared command bar gives the way back.
        setCommands({QStringLiteral("返回")});
    }
}

void TF_PPT::clickEntry(const QString &name)
{
    if (name == QStringLiteral("返回"))
        leave();
    else
        context().launcher.OpenFunction(QString(), QString(), name);
}

// Command bar choices take the same route as button clicks.
void TF_PPT::runCommand(const QString &name) { clickEntry(name); }

void TF_PPT::leave()
{
    if (m_viewer)
        m_viewer->cancel();
    done(0);
}

// Layout captions come first, then the command bar's names when that bar exists; prepare builds
// only one of the two.
QStringList TF_PPT::backCaptions() const
{
    QStringList out;
    for (const auto &row : m_back.captions)
        for (StageLabel *caption : row)
            out << caption->text();
    if (existingCommandBar())
        out << existingCommandBar()->names();
    return out;
}

// Esc leaves; Page Down, Right and Down go forward a slide, and Page Up, Left and Up go back.
// These keys are consumed even with no viewer, and other keys go to the base screen.
bool TF_PPT::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        leave();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (m_viewer)
            m_viewer->nextPage();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (m_viewer)
            m_viewer->previousPage();
        return true;
    default:
        return StageScreen::FormKeyDown(event);
    }
}

} // namespace qs
