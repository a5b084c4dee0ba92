// Command group "clock": the countdown and the timer of a contest folder run
// on simulated time, one line per event, with the folder's settings.
#include "commandtable.h"

#include "core/clock/clocktext.h"
#include "core/clock/monotonicclock.h"
#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/programfolder.h"
#include "core/sound.h"
#include "timing/logic/clocksettings.h"
#include "timing/logic/stageclocks.h"

#include <QSqlQuery>
#include <map>

namespace qs::admin {

namespace {

// Names the database connection the clock commands open through TDM; it differs from the
// "quizstage-admin" name the contest commands use.
const QString kConnection = QStringLiteral("quizstage-admin-clock");
// Upper bound for --seconds, and the countdown's run length when --seconds is not given.
constexpr int kMaxSeconds = 3600;

// Parsed command line of one clock run; seconds stays -1 when --seconds is absent, and hasRound
// tells an explicit empty --round apart from no --round at all.
struct ClockArgs
{
    QString dir;
    QString set;
    QString function;
    QString round;
    bool hasRound = false;
    int seconds = -1;
    // A multimap keeps several events given for the same second in their command-line order,
    // because emplace inserts at the end of the equal range.
    std::multimap<int, QString> at; // second -> command or area, in order
};

// The first argument is the folder and must not look like an option; every later argument is an
// option followed by its value. --set is accepted only for countdown, --function and --round only
// for timer, and any other option fails. For example "DIR --at 5:开始 --seconds 10" yields at = {5:
// "开始"} and seconds = 10.
bool parse(const QStringList &args, bool timer, ClockArgs &out)
{
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return false;
    out.dir = args.first();
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option with no value after it fails the whole parse.
        if (i + 1 >= args.size())
            return false;
        const QString v = args.at(++i);
        if (a == QLatin1String("--seconds")) {
            bool ok = false;
            out.seconds = v.toInt(&ok);
            if (!ok || out.seconds < 0 || out.seconds > kMaxSeconds)
                return false;
        } else if (a == QLatin1String("--at")) {
            // "12:Label2" gives second 12 and text "Label2"; a missing colon or a negative or
            // non-numeric second fails; "12:" is stored with empty text and is later rejected as
            // unknown.
            const int colon = v.indexOf(QLatin1Char(':'));
            bool ok = false;
            const int s = v.left(colon).toInt(&ok);
            if (colon < 0 || !ok || s < 0)
                return false;
            out.at.emplace(s, v.mid(colon + 1));
        } else if (!timer && a == QLatin1String("--set")) {
            out.set = v;
        } else if (timer && a == QLatin1String("--function")) {
            out.function = v;
        } else if (timer && a == QLatin1String("--round")) {
            out.round = v;
            out.hasRound = true;
        } else {
            return false;
        }
    }
    return true;
}

// Plays nothing, so a simulated run makes no sound.
class QuietSound : public Sound
{
public:
    void PlaySound(const QString &) override { }
    void stop() override { }
};

// Keeps the last value the clock showed, so the tick handler can print it.
struct Display : TimerDisplay
{
    void showSeconds(int s) override { seconds = s; }
    int seconds = 0;
};

// Steps a ManualClock from 1 to the last second. At each step it applies that second's --at
// commands, then polls the clock and prints the tick line if one fired. Stops after the tick that
// reports the end.
int countdown(const ClockArgs &a, TDM &dm, Output &output)
{
    ManualClock clock;
    QuietSound sound;
    Display display;
    CountdownClock c(clock, sound, &display, readCountdownSettings(dm));
    // A bad --set text stops the run before the clock starts.
    if (!a.set.isEmpty() && !c.setTarget(a.set)) {
        output.err << CountdownClock::InvalidTimeText << '\n';
        return kExitFailed;
    }
    QString tickLine;
    bool ended = false;
    QObject::connect(&c, &CountdownClock::ticked, [&](bool warned, bool end) {
        tickLine = clockText(display.seconds) + QStringLiteral(" display=") + QString::number(display.seconds);
        if (warned)
            tickLine += QStringLiteral(" warn");
        if (end)
            tickLine += QStringLiteral(" end");
        // Read by the loop: once a tick reports the end, no further seconds are simulated.
        ended = end;
    });
    c.start();
    output.out << "start " << c.label() << '\n';
    // A countdown already at zero prints only its start line.
    if (c.isTimeUp())
        return kExitOk;
    const int last = a.seconds >= 0 ? a.seconds : kMaxSeconds;
    for (int s = 1; s <= last && !ended; ++s) {
        // The time is set before the commands and the poll, so both act at the same simulated
        // moment; second 3 is 3000 ms.
        clock.setNowMs(qint64(s) * 1000);
        for (auto [it, end] = a.at.equal_range(s); it != end; ++it) {
            const QString &cmd = it->second;
            // The commands are the Chinese words for start, pause and reset.
            if (cmd == QStringLiteral("开始"))
                c.start();
            else if (cmd == QStringLiteral("暂停"))
                c.pause();
            else if (cmd == QStringLiteral("复位"))
                c.reset();
            else {
                // An unknown command ends the run with a usage exit; the lines printed before it
                // remain.
                output.err << "unknown command " << escapedForTerminal(cmd) << '\n';
                return kExitUsage;
            }
            output.out << cmd << ' ' << c.label() << '\n';
        }
        // Cleared before each poll so only a tick fired by this poll is printed.
        tickLine.clear();
        c.poll();
        if (!tickLine.isEmpty())
            output.out << tickLine << '\n';
    }
    return kExitOk;
}

// Returns the GNMK of the first FName row, in rowid order, whose FName begins with "11"; empty
// when no row matches or the query fails.
QString firstTimerFunction(TDM &dm)
{
    QSqlQuery q(dm.db());
    if (q.exec(QStringLiteral("SELECT GNMK FROM FName WHERE FName LIKE '11%' ORDER BY rowid")) && q.next())
        return q.value(0).toString();
    return QString();
}

int timer(const ClockArgs &a, TDM &dm, Output &output)
{
    // Without --function the first such module is used; without --round the data module's current
    // round is used.
    const QString function = a.function.isEmpty() ? firstTimerFunction(dm) : a.function;
    const QString round = a.hasRound ? a.round : dm.CurrentRound.RoundName;
    ManualClock clock;
    QuietSound sound;
    const TimerSettings settings = readTimerSettings(dm, function, round);
    StageTimer t(clock, sound, settings);
    QString tickLine;
    QObject::connect(&t, &StageTimer::ticked, [&](bool warned, bool timeUp, bool alarm) {
        tickLine = t.label();
        if (warned)
            tickLine += QStringLiteral(" warn");
        if (timeUp)
            tickLine += QStringLiteral(" timeup");
        if (alarm)
            tickLine += QStringLiteral(" alarm");
    });
    output.out << "start " << t.label() << '\n';
    // By default the run goes three seconds past the round's time, so with roundSeconds 60 it
    // simulates 63 seconds and the time-up ticks appear.
    const int last = a.seconds >= 0 ? a.seconds : settings.roundSeconds + 3;
    for (int s = 1; s <= last; ++s) {
        clock.setNowMs(qint64(s) * 1000);
        for (auto [it, end] = a.at.equal_range(s); it != end; ++it) {
            const QString &area = it->second;
            // Label1 restarts, Label2 toggles, Label3 resets; Label4 is accepted here and handled
            // after the label line is printed.
            if (area == QLatin1String("Label1"))
                t.restart();
            else if (area == QLatin1String("Label2"))
                t.toggle();
            else if (area == QLatin1String("Label3"))
                t.reset();
            else if (area != QLatin1String("Label4")) {
                output.err << "unknown area " << escapedForTerminal(area) << '\n';
                return kExitUsage;
            }
            output.out << area << ' ' << t.label() << '\n';
            // Label4 prints a "returned" line and ends the run at once, ignoring later events.
            if (area == QLatin1String("Label4")) {
                output.out << "returned " << t.label() << '\n';
                return kExitOk;
            }
        }
        tickLine.clear();
        t.poll();
        if (!tickLine.isEmpty())
            output.out << tickLine << '\n';
    }
    return kExitOk;
}

int clockCommand(const QStringList &args, Output &output, const Command &self)
{
    const QString kind = args.value(0);
    const bool isTimer = kind == QLatin1String("timer");
    ClockArgs a;
    // The first argument must be "countdown" or "timer", and the rest must parse, or the usage
    // text is shown.
    if ((kind != QLatin1String("countdown") && !isTimer) || !parse(args.mid(1), isTimer, a))
        return usageError(self, output);
    RecordingDialogs dialogs;
    int code = kExitFailed;
    {
        // The data module lives only inside this block, around the one simulation.
        TDM dm(ProgramFolder(a.dir), dialogs, kConnection);
        if (!dm.DataModuleCreate()) {
            output.err << "cannot open the contest in " << escapedForTerminal(a.dir) << '\n';
            // The texts the data module sent to the recording dialogs explain why opening failed.
            for (const QString &t : dialogs.texts())
                output.err << escapedForTerminal(t) << '\n';
            return kExitFailed;
        }
        code = isTimer ? timer(a, dm, output) : countdown(a, dm, output);
    }
    return code;
}

} // namespace

void registerClockCommands(CommandTable &table)
{
    Command command {QStringLiteral("clock"),
                     QStringLiteral("countdown DIR [--set MM:SS] [--seconds N] [--at S:CMD]... | timer DIR [--function NAME] "
                                    "[--round NAME] [--seconds N] [--at S:AREA]..."),
                     QStringLiteral("the countdown or the timer on simulated time, with the folder's settings"),
                     {}};
    // The lambda holds a copy of command taken before run is set; clockCommand uses that copy only
    // as the usage source.
    command.run = [command](const QStringList &args, Output &output) { return clockCommand(args, output, command); };
    table.add(command);
}

} // namespace qs::admin
