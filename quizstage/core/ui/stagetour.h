#pragma once
// The tour: every stage screen that exists, opened on a contest as the
// operator would open it and saved as a picture, with no modal loop. Each
// screen adds a stop to the tour next to its launcher registration:
//
//   tour.add(QStringLiteral("05-scoreboard"), [](StageContext &ctx) {
//       ctx.launcher.openCommand(QStringLiteral("分数"));
//   });
//
// While the tour runs, the context's presenter is a TourPresenter: each
// screen's runModal() takes the picture and returns at once.
#include "presenter.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qs {

class StageContext;

struct TourStop
{
    QString name; // file name without ".png", e.g. "01-title"
    std::function<void(StageContext &)> open;
};

class StageTour
{
public:
    void add(const QString &name, std::function<void(StageContext &)> open);
    // The stops in name order.
    std::vector<TourStop> stops() const;

    // The stop `stopName` also opens the preview of the screen layout tab
    // `tabId` ("draw", "question", ...): the screen in the state that shows
    // the tab's elements. Added next to the stop:
    //
    //   tour.add(QStringLiteral("61-draw-frozen"), ...);
    //   tour.addPreview(QStringLiteral("draw"), QStringLiteral("61-draw-frozen"));
    void addPreview(const QString &tabId, const QString &stopName);
    // Each tab's opener: the function of its stop (tabs whose stop is
    // missing are left out).
    QHash<QString, std::function<void(StageContext &)>> previewOpeners() const;
    // The stop that opens the tab's preview ("" when none).
    QString previewStop(const QString &tabId) const;

private:
    std::vector<TourStop> m_stops;
    std::vector<std::pair<QString, QString>> m_previews; // tab, stop
};

// How a screen is brought to rest before its picture is taken.
struct CaptureOptions
{
    // Time given to a screen to settle (timers, first video frame); 0: the
    // pending events are handled once.
    int settleMs = 300;
    int videoWaitMs = 3000;
    // Shows the command bar as if the pointer was at the bottom of the stage.
    bool revealCommandBar = true;
    // Keeps the operator's keys and clicks queued while settling (a
    // preview taken inside the back office must not act on them).
    bool holdUserInput = false;
};

// Shows `screen` off the screen, lets it settle and returns its stage at
// 1024 x 768.
QImage captureStage(StageScreen &screen, const CaptureOptions &options);
// The same for an operator's window, at 1024 x 768.
QImage captureWindow(QWidget &window, const CaptureOptions &options);

// Takes the picture of each screen shown and returns at once, keeping the
// last one in memory.
class PicturePresenter : public ScreenPresenter
{
public:
    int runModal(StageScreen &screen) override;
    void showMain(StageScreen &screen) override;
    void runWindow(QWidget &window) override;

    const QImage &picture() const { return m_picture; }
    int pictures() const { return m_count; }

    CaptureOptions options;

private:
    QImage m_picture;
    int m_count = 0;
};

class TourPresenter : public ScreenPresenter
{
public:
    explicit TourPresenter(const QString &outputFolder);

    // Pictures taken from now on are named after this stop.
    void setStop(const QString &name);
    int runModal(StageScreen &screen) override;
    void showMain(StageScreen &screen) override;
    // Takes the window's picture at 1024 x 768 and returns at once.
    void runWindow(QWidget &window) override;

    QStringList written() const { return m_written; }
    QStringList failed() const { return m_failed; }

    // Time given to a screen to settle (timers, first video frame).
    int settleMs = 300;
    int videoWaitMs = 3000;
    // Shows the command bar as if the pointer was at the bottom of the stage.
    bool revealCommandBar = true;

private:
    CaptureOptions options() const;
    void save(const QImage &image, const QString &className);

    QString m_folder;
    QString m_stop;
    int m_countInStop = 0;
    QStringList m_written;
    QStringList m_failed;
};

// Runs every stop with the context (whose presenter must be `presenter`);
// returns the number of pictures written.
int runTour(const StageTour &tour, StageContext &context, TourPresenter &presenter);

} // namespace qs
