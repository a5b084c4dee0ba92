// Command group "judges": the judges' panel of a contest folder, through the
// same code as the scoring screens. Output is tab-separated UTF-8.
//
//   judges list DIR
//   judges select DIR GROUP
//   judges enter DIR GROUP KEYPAD VALUE
//   judges result DIR GROUP ROUND CAPTION
//   judges sheet DIR GROUP
//   judges listen DIR GROUP [--udp PORT | --keypad COMn] [--count K] [--seconds S]
#include "commandtable.h"

#include "core/clock/scheduler.h"
#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/layoutstore.h"
#include "core/programfolder.h"
#include "input/buzzermodels.h"
#include "input/linkfactory.h"
#include "judging/logic/judgedrounds.h"
#include "judging/logic/judgepanel.h"
#include "judging/logic/judginglinks.h"
#include "judging/logic/resultpanel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QTimer>

namespace qs::admin {

namespace {

// Passed to each Session's data module together with the contest folder and the recording dialogs.
const QString kConnection = QStringLiteral("quizstage-admin-judges");
// Screen key under which result reads the "平均得分" and "分值颜色" properties with ReadSX.
const QString kJudgingScreen = QStringLiteral("10");

// Parses with the C locale after trimming, so the decimal format does not depend on the system
// locale. `*value` is written even when parsing fails, so callers must check the returned flag.
bool toInt(const QString &text, int *value)
{
    bool ok = false;
    *value = QLocale::c().toInt(text.trimmed(), &ok);
    return ok;
}

// Also refuses non-finite results, so a score of infinity or NaN never reaches the panel.
bool toNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(*value);
}

QString safe(const QString &text) { return escapedForTerminal(text); }

// Prints one tab-separated line per judge: number, name, keypad id, score formatted by the panel's
// rules, and the group that judge scored.
void printJudges(const JudgePanel &panel, Output &output)
{
    for (const Judge &j : panel.judges())
        output.out << j.number << '\t' << safe(j.name) << '\t' << safe(j.keypadId) << '\t'
                   << panel.rules().formatJudgeScore(j.score) << '\t' << safe(j.scoredGroup) << '\n';
}

// Turns a take into one output line for listen. Refused and Failed print like Ignored but with the
// message instead of the reason. Message has no prefix, and an unknown status gives an empty line.
QString describeTake(const JudgePanel &panel, const JudgePanel::Take &t)
{
    switch (t.status) {
    case JudgePanel::Take::Status::Taken:
        return QStringLiteral("judge\t%1\t%2").arg(t.judge).arg(panel.rules().formatJudgeScore(t.score));
    case JudgePanel::Take::Status::Ignored:
        return QStringLiteral("ignored\t") + safe(t.reason);
    case JudgePanel::Take::Status::Message:
        return safe(t.message);
    case JudgePanel::Take::Status::Refused:
    case JudgePanel::Take::Status::Failed:
        return QStringLiteral("ignored\t") + safe(t.message);
    }
    return QString();
}

// Everything a judges command works on: the data module on the folder and
// the judges' panel.
struct Session
{
    // Collects every dialog text, so open can print them when the contest cannot be opened.
    RecordingDialogs dialogs;
    // Declared after dialogs, so dialogs is constructed first and is already alive when dm
    // receives a reference to it.
    TDM dm;
    // panel and rounds stay null until open reaches them; handlers use them only after open
    // returns true.
    std::unique_ptr<JudgePanel> panel;
    std::unique_ptr<JudgedRounds> rounds;

