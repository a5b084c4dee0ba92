#include "stagetour.h"

#include "core/media/videopanel.h"
#include "stagecontext.h"
#include "stagescreen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <algorithm>

namespace qs {

void StageTour::add(const QString &name, std::function<void(StageContext &)> open) { m_stops.push_back({name, std::move(open)}); }

std::vector<TourStop> StageTour::stops() const
{
    std::vector<TourStop> out = m_stops;
    std::stable_sort(out.begin(), out.end(), [](const TourStop &a, const TourStop &b) { return a.name < b.name; });
    return out;
}

TourPresenter::TourPresenter(const QString &outputFolder)
    : m_folder(outputFolder)
{
    QDir().mkpath(m_folder);
}

void TourPresenter::setStop(const QString &name)
{
    m_stop = name;
    m_countInStop = 0;
}

namespace {
void processFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

bool videosWaiting(const StageScreen &screen)
{
    const QList<VideoPanel *> panels = screen.stage()->findChildren<VideoPanel *>();
    return std::any_of(panels.begin(), panels.end(),
                       [](const VideoPanel *p) { return p->isVisible() && p->isPlaying() && !p->hasFrame(); });
}
} // namespace

void TourPresenter::capture(StageScreen &screen)
{
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.markOpen();
    screen.show();
    if (revealCommandBar)
        screen.pointerAt(QPoint(512, 740));
    processFor(settleMs);
    QDeadlineTimer deadline(videoWaitMs);
    while (videosWaiting(screen) && !deadline.hasExpired())
        processFor(50);

    save(screen.grabStage(), QString::fromLatin1(screen.metaObject()->className()));
}

void TourPresenter::save(const QImage &image, const QString &className)
{
    ++m_countInStop;
    QString name = m_stop.isEmpty() ? className : m_stop;
    if (m_countInStop > 1)
        name += QStringLiteral("-%1").arg(m_countInStop);
    const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (!image.isNull() && image.save(file))
        m_written << file;
    else
        m_failed << file;
}

void TourPresenter::runWindow(QWidget &window)
{
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(1024, 768);
    window.show();
    processFor(settleMs);
    save(window.grab().toImage(), QString::fromLatin1(window.metaObject()->className()));
    window.hide();
}

int TourPresenter::runModal(StageScreen &screen)
{
    capture(screen);
    screen.done(0);
    return 0;
}

void TourPresenter::showMain(StageScreen &screen) { capture(screen); }

int runTour(const StageTour &tour, StageContext &context, TourPresenter &presenter)
{
    const qsizetype before = presenter.written().size();
    for (const TourStop &stop : tour.stops()) {
        presenter.setStop(stop.name);
        if (stop.open)
            stop.open(context);
    }
    return int(presenter.written().size() - before);
}

} // namespace qs
