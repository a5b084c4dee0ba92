// handsim: virtual handsets for rehearsals and tests. See README.md.
#include "core/programfolder.h"
#include "core/settings.h"
#include "handsim.h"
#include "phonecrowd.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Self-pipe for signals: the handler writes into g_signalPipe[1] and the event loop watches
// g_signalPipe[0]. Both stay -1 if pipe2 fails, and then no handler is installed.
int g_signalPipe[2] = {-1, -1};

// Does nothing but one write(), which may be called from a signal handler. The pipe is
// non-blocking, so a full pipe drops the byte instead of hanging the handler. The result is
// ignored because the handler has no way to report a failure.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}
} // namespace

int main(int argc, char **argv)
{
    // Built before the parser because parser.process(app) reads the arguments from the application
    // object.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("handsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Virtual handsets: a pseudo-terminal linked as ports/COMn of a program folder that plays the wired "
                       "buzzer bus or the keypad receiver, and UDP datagrams of the judges' and audience keypads. "
                       "Commands come one per line from standard input or a script file."));
    parser.addHelpOption();
    const QCommandLineOption homeOption(
        QStringLiteral("home"), QStringLiteral("Program folder (default: $QS_HOME or handsim's folder)."), QStringLiteral("DIR"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Link the device as ports/PORT, e.g. COM3."),
                                        QStringLiteral("PORT"));
    const QCommandLineOption modeOption(
        QStringLiteral("mode"),
        QStringLiteral("wired (buzzer bus, default), keypad (keypad receiver) or phones (phones voting over the web service)."),
        QStringLiteral("MODE"), QStringLiteral("wired"));
    const QCommandLineOption modelOption(
        QStringLiteral("model"),
        QStringLiteral("Buzzer model of the wired bus (default: QDQ_XH of the program folder's settings)."),
        QStringLiteral("MODEL"));
    const QCommandLineOption udpHostOption(QStringLiteral("udp-host"), QStringLiteral("Where datagrams go (default 127.0.0.1)."),
                                           QStringLiteral("ADDRESS"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption udpPortOption(QStringLiteral("udp-port"), QStringLiteral("UDP port of the program (default 1234)."),
                                           QStringLiteral("PORT"), QStringLiteral("1234"));
    const QCommandLineOption scriptOption(
        QStringLiteral("script"), QStringLiteral("Read commands from FILE instead of standard input."), QStringLiteral("FILE"));
    const QCommandLineOption countOption(QStringLiteral("count"),
                                         QStringLiteral("phones mode: how many phones vote (default 100)."), QStringLiteral("N"),
                                         QStringLiteral("100"));
    const QCommandLineOption urlOption(QStringLiteral("url"),
                                       QStringLiteral("phones mode: the vote page, e.g. http://127.0.0.1:8080/vote."),
                                       QStringLiteral("URL"));
    const QCommandLineOption parallelOption(QStringLiteral("parallel"),
                                            QStringLiteral("phones mode: connections, one phone at a time each (default 16)."),
                                            QStringLiteral("N"), QStringLiteral("16"));
    parser.addOptions({homeOption, portOption, modeOption, modelOption, udpHostOption, udpPortOption, scriptOption, countOption,
                       urlOption, parallelOption});
    parser.process(app);

    // Checked before any folder, port or UDP option is read, so phones mode ignores --home,
    // --port, --model, --script and the UDP options.
    if (parser.value(modeOption).toLower() == QLatin1String("phones")) {
        // Phones voting: no device, no commands; one summary line.
        qs::PhoneCrowd::Options crowd;
        crowd.url = QUrl(parser.value(urlOption));
        bool countOk = false, parallelOk = false;
        crowd.count = parser.value(countOption).toInt(&countOk);
        crowd.parallel = parser.value(parallelOption).toInt(&parallelOk);
        if (!crowd.url.isValid() || crowd.url.scheme() != QLatin1String("http") || crowd.url.host().isEmpty()) {
            std::fprintf(stderr, "handsim: --url wants the vote page, e.g. http://127.0.0.1:8080/vote\n");
            return 2;
        }
        // toInt sets the flag to false on text such as "ten", and the range check catches "0" or
        // "-3". Either way the exit code is 2, the code used for every bad option.
        if (!countOk || crowd.count < 1 || !parallelOk || crowd.parallel < 1) {
            std::fprintf(stderr, "handsim: --count and --parallel want a positive number\n");
            return 2;
        }
        qs::PhoneCrowd phones(crowd);
        QObject::connect(&phones, &qs::PhoneCrowd::finished, &app, &QCoreApplication::quit);
        phones.start();
        // Returns once PhoneCrowd emits finished, which is connected to quit. The result is read
        // only after that.
        app.exec();
        const qs::PhoneCrowd::Result &r = phones.result();
        std::printf("%s\n", qPrintable(qs::PhoneCrowd::summary(r)));
        if (!r.firstProblem.isEmpty())
            std::fprintf(stderr, "handsim: %s\n", qPrintable(r.firstProblem));
        // Succeeds only if every phone's vote was accepted; for example, 98 accepted of 100 gives
        // exit code 1.
        return r.accepted == r.phones ? 0 : 1;
    }

    qs::HandSim::Options options;
    // Without --home, the folder comes from ProgramFolder::fromApplication with an empty argument
    // list.
    const qs::ProgramFolder folder = parser.isSet(homeOption) ? qs::ProgramFolder(parser.value(homeOption))
                                                              : qs::ProgramFolder::fromApplication(QStringList());
    options.home = folder.exePath();
    options.port = parser.value(portOption);
    // Case-insensitive, like the phones check above, so "Keypad" also selects keypad mode.
    const QString mode = parser.value(modeOption).toLower();
    if (mode == QLatin1String("wired")) {
        options.mode = qs::HandSim::Mode::Wired;
    } else if (mode == QLatin1String("keypad")) {
        options.mode = qs::HandSim::Mode::Keypad;
    } else {
        std::fprintf(stderr, "handsim: --mode is wired, keypad or phones\n");
        return 2;
    }
    // An explicit --model wins; otherwise the value of QDQ_XH in the QDQ group of the folder's
    // settings is used.
    options.model = parser.isSet(modelOption) ? parser.value(modelOption)
                                              : qs::Settings(folder).readString(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH"));
    // QHostAddress::setAddress parses a literal address only, so a host name such as "localhost"
    // is rejected.
    if (!options.udpHost.setAddress(parser.value(udpHostOption))) {
        std::fprintf(stderr, "handsim: --udp-host wants an IP address\n");
        return 2;
    }
    bool ok = false;
    const uint udpPort = parser.value(udpPortOption).toUInt(&ok);
    // The range is checked on the unsigned value before narrowing, so 70000 is refused instead of
    // wrapping to 4464 as a quint16.
    if (!ok || udpPort == 0 || udpPort > 65535) {
        std::fprintf(stderr, "handsim: --udp-port wants 1-65535\n");
        return 2;
    }
    options.udpPort = quint16(udpPort);
    options.scriptFile = parser.value(scriptOption);

    qs::HandSim sim(options);
    // The code HandSim passes to finished becomes the return value of app.exec() below.
    QObject::connect(&sim, &qs::HandSim::finished, &app, [&app](int code) { app.exit(code); });

    // Ctrl-C and kill end the run cleanly, so the ports/ link goes away.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        // SIGINT, SIGTERM and SIGHUP all end the run the same way, through the pipe.
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGHUP, onSignal);
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        // Leaves the event loop with code 0 whatever the signal was, so main returns and sim is
        // destroyed normally.
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.exit(0); });
    }
    // A write to a pipe or socket with no reader then fails with an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    // On failure, start() has already printed its message; the event loop never runs and the exit
    // code is 1.
    if (!sim.start())
        return 1;
    return app.exec();
}