    explicit Session(const QString &dir)
        : dm(ProgramFolder(dir), dialogs, kConnection)
    {
        // A file that cannot be written (locked, damaged) is refused, not
        // opened for a show that saves nothing.
        dialogs.buttonAnswers.push_back(Dialogs::Button::No);
    }
    // Fails early if the database file is missing, without relying on DataModuleCreate to notice.
    // The rules are read once and copied into both the panel and the rounds, so both use the same
    // rules.
    bool open(const QString &dir, Output &output)
    {
        if (!QFile::exists(ProgramFolder(dir).databaseFile()) || !dm.DataModuleCreate()) {
            output.err << "cannot open the contest in " << safe(dir) << '\n';
            for (const QString &t : dialogs.texts())
                output.err << safe(t) << '\n';
            return false;
        }
        const JudgingRules rules = JudgingRules::fromDataModule(dm);
        panel = std::make_unique<JudgePanel>(dm.db(), rules);
        rounds = std::make_unique<JudgedRounds>(dm.db(), rules);
        QString error;
        if (!panel->load(&error)) {
            output.err << "cannot read the judges: " << safe(error) << '\n';
            return false;
        }
        return true;
    }
};

// Serves both list (args: DIR) and select (args: DIR GROUP). For example, "select DIR 3" gives
// args ["DIR","3"], size 2, and group 3. A group the panel refuses is reported with the panel's
// last error.
int list(const QStringList &args, Output &output, const Command &self, bool select)
{
    int group = 0;
    if (args.size() != (select ? 2 : 1) || (select && !toInt(args[1], &group)))
        return usageError(self, output);
    Session s(args[0]);
    if (!s.open(args[0], output))
        return kExitFailed;
    if (select && !s.panel->selectGroup(group)) {
        output.err << safe(s.panel->lastError()) << '\n';
        return kExitFailed;
    }
    printJudges(*s.panel, output);
    return kExitOk;
}

// Scores one keypad press as if it came from a handset, e.g. "enter DIR 2 7 9.5" gives group 2,
// keypad 7, value 9.5. It succeeds only when the take has status Taken. Otherwise the message is
// printed, or the reason if there is no message.
int enter(const QStringList &args, Output &output, const Command &self)
{
    int group = 0, keypad = 0;
    double value = 0;
    if (args.size() != 4 || !toInt(args[1], &group) || !toInt(args[2], &keypad) || !toNumber(args[3], &value))
        return usageError(self, output);
    Session s(args[0]);
    if (!s.open(args[0], output))
        return kExitFailed;
    // Unlike select, the result of selecting the group is not checked here; the take itself
    // reports any problem.
    s.panel->selectGroup(group);
    const JudgePanel::Take t = s.panel->takeKeypadScore(keypad, value);
    if (t.status != JudgePanel::Take::Status::Taken) {
        output.err << safe(t.message.isEmpty() ? t.reason : t.message) << '\n';
        return kExitFailed;
    }
    output.out << "judge\t" << t.judge << '\t' << s.panel->rules().formatJudgeScore(t.score) << '\n';
    return kExitOk;
}

// The caption is checked before the folder is opened, so a bad caption costs no database work. The
// group is set with setCurrentGroup, not selectGroup, and the scores are reduced by the rules'
// dropCount. If too few judges have scored, the notice goes to standard output and the exit code
// is still a failure.
int result(const QStringList &args, Output &output, const Command &self)
{
    int group = 0;
    if (args.size() != 4 || !toInt(args[1], &group) || !isResultCaption(args[3]))
        return usageError(self, output);
    const QString round = args[2];
    const QString caption = args[3];
    Session s(args[0]);
    if (!s.open(args[0], output))
        return kExitFailed;
    s.panel->setCurrentGroup(group);
    const std::optional<JudgeResult> r = computeJudgeResult(s.panel->countedScores(), s.panel->rules().dropCount);
    if (!r) {
        output.out << notEnoughJudgesMessage() << '\n';
        return kExitFailed;
    }
    TShuXing lines, valueStyle;
    // Rows is preset to 5 before ReadSX fills the record.
    lines.Rows = 5;
    ReadSX(s.dm.db(), kJudgingScreen, QStringLiteral("平均得分"), lines);
    ReadSX(s.dm.db(), kJudgingScreen, QStringLiteral("分值颜色"), valueStyle);
    ResultPanelText text;
    // Storing captions write the round result first and print only if the write succeeds. Other
    // captions store nothing and print the dropped scores, using lines.Rows as the row count.
    if (isStoringCaption(caption)) {
        const double value = resultValue(caption, *r);
        if (!s.rounds->storeRoundResult(group, round, int(RoundCategory::Scoring), s.panel->judges(), *r, value)) {
            output.err << "not stored: " << safe(s.rounds->lastCauseText()) << '\n';
            return kExitFailed;
        }
        text = resultValueText(caption, group, s.rounds->book().GetGroupName(group), round, value, s.panel->rules(),
                               valueStyle.Transparent);
    } else {
        text = droppedScoresText(caption, *r, s.panel->rules(), lines.Rows);
    }
    for (const QString &line : text.lines)
        output.out << safe(line) << '\n';
    return kExitOk;
}

// Prints a header line (group, name), one line per round item with its value, and a last line with
// the final score.
int sheet(const QStringList &args, Output &output, const Command &self)
{
    int group = 0;
    if (args.size() != 2 || !toInt(args[1], &group))
        return usageError(self, output);
    Session s(args[0]);
    if (!s.open(args[0], output))
        return kExitFailed;
    bool ok = false;
    const GroupSheet sheet = s.rounds->groupSheet(group, &ok);
    if (!ok) {
        output.err << "cannot read the score sheet\n";
        return kExitFailed;
    }
    const JudgingRules &rules = s.panel->rules();
    output.out << group << '\t' << safe(sheet.name) << '\n';
    for (const SheetLine &line : sheet.rounds)
        output.out << safe(line.item) << '\t' << rules.formatScore(line.value) << '\n';
    output.out << finalScoreItemName() << '\t' << rules.formatScore(sheet.finalScore) << '\n';
    return kExitOk;
}

// Options come in pairs after DIR GROUP, e.g. "listen DIR 2 --udp 5000 --count 3". A trailing
// option with no value is a usage error. --udp is refused once --keypad is given, and --keypad is
// refused once a UDP port is set, so the two can never be combined.
int listen(const QStringList &args, Output &output, const Command &self)
{
    if (args.size() < 2)
        return usageError(self, output);
    int group = 0;
    if (!toInt(args[1], &group))
        return usageError(self, output);
    int udpPort = -1, count = -1, seconds = -1;
    QString keypadPort;
    for (int i = 2; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usageError(self, output);
        const QString &opt = args[i];
        const QString &value = args[i + 1];
        if (opt == QLatin1String("--udp") && keypadPort.isEmpty() && toInt(value, &udpPort) && udpPort > 0 && udpPort < 65536)
            continue;
        if (opt == QLatin1String("--keypad") && udpPort < 0 && !value.isEmpty()) {
            keypadPort = value;
            continue;
        }
        if (opt == QLatin1String("--count") && toInt(value, &count) && count > 0)
            continue;
        if (opt == QLatin1String("--seconds") && toInt(value, &seconds) && seconds > 0)
            continue;
        return usageError(self, output);
    }
    // The keypad library resolves COM names in the folder's ports/.
    qputenv("QS_HOME", QFile::encodeName(args[0]));
    Session s(args[0]);
    if (!s.open(args[0], output))
        return kExitFailed;
    s.panel->selectGroup(group);

    // Starts from the folder's own link settings. An option then replaces the buzzer model and the
    // UDP port or serial port; with neither option, the folder's settings are used unchanged.
    HandsetHubSettings settings = JudgingLinks::settingsFor(s.dm.ShengYin);
    if (udpPort > 0) {
        settings.buzzerModel = model::ktb60A();
        settings.udp = HandsetHubSettings::UdpFormat::Judge;
        settings.udpPort = quint16(udpPort);
    } else if (!keypadPort.isEmpty()) {
        settings.buzzerModel = model::ktb60();
        settings.port = keypadPort;
    }
    QtScheduler scheduler;
    DeviceLinks links(s.dm.folder(), s.dialogs);
    JudgingLinks judging(*s.panel, links, scheduler, s.dialogs);
    const bool opened = judging.open(settings);
    // Gives pending events one pass before checking whether a UDP socket or keypad link actually
    // came up.
    QCoreApplication::processEvents();
    if (!opened || !(judging.hub().udp() || judging.hub().usesKeypad())) {
        output.err << "cannot listen (" << safe(settings.buzzerModel) << ")\n";
        for (const QString &t : s.dialogs.texts())
            output.err << safe(t) << '\n';
        return kExitFailed;
    }
    // Reports the port the socket is bound to, read from the socket itself.
    if (judging.hub().udp())
        output.out << "listening\tudp\t" << judging.hub().udp()->localPort() << '\n';
    else
        output.out << "listening\tkeypad\t" << safe(settings.port) << '\n';
    // Flushed so a caller reading the pipe sees the listening line before any take arrives.
    output.out.flush();

    // The loop ends after K takes (--count) or S seconds (--seconds), whichever comes first. With
    // neither option, this function sets no stop.
    QEventLoop loop;
    int seen = 0;
    QObject::connect(&judging, &JudgingLinks::taken, &loop, [&](const JudgePanel::Take &t) {
        output.out << describeTake(*s.panel, t) << '\n';
        output.out.flush();
        // seen is counted only when --count was given.
        if (count > 0 && ++seen >= count)
            loop.quit();
    });
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    // Runs after the loop ends, on both the count stop and the time stop.
    judging.close();
    return kExitOk;
}

int judgesCommand(const QStringList &args, Output &output, const Command &self)
{
    // The subcommand is dropped from the arguments, so every handler sees DIR at index 0.
    const QString sub = args.value(0);
    const QStringList rest = args.mid(1);
    if (sub == QLatin1String("list"))
        return list(rest, output, self, false);
    if (sub == QLatin1String("select"))
        return list(rest, output, self, true);
    if (sub == QLatin1String("enter"))
        return enter(rest, output, self);
    if (sub == QLatin1String("result"))
        return result(rest, output, self);
    if (sub == QLatin1String("sheet"))
        return sheet(rest, output, self);
    if (sub == QLatin1String("listen"))
        return listen(rest, output, self);
    return usageError(self, output);
}

} // namespace

void registerJudgesCommands(CommandTable &table)
{
    Command command {QStringLiteral("judges"),
                     QStringLiteral("list DIR | select DIR GROUP | enter DIR GROUP KEYPAD VALUE | result DIR GROUP ROUND "
                                    "最高分|最低分|平均分|总分 | sheet DIR GROUP | listen DIR GROUP [--udp PORT | --keypad COMn] "
                                    "[--count K] [--seconds S]"),
                     QStringLiteral("the judges' panel and scores of a contest folder, as the scoring screens use them"),
                     {}};
    // The lambda captures command by value before run is assigned, so the copy passed to the
    // handlers for usage messages has an empty run.
    command.run = [command](const QStringList &args, Output &output) { return judgesCommand(args, output, command); };
    table.add(command);
}

} // namespace qs::admin
