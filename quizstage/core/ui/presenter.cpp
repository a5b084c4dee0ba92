#include "presenter.h"

#include "stagescreen.h"

#include <QApplication>
#include <QEventLoop>

namespace qs {

int LivePresenter::runModal(StageScreen &screen)
{
    QPointer<QWidget> previous = QApplication::activeWindow();
    QPointer<StageScreen> guard(&screen);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.showOnStage();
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

int RecordingPresenter::runModal(StageScreen &screen)
{
    shown << QString::fromLatin1(screen.metaObject()->className());
    screen.markOpen();
    const int result = onModal ? onModal(screen) : 0;
    screen.done(result);
    return result;
}

void RecordingPresenter::showMain(StageScreen &screen)
{
    shown << QString::fromLatin1(screen.metaObject()->className());
    screen.markOpen();
}

} // namespace qs
