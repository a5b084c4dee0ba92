/*
 * Drives tour mode. addTourStops assembles the stops: the title screen, then each subsystem's
 * stops. stagePreviews builds the back office's previews from those same stops. runStageTour
 * chooses a contest, either the --home folder or a freshly made demo. It runs the stops on a
 * scratch copy of it and reports the pictures written and failed. Along the way it opens the data
 * module behind the global DM, wires recorded sound, a presenter writing into the output folder
 * and fake handset links into one stage context, and clears DM again before returning. DemoHome
 * makes the demo contest with the organiser's tool when that tool is executable beside the
 * program, and in-process otherwise.
 */
#include "tour.h"

#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/democontest.h"
#include "core/shippedrows.h"
#include "core/ui/screenpreviews.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagetour.h"
#include "core/ui/widgetdialogs.h"
#include "input/linkfactory.h"
#include "judging/screens/judgingtour.h"
#include "mainwindow.h"
#include "quiz/screens/mediatour.h"
#include "quiz/screens/quiztour.h"
#include "scoring/displays/scoredisplay.h"
#include "scoring/screens/standingsscreens.h"
#include "screens.h"

#include "backoffice/ui/backofficescreens.h"
#include "shows/screens/showscreens.h"
#include "timing/screens/timingtour.h"
#include "voting/screens/votingscreens.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace qs {

namespace {

// The demo contest with the settings the organiser's tool writes for it;
// made in-process when the tool is not there.
bool makeDemoContest(const QString &programDir, const QString &home, QString *error)
{
    const QString admin = QDir(programDir).filePath(QStringLiteral("quizstage-admin"));
    if (QFileInfo(admin).isExecutable()) {
        QProcess p;
        p.start(admin, {QStringLiteral("new-contest"), home, QStringLiteral("--demo")});
        // Allows one minute. A timeout, a crash or a non-zero exit code all fail, with the tool's
        // standard error as the error text.
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        *error = QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    const ProgramFolder folder(home);
    const QString connection = QStringLiteral("tour-demo");
    // A named connection lets it be closed afterwards. The && chain stops at the first failing
    // step, whose error is left in `error`.
    QSqlDatabase db = ContestDatabase::create(folder.databaseFile(), connection, error);
    const bool ok = db.isValid() && installShippedRows(db, error) && installDemoContest(db, error);
    // The local handle is dropped first, so no copy of the connection is alive when it is closed.
    db = QSqlDatabase();
    ContestDatabase::close(connection);
    return ok;
}

} // namespace

void addTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("01-title"), [](StageContext &context) {
        NoScoreDisplay noDisplay;
        TF_Main_1 window(context, noDisplay);
        // The hook is cleared so the window has no quit action to call during the tour.
        window.quitApplication = nullptr;
        context.presenter.showMain(window);
    });
    // The title stop doubles as the preview named "title".
    tour.addPreview(QStringLiteral("title"), QStringLiteral("01-title"));
    addQuizTourStops(tour);
    addMediaTourStops(tour);
    addStandingsTourStops(tour);
    addTimingTourStops(tour);
    addBackOfficeTourStops(tour);
    addShowTourStops(tour);
    addJudgingTourStops(tour);
    addVotingTourStops(tour);
}

ScreenPreviews stagePreviews()
{
    StageTour tour;
    addTourStops(tour);
    ScreenPreviews previews(tour);
    // Both are stored as callables, so the previews can register the screens and get a new set of
    // fake links each time they need them.
    previews.registerScreens = [](ScreenLauncher &launcher) { registerScreens(launcher); };
    previews.makeLinks = [] { return std::make_shared<FakeLinks>(); };
    return previews;
}

bool DemoHome::create(QString *error, const QString &programFolder)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("cannot make a temporary folder");
        return false;
    }
    // An empty argument means the running program's folder, which holds the pictures and sounds.
    const QString programDir = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    if (!makeDemoContest(programDir, m_dir.path(), error))
        return false;
    // Linking happens only once the contest exists, so a failed demo leaves nothing linked.
    linkProgramFiles(programDir, m_dir.path());
    return true;
}

int runStageTour(const QString &outputFolder, const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Exit code 2 is for a usage error; every other failure gives 1.
    if (outputFolder.isEmpty()) {
        err << "usage: quizstage --tour OUTDIR [--home DIR]\n";
        return 2;
    }
    DemoHome demo;
    ProgramFolder folder;
    // With --home the demo object stays empty, and its unused temporary folder is removed when the
    // function returns.
    if (arguments.contains(QStringLiteral("--home"))) {
        folder = ProgramFolder::fromApplication(arguments);
    } else {
        QString error;
        if (!demo.create(&error)) {
            err << "cannot make the demo contest: " << error << '\n';
            return 1;
        }
        folder = demo.folder();
    }
    // The stops score, draw and mark questions asked: on a copy, so that
    // the contest stays as it was.
    ScratchHome scratch;
    QString copyError;
    if (!scratch.refresh(folder, &copyError)) {
        err << "cannot copy the contest: " << copyError << '\n';
        return 1;
    }
    folder = scratch.folder();

    WidgetDialogs dialogs;
    TDM dm(folder, dialogs, QStringLiteral("tour"));
    // DM points at a local object, so it is reset to nullptr on every return path after this one.
    DM = &dm;
    if (!dm.DataModuleCreate()) {
        DM = nullptr;
        return 1;
    }
    RecordingSound sound;
    TourPresenter presenter(outputFolder);
    FakeLinks links;
    StageContext context(dm, sound, presenter, &links);
    registerScreens(context.launcher);
    // The context keeps only a pointer to the previews, so they must outlive runTour. As a local,
    // they do.
    const ScreenPreviews previews = stagePreviews();
    context.previews = &previews;
    StageTour tour;
    addTourStops(tour);
    runTour(tour, context, presenter);
    for (const QString &file : presenter.written())
        out << file << '\n';
    for (const QString &file : presenter.failed())
        err << "could not write " << file << '\n';
    DM = nullptr;
    // Success needs at least one picture written and none failed. A tour that writes nothing
    // returns 1.
    return presenter.failed().isEmpty() && !presenter.written().isEmpty() ? 0 : 1;
}

} // namespace qs
