/*
 * Two presenters of stage screens. LivePresenter shows a screen or window application-modal and
 * runs a local event loop until it finishes or hides, then hands focus back to the window that was
 * active before. RecordingPresenter only records class names and returns at once, with optional
 * callbacks deciding the result.
 */
#include "presenter.h"

#include "stagescreen.h"

#include <QApplication>
#include <QEventLoop>

namespace qs {

int LivePresenter::runModal(StageScreen &screen)
{
    QPointer<QWidget> previous = QApplication::activeWindow();
    // The guard turns null if the screen is destroyed inside the loop; the result then falls back
    // to 0 and nothing is hidden.
    QPointer<StageScreen> guard(&screen);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.showOnStage();
    // A screen that did not open, or is not visible, returns at once without a loop.
    if (screen.isOpen() && screen.isVisible()) {
        QEventLoop loop;
        QObject::connect(&screen, &StageScreen::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    }
    const int result = guard ? guard->result() : 0;
    if (guard)
        guard->hide();
    // Without a window manager nothing hands the keyboard back.
    if (previous && previous->isVisible()) {
        previous->raise();
        previous->activateWindow();
    }
    return result;
}

void LivePresenter::showMain(StageScreen &screen) { screen.showOnStage(); }

namespace {
// Ends an event loop when the watched window is hidden or destroyed.
class CloseWatch : public QObject
{
public:
    CloseWatch(QWidget &window, QEventLoop &loop)
        : m_loop(loop)
    {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            QMetaObject::invokeMethod(&m_loop, &QEventLoop::quit, Qt::QueuedConnection);
        return false;
    }

private:
    QEventLoop &m_loop;
};
} // namespace

void LivePresenter::runWindow(QWidget &window)
{
    QPointer<QWidget> previous = QApplication::activeWindow();
    QPointer<QWidget> guard(&window);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    window.raise();
    window.activateWindow();
    if (window.isVisible()) {
        QEventLoop loop;
        CloseWatch watch(window, loop);
        loop.exec(QEventLoop::DialogExec);
    }
    if (guard)
        guard->hide();
    if (previous && previous->isVisible()) {
        previous->raise();
        previous->activateWindow();
    }
}

int RecordingPresenter::runModal(StageScreen &screen)
{
    shown << QString::fromLatin1(screen.metaObject()->className());
    // The screen is marked open before onModal runs; done(result) then closes it with the
    // callback's value, or with 0 when no callback is set.
    screen.markOpen();
    const int result = onModal ? onModal(screen) : 0;
    screen.done(result);
    return result;
}

void RecordingPresenter::runWindow(QWidget &window)
{
    shown << QString::fromLatin1(window.metaObject()->className());
    if (onWindow)
        onWindow(window);
}

void RecordingPresenter::showMain(StageScreen &screen)
{
    shown << QString::fromLatin1(screen.metaObject()->className());
    screen.markOpen();
}

} // namespace qs
