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

private:
    std::vector<TourStop> m_stops;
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
    void capture(StageScreen &screen);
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
