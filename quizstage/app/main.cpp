// quizstage: the contest program. Creates the data module, then the main
// stage window; the message loop runs until the main window closes.
//
//   quizstage [--home DIR]            run the show (DIR: the program folder)
//   quizstage --demo                  rehearse on a throwaway demo contest
//   quizstage --tour OUTDIR [--home DIR]
//                                     pictures of every stage screen
//   quizstage [--home DIR] --preview TAB OUT.png [--with FILE]
//                                     a layout tab's preview picture
//   quizstage --measure-startup       prints the milliseconds from start to
//                                     the title screen shown, then exits
#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/logcategories.h"
#include "core/media/qtsound.h"
#include "core/showlog.h"
#include "core/ui/presenter.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/widgetdialogs.h"
#include "core/writetransaction.h"
#include "input/linkfactory.h"
#include "mainwindow.h"
#include "scoring/displays/scoredisplay.h"
#include "screens.h"
#include "tour.h"
#include "venueservice.h"

#include "backoffice/ui/layoutpreview.h"
#include "core/ui/screenpreviews.h"
#include "voting/logic/phonevotedesk.h"
#include "web/phonevoteroutes.h"
#include "web/webservice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

QString optionValue(const QStringList &arguments, const QString &option)
{
    const qsizetype i = arguments.indexOf(option);
    return i >= 0 && i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
}

bool hasOption(int argc, char **argv, const char *option)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

// Reports when the title screen has been painted for the first time.
class FirstPaint : public QObject
{
public:
    FirstPaint(QElapsedTimer &clock, QWidget *watched)
        : m_clock(clock)
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("title shown after %lld ms\n", static_cast<long long>(m_clock.elapsed()));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer &m_clock;
    bool m_done = false;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    const bool tour = hasOption(argc, argv, "--tour");
    const bool preview = hasOption(argc, argv, "--preview");
    if ((tour || preview) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizstage"));
    qs::installStageFonts();
    const QStringList arguments = QApplication::arguments();

    if (preview) {
        const qs::ScreenPreviews previews = qs::stagePreviews();
        return qs::runLayoutPreview(arguments, &previews);
    }
    if (tour)
        return qs::runStageTour(optionValue(arguments, QStringLiteral("--tour")), arguments);

    qs::DemoHome demo;
    qs::ProgramFolder folder = qs::ProgramFolder::fromApplication(arguments);
    if (arguments.contains(QStringLiteral("--demo"))) {
        QString error;
        if (!demo.create(&error)) {
            std::fprintf(stderr, "cannot make the demo contest: %s\n", qPrintable(error));
            return 1;
        }
        folder = demo.folder();
    }

    // The keypad library looks up ports/COMn links in the program folder.
    qputenv("QS_HOME", QFile::encodeName(folder.exePath()));

    // The show log: what the operator was told, every score change, the
    // writes refused and the devices that came and went.
    qs::ShowLog showLog;
    QString logProblem;
    if (!showLog.start(folder.logFolder(), qs::kKeptShowLogs, &logProblem))
        std::fprintf(stderr, "%s\n", qPrintable(logProblem));
    qCInfo(qs::lcUi, "quizstage started on %s", qPrintable(QDir::toNativeSeparators(folder.exePath())));
    const auto stopped = qScopeGuard([] { qCInfo(qs::lcUi, "quizstage stopped"); });

    qs::WidgetDialogs dialogs;
    qs::TDM dm(folder, dialogs);
    qs::DM = &dm;
    if (!dm.DataModuleCreate()) {
        // "数据库连接错误，请确定数据库是否存在！" has been shown.
        qs::DM = nullptr;
        return 1;
    }
    // The stage never waits more than a frame for another program's lock.
    qs::ContestDatabase::setLockWait(dm.db(), qs::kStageLockWaitMs);

    qs::QtSound sound;
    qs::LivePresenter presenter;
    qs::DeviceLinks links(folder, dialogs);
    qs::StageContext context(dm, sound, presenter, &links);
    // Phones vote beside the keypads when the web service is on.
    qs::PhoneVoteDesk phoneVotes(dm.db());
    qs::registerScreens(context.launcher, &phoneVotes);
    const qs::ScreenPreviews previews = qs::stagePreviews();
    context.previews = &previews;

    qs::SerialScoreDisplay scoreDisplay(folder);
    qs::TF_Main_1 window(context, scoreDisplay);
    // The venue's pages and the phones' ballots (off unless QS_WEB_ENABLED is 1).
    qs::VenueService venue(dm);
    qs::addPhoneVoteRoutes(venue.web().http(), phoneVotes);
    QString venueProblem;
    if (!logProblem.isEmpty())
        window.tellOperator(QStringLiteral("演出日志无法写入：%1").arg(logProblem));
    if (!venue.start(&venueProblem))
        dialogs.notify(venueProblem);
    else if (venue.web().isListening())
        phoneVotes.setVoteUrl(qs::phoneVoteUrl(venue.settings().address, venue.web().port()));
    std::unique_ptr<FirstPaint> probe;
    if (arguments.contains(QStringLiteral("--measure-startup")))
        probe = std::make_unique<FirstPaint>(clock, window.stage());
    presenter.showMain(window);
    const int code = app.exec();
    qs::DM = nullptr;
    return code;
}
