// Command group "vote": the voting round's tally, details, storing and
// exports, a keypad roll call on the receivers, and the audience keypads,
// through the same routines as the voting screens. Tab-separated lines.
#include "commandtable.h"

#include "core/clock/scheduler.h"
#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/programfolder.h"
#include "core/sheets/sheetfiles.h"
#include "input/buzzermodels.h"
#include "input/handsethub.h"
#include "input/linkfactory.h"
#include "input/udphandsetlink.h"
#include "voting/logic/audiencevote.h"
#include "voting/logic/ballotcollector.h"
#include "voting/logic/votedetail.h"
#include "voting/logic/votestore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace qs::admin {

namespace {

// Implements "vote". voteCommand splits the sub-commands into item commands (tally, detail,
// voters, save, collect, export) and audience commands. Each one parses its words with
// parseOptions and opens the contest through a Contest before reading or writing through the
// voting routines. Item commands look up the voting item by round and number. save and collect
// fill a BallotBox sized to the audience count and store it with SaveVotes; collect first listens
// on the keypad receivers through a HandsetHub. audience-listen feeds UDP datagrams to an
// AudienceVoteRecorder until a count or time limit, then flushes. kConnection is the connection
// name given to TDM.
const QString kConnection = QStringLiteral("quizstage-admin-vote");
// Upper limit for --seconds: one day, 86400 seconds.
constexpr int kMaxSeconds = 24 * 3600;

// Short name for escapedForTerminal, used on every text that goes to the terminal.
QString t(const QString &text) { return escapedForTerminal(text); }

// Options after the positional words: --name value (or a lone flag).
struct Options
{
    // Words not taken by an option, in their original order.
    QStringList positional;
    // Valued options keyed by option name; a repeated option keeps its last value because
    // QHash::insert replaces.
    QHash<QString, QString> values;
    QStringList flags;
};

// Valued options consume the next word, and one at the end fails. Listed flags are collected
// (repeats included), any other "--" word fails, and the rest is positional. For example, with
// valued "--count", the words d r 3 --count 5 give positional d, r, 3 and values {--count: 5}.
std::optional<Options> parseOptions(const QStringList &args, const QStringList &valued, const QStringList &flags)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (valued.contains(a)) {
            if (i + 1 >= args.size())
                return std::nullopt;
            o.values.insert(a, args.at(++i));
        } else if (flags.contains(a)) {
            o.flags << a;
        } else if (a.startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            o.positional << a;
        }
    }
    return o;
}

// Parses a whole number and keeps it only inside [low, high]; for example, number("0", 1, 10) and
// number("x", 0, 9) both give nullopt.
std::optional<int> number(const QString &text, int low, int high)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= low && n <= high ? std::optional<int>(n) : std::nullopt;
}

// The contest of DIR, opened for the command.
class Contest
{
public:
    // dm is handed `dialogs`, which is declared above dm and so constructed first; keep that
    // member order.
    explicit Contest(const QString &dir)
        : dm(ProgramFolder(dir), dialogs, kConnection)
    {
    }
    // Returns false after printing the failure line and every recorded dialog text.
    bool open(Output &output, const QString &dir)
    {
        if (dm.DataModuleCreate())
            return true;
        output.err << "cannot open the contest in " << t(dir) << '\n';
        for (const QString &text : dialogs.texts())
            output.err << t(text) << '\n';
        return false;
    }
    RecordingDialogs dialogs;
    TDM dm;
};

// Item numbers may be 0 to 1,000,000; a non-number and an unknown item get the same message.
std::optional<VoteItem> findItem(Contest &c, const QString &round, const QString &itemText, Output &output)
{
    const std::optional<int> n = number(itemText, 0, 1'000'000);
    std::optional<VoteItem> item = n ? loadVoteItem(c.dm.db(), round, *n) : std::nullopt;
    if (!item)
        output.err << "no voting item " << t(itemText) << " in round " << t(round) << '\n';
    return item;
}

// countOptions yields one count per option in item.options order; each line is option, tab, count.
void printTally(const VoteItem &item, const QStringList &ballots, Output &output)
{
    const QList<int> counts = countOptions(item, ballots);
    for (int i = 0; i < item.options.size(); ++i)
        output.out << t(item.options.at(i)) << '\t' << counts.at(i) << '\n';
}

bool reportSave(const SaveVotesResult &r, Output &output)
{
    if (r.ok)
        return true;
    output.err << saveVotesFailedText() << ": " << t(r.error) << '\n';
    return false;
}

