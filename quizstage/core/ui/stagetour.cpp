/*
 * Runs a tour of named stops and takes a picture of each screen a stop opens. runTour visits the
 * stops in name order and tells the TourPresenter the current stop name before each one. Screens
 * call the presenter instead of running their own loop, so each capture shows the screen off the
 * display, lets it settle, waits a bounded time for video frames, grabs the image and returns.
 * TourPresenter writes each picture as a PNG named after the stop. PicturePresenter keeps only the
 * latest picture in memory.
 */
#include "stagetour.h"

#include "core/media/videopanel.h"
#include "stagecontext.h"
#include "stagescreen.h"

#include "core/wholefile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <algorithm>

namespace qs {

void StageTour::add(const QString &name, std::function<void(StageContext &)> open) { m_stops.push_back({name, std::move(open)}); }

void StageTour::addPreview(const QString &tabId, const QString &stopName) { m_previews.emplace_back(tabId, stopName); }

QHash<QString, std::function<void(StageContext &)>> StageTour::previewOpeners() const
{
    QHash<QString, std::function<void(StageContext &)>> out;
    // QHash::insert replaces an earlier value, so when several stops share the name, the last one
    // with an opener is kept.
    for (const auto &[tab, stop] : m_previews)
        for (const TourStop &s : m_stops)
            if (s.name == stop && s.open)
                out.insert(tab, s.open);
    return out;
}

QString StageTour::previewStop(const QString &tabId) const
{
    // If a tab is linked more than once, the first link added wins.
    for (const auto &[tab, stop] : m_previews)
        if (tab == tabId)
            return stop;
    return {};
}

std::vector<TourStop> StageTour::stops() const
{
    std::vector<TourStop> out = m_stops;
    // A stable sort keeps stops with equal names in the order they were added.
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
    // Resetting the count gives the first picture of a stop the plain name, with no suffix.
    m_countInStop = 0;
}

namespace {
void processFor(int ms, QEventLoop::ProcessEventsFlags flags)
{
    QElapsedTimer t;
    t.start();
    do {
        // The do-while handles pending events at least once even when ms is 0. The short sleep
        // keeps the loop from spinning between batches.
        QCoreApplication::processEvents(flags, 20);
        if (t.elapsed() < ms)
            QThread::msleep(5);
    } while (t.elapsed() < ms);
}

QEventLoop::ProcessEventsFlags flagsOf(const CaptureOptions &options)
{
    return options.holdUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents;
}

bool videosWaiting(const StageScreen &screen)
{
    const QList<VideoPanel *> panels = screen.stage()->findChildren<VideoPanel *>();
    // A video is still waiting while it is visible and playing but has shown no frame yet.
    return std::any_of(panels.begin(), panels.end(),
                       [](const VideoPanel *p) { return p->isVisible() && p->isPlaying() && !p->hasFrame(); });
}
} // namespace

QImage captureStage(StageScreen &screen, const CaptureOptions &options)
{
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    // The screen is marked open before it is shown and pumped, as it would be during a real run.
    screen.markOpen();
    screen.show();
    if (options.revealCommandBar)
        screen.pointerAt(QPoint(512, 740));
    processFor(options.settleMs, flagsOf(options));
    QDeadlineTimer deadline(options.videoWaitMs);
    // The video deadline starts after settling, so the total wait is at most about settleMs plus
    // videoWaitMs.
    while (videosWaiting(screen) && !deadline.hasExpired())
        processFor(50, flagsOf(options));
    return screen.grabStage();
}

QImage captureWindow(QWidget &window, const CaptureOptions &options)
{
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.resize(1024, 768);
    window.show();
    processFor(options.settleMs, flagsOf(options));
    QImage picture = window.grab().toImage();
    window.hide();
    return picture;
}

CaptureOptions TourPresenter::options() const
{
    CaptureOptions o;
    o.settleMs = settleMs;
    o.videoWaitMs = videoWaitMs;
    o.revealCommandBar = revealCommandBar;
    return o;
}

void TourPresenter::save(const QImage &image, const QString &className)
{
    ++m_countInStop;
    // The stop "02-second" opening two screens writes 02-second.png and then 02-second-2.png.
    // Outside any stop, the screen's class name is used instead.
    QString name = m_stop.isEmpty() ? className : m_stop;
    if (m_countInStop > 1)
        name += QStringLiteral("-%1").arg(m_countInStop);
    const QString file = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (writeImageFile(file, image, "PNG"))
        m_written << file;
    else
        m_failed << file;
}

void TourPresenter::runWindow(QWidget &window)
{
    save(captureWindow(window, options()), QString::fromLatin1(window.metaObject()->className()));
}

int TourPresenter::runModal(StageScreen &screen)
{
    save(captureStage(screen, options()), QString::fromLatin1(screen.metaObject()->className()));
    // Ending the screen here stands in for the modal loop closing it; 0 is reported as the result.
    screen.done(0);
    return 0;
}

void TourPresenter::showMain(StageScreen &screen)
{
    save(captureStage(screen, options()), QString::fromLatin1(screen.metaObject()->className()));
}

int PicturePresenter::runModal(StageScreen &screen)
{
    m_picture = captureStage(screen, options);
    ++m_count;
    screen.done(0);
    return 0;
}

void PicturePresenter::showMain(StageScreen &screen)
{
    m_picture = captureStage(screen, options);
    ++m_count;
}

void PicturePresenter::runWindow(QWidget &window)
{
    m_picture = captureWindow(window, options);
    ++m_count;
}

int runTour(const StageTour &tour, StageContext &context, TourPresenter &presenter)
{
    // Only files written during this run are counted; failed writes and earlier pictures are left
    // out.
    const qsizetype before = presenter.written().size();
    for (const TourStop &stop : tour.stops()) {
        presenter.setStop(stop.name);
        if (stop.open)
            stop.open(context);
    }
    return int(presenter.written().size() - before);
}

} // namespace qs