// Waits on the event loop until `done` says so or the seconds pass.
void runUntil(int seconds, const std::function<bool()> &done, QObject &context, const char *signal = nullptr)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(seconds * 1000);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    Q_UNUSED(context);
    Q_UNUSED(signal);
    if (!done())
        loop.exec();
}

int itemCommand(const QString &sub, const QStringList &args, Output &output, const Command &self)
{
    const bool isSave = sub == QLatin1String("save");
    const bool isCollect = sub == QLatin1String("collect");
    const bool isExport = sub == QLatin1String("export");
    QStringList valued;
    QStringList flags;
    if (isCollect)
        valued << QStringLiteral("--ports") << QStringLiteral("--count") << QStringLiteral("--seconds");
    if (isExport)
        flags << QStringLiteral("--options") << QStringLiteral("--voters");
    const std::optional<Options> o = parseOptions(args, valued, flags);
    // tally, detail, voters and collect need exactly DIR ROUND ITEM; save needs at least those,
    // with ballots after them.
    if (!o || o->positional.size() < 3 || (!isSave && !isExport && o->positional.size() != 3))
        return usageError(self, output);
    // export needs exactly four positional words and exactly one flag, so "--options --options" or
    // both flags together is a usage error.
    if (isExport && (o->flags.size() != 1 || o->positional.size() != 4))
        return usageError(self, output);
    const QString dir = o->positional.at(0);
    const QString round = o->positional.at(1);

    Contest c(dir);
    if (!c.open(output, dir))
        return kExitFailed;
    const std::optional<VoteItem> item = findItem(c, round, o->positional.at(2), output);
    if (!item)
        return kExitFailed;
    QSqlDatabase db = c.dm.db();
    // The audience count sizes the BallotBox and so bounds the accepted keypad numbers.
    const int electorate = audienceCount(db);

    if (sub == QLatin1String("tally")) {
        // Tallies the ballots already stored for this item, without changing anything.
        printTally(*item, storedBallotTexts(db, *item, round, electorate), output);
        return kExitOk;
    }
    if (sub == QLatin1String("detail")) {
        for (const OptionDetail &d : optionDetail(db, *item, round))
            output.out << t(d.option) << '\t' << d.count << '\t' << t(d.namesText()) << '\n';
        return kExitOk;
    }
    if (sub == QLatin1String("voters")) {
        output.out << voterDetailHeaders().join(QLatin1Char('\t')) << '\n';
        for (const VoterRow &r : voterDetail(db, *item, round))
            output.out << r.number << '\t' << t(r.name) << '\t' << t(r.ballot) << '\n';
        return kExitOk;
    }
    if (isExport) {
        // Exactly one flag is present here, so the first one picks the voter sheet or the option
        // sheet.
        const bool voters = o->flags.first() == QLatin1String("--voters");
        const SheetTable table = voters ? voterDetailSheet(voterDetail(db, *item, round))
                                        : optionDetailSheet(*item, round, optionDetail(db, *item, round));
        DiskSheetFiles files;
        const SheetWriteResult w = files.write(o->positional.at(3), table);
        if (!w.ok()) {
            output.err << t(w.error) << '\n';
            return kExitFailed;
        }
        output.out << "exported\t" << t(o->positional.at(3)) << '\n';
        return kExitOk;
    }

    // Keypads outside 1..electorate come back as Ignored; the message below names that range.
    BallotBox box(electorate);
    if (isSave) {
        // Each word must be KEYPAD=BALLOT with at least one character before '='. "5=AB" gives
        // keypad 5 ballot "AB", while "=A" or "A" is a usage error. Because the error comes before
        // SaveVotes, one bad word means nothing is saved.
        for (const QString &word : o->positional.mid(3)) {
            const qsizetype eq = word.indexOf(QLatin1Char('='));
            const std::optional<int> keypad = eq > 0 ? number(word.left(eq), 1, 1'000'000) : std::nullopt;
            if (!keypad)
                return usageError(self, output);
            if (box.receive(*keypad, word.mid(eq + 1)) == BallotBox::Receipt::Ignored)
                output.err << "ignored keypad " << *keypad << " (audience 1.." << electorate << ")\n";
        }
        // Stores the box's ballots; r.stored, the number stored, is printed after the tally.
        const SaveVotesResult r = SaveVotes(db, *item, round, box.ballots());
        if (!reportSave(r, output))
            return kExitFailed;
        printTally(*item, box.ballots(), output);
        output.out << "stored\t" << r.stored << '\n';
        return kExitOk;
    }

    // collect: a roll call on the keypad receivers.
    const std::optional<int> count = o->values.contains(QStringLiteral("--count"))
        ? number(o->values.value(QStringLiteral("--count")), 1, 1'000'000)
        : std::optional<int>(electorate);
    const std::optional<int> seconds = o->values.contains(QStringLiteral("--seconds"))
        ? number(o->values.value(QStringLiteral("--seconds")), 1, kMaxSeconds)
        : std::optional<int>(60);
    if (!count || !seconds)
        return usageError(self, output);
    // Starts from the folder's ShengYin port settings for voting, then forces the voting keypad
    // model.
    HandsetHubSettings settings = HandsetHubSettings::fromShengYin(c.dm.ShengYin, PortUse::Voting);
    settings.buzzerModel = model::ktb70(); // the voting keypads, whatever the buzzers are
    // --ports replaces the configured ports; empty items are skipped, so "COM5,,COM6" gives COM5
    // and COM6. Ports beyond kMaxVotingReceivers are dropped without a message.
    if (o->values.contains(QStringLiteral("--ports"))) {
        settings.keypadPorts.clear();
        for (const QString &p : o->values.value(QStringLiteral("--ports")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (settings.keypadPorts.size() < HandsetHubSettings::kMaxVotingReceivers)
                settings.keypadPorts << p.trimmed();
    }
    // The keypad library finds the folder's ports/ through QS_HOME.
    qputenv("QS_HOME", ProgramFolder(dir).exePath().toLocal8Bit());
    DeviceLinks links(ProgramFolder(dir), c.dialogs);
    QtScheduler scheduler;
    HandsetHub hub(links, scheduler, c.dialogs);
    hub.open(settings);
    // Receiver i is matched to keypadPorts[i]; value() yields an empty string if there are fewer
    // ports than receivers.
    QStringList opened;
    for (int i = 0; i < hub.keypadCount(); ++i)
        if (hub.receiverLamp(i))
            opened << settings.keypadPorts.value(i);
    // Dialog texts from opening the hub are printed whether or not any receiver opened.
    for (const QString &text : c.dialogs.texts())
        output.err << t(text) << '\n';
    if (opened.isEmpty()) {
        output.err << "no keypad receiver opened\n";
        return kExitFailed;
    }
    output.out << "listening\t" << opened.join(QLatin1Char('\t')) << '\n';
    // Flushed so a script reading stdout sees "listening" before the wait starts.
    output.out.flush();
    // Voting is opened and accepting before the collector attaches to the hub.
    box.setVotingOpen(true);
    box.setAccepting(true);
    BallotCollector collector(box);
    collector.attach(hub);
    // Ends when answeredCount reaches the count or the seconds pass, whichever comes first.
    runUntil(
        *seconds, [&] { return box.answeredCount() >= *count; }, collector);
    // The hub and voting are closed first; the box's ballots at that point are what gets saved and
    // tallied.
    hub.close();
    box.setVotingOpen(false);
    const SaveVotesResult r = SaveVotes(db, *item, round, box.ballots());
    if (!reportSave(r, output))
        return kExitFailed;
    printTally(*item, box.ballots(), output);
    output.out << "ballots\t" << box.answeredCount() << '\n';
    return kExitOk;
}

int audienceCommand(const QString &sub, const QStringList &args, Output &output, const Command &self)
{
    const bool listen = sub == QLatin1String("audience-listen");
    const std::optional<Options> o
        = parseOptions(args, listen ? QStringList {"--udp", "--count", "--seconds"} : QStringList(), {});
    // audience-store takes DIR GROUP ROUND; the others take DIR alone.
    const qsizetype want = sub == QLatin1String("audience-store") ? 3 : 1;
    if (!o || o->positional.size() != want)
        return usageError(self, output);
    const QString dir = o->positional.at(0);
    Contest c(dir);
    if (!c.open(output, dir))
        return kExitFailed;
    QSqlDatabase db = c.dm.db();

    if (sub == QLatin1String("audience-chart")) {
        bool ok = false;
        const QList<AudienceOption> chart = audienceChart(db, &ok);
        if (!ok) {
            output.err << "cannot read the audience options\n";
            return kExitFailed;
        }
        for (const AudienceOption &a : chart)
            output.out << t(a.text) << '\t' << a.count << '\n';
        return kExitOk;
    }
    if (sub == QLatin1String("audience-store")) {
        const std::optional<int> group = number(o->positional.at(1), 0, 1'000'000);
        // A non-number group skips the store call. An ok result with nothing stored also means the
        // group was not found; both print "no group".
        const AudienceStoreResult r = group ? storeAudienceVotes(db, *group, o->positional.at(2)) : AudienceStoreResult {};
        if (group && r.ok && !r.stored) {
            output.err << "no group " << t(o->positional.at(1)) << '\n';
            return kExitFailed;
        }
        if (!group || !r.ok) {
            output.err << (group ? t(r.error) : QStringLiteral("no group ") + t(o->positional.at(1))) << '\n';
            return kExitFailed;
        }
        output.out << "stored\t" << *group << '\t' << t(o->positional.at(2)) << '\n';
        return kExitOk;
    }

    // The port defaults to kHandsetUdpPort and may be 0 to 65535. A missing --count becomes -1,
    // which disables the count limit in the wait below.
    const std::optional<int> port = number(o->values.value(QStringLiteral("--udp"), QString::number(kHandsetUdpPort)), 0, 65535);
    const std::optional<int> count = o->values.contains(QStringLiteral("--count"))
        ? number(o->values.value(QStringLiteral("--count")), 1, 100'000'000)
        : std::optional<int>(-1);
    const std::optional<int> seconds = o->values.contains(QStringLiteral("--seconds"))
        ? number(o->values.value(QStringLiteral("--seconds")), 1, kMaxSeconds)
        : std::optional<int>(60);
    if (!port || !count || !seconds)
        return usageError(self, output);
    QtUdpHandsetLink link;
    if (!link.open(quint16(*port))) {
        output.err << t(HandsetHub::udpInUseMessage(quint16(*port), link.errorString())) << '\n';
        return kExitFailed;
    }
    AudienceVoteRecorder recorder(db);
    int received = 0;
    // Every datagram counts toward `received`, whether it was recorded or ignored; the lambda is
    // bound to the recorder as its context.
    QObject::connect(&link, &UdpHandsetLink::datagramReceived, &recorder, [&](const QByteArray &bytes) {
        ++received;
        const AudienceVoteRecorder::Reception r = recorder.receive(bytes);
        if (r.recorded)
            output.out << "vote\t" << r.keypadId << "\t\"" << r.text << "\"\n";
        else
            output.out << "ignored\t" << r.reason << '\n';
    });
    output.out << "listening\t" << link.localPort() << '\n';
    output.out.flush();
    runUntil(
        *seconds, [&] { return *count > 0 && received >= *count; }, recorder);
    link.close();
    // Votes are flushed after the link closes; if the flush fails the exit code is failure even
    // though votes were already printed.
    if (!recorder.flush()) {
        output.err << "audience votes not saved\n";
        return kExitFailed;
    }
    output.out << "received\t" << received << "\trecorded\t" << recorder.recordedCount() << '\n';
    return kExitOk;
}

int voteCommand(const QStringList &args, Output &output, const Command &self)
{
    const QString sub = args.value(0);
    // Any sub-command outside these two lists, including none, is a usage error.
    static const QStringList itemCommands {"tally", "detail", "voters", "save", "collect", "export"};
    static const QStringList audienceCommands {"audience-listen", "audience-chart", "audience-store"};
    if (itemCommands.contains(sub))
        return itemCommand(sub, args.mid(1), output, self);
    if (audienceCommands.contains(sub))
        return audienceCommand(sub, args.mid(1), output, self);
    return usageError(self, output);
}

} // namespace

void registerVoteCommands(CommandTable &table)
{
    Command command {QStringLiteral("vote"),
                     QStringLiteral("tally|detail|voters DIR ROUND ITEM | save DIR ROUND ITEM KEYPAD=BALLOT... | "
                                    "collect DIR ROUND ITEM [--ports COM5,COM6] [--count K] [--seconds S] | "
                                    "export DIR ROUND ITEM --options|--voters FILE | "
                                    "audience-listen DIR [--udp PORT] [--count K] [--seconds S] | audience-chart DIR | "
                                    "audience-store DIR GROUP ROUND"),
                     QStringLiteral("the voting round's ballots, details and exports, a keypad roll call, the audience keypads"),
                     {}};
    // The Command is copied into its own run lambda so voteCommand can print this usage on bad
    // words.
    command.run = [command](const QStringList &args, Output &output) { return voteCommand(args, output, command); };
    table.add(command);
}

} // namespace qs::admin
