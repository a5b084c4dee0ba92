// Command groups "draw", "prizes" and "awards": the contestant draw, the
// prize table and the award levels of a contest folder, with the routines
// the show screens use.
#include "commandtable.h"

#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/programfolder.h"
#include "shows/logic/awards.h"
#include "shows/logic/draw.h"

#include <QFile>
#include <QStringDecoder>
#include <functional>

namespace qs::admin {

namespace {

// Implements the "draw", "prizes" and "awards" admin commands. Each handler first checks its
// words, then opens the contest through onContest and runs a lambda on the open data module.
// Results are printed as tab-separated rows on out and messages on err. "draw" either prints the
// stored order or runs a DrawSession through one shuffle and stop and stores that result. "prizes"
// lists the table or replaces it from a UTF-8 file, which is parsed before the contest is opened.
// "awards" assigns levels from the ranking. kConnection is the connection name passed to every TDM
// opened here.
const QString kConnection = QStringLiteral("quizstage-admin-shows");

// Runs `work` on the contest of `dir`; a contest that does not open fails.
int onContest(const QString &dir, Output &output, const std::function<int(TDM &)> &work)
{
    // Collects the dialog texts the data module produces while opening; on failure they are
    // printed after the "cannot open" line instead of being lost.
    RecordingDialogs dialogs;
    TDM dm(ProgramFolder(dir), dialogs, kConnection);
    if (!dm.DataModuleCreate()) {
        output.err << "cannot open the contest in " << escapedForTerminal(dir) << '\n';
        for (const QString &t : dialogs.texts())
            output.err << escapedForTerminal(t) << '\n';
        return kExitFailed;
    }
    // Whatever `work` returns becomes the command's exit code.
    return work(dm);
}

void printDraw(const DrawOrder &order, Output &output)
{
    // Positions are printed from 1, so the first entry of the order is position 1.
    for (int p = 0; p < order.size(); ++p)
        output.out << (p + 1) << '\t' << order.at(p).groupNo << '\t' << escapedForTerminal(order.at(p).name) << '\n';
}

int drawCommand(const QStringList &args, Output &output, const Command &self)
{
    // Only "show DIR" (exactly two words) reads the stored draw; any other first word is taken as
    // the DIR of a new draw.
    if (args.value(0) == QLatin1String("show")) {
        if (args.size() != 2)
            return usageError(self, output);
        return onContest(args.at(1), output, [&](TDM &dm) {
            QString error;
            // An empty optional means the read failed and `error` says why; an empty list means no
            // draw was stored, which also fails.
            const auto stored = readStoredDraw(dm.db(), &error);
            if (!stored) {
                output.err << "cannot read the draw: " << escapedForTerminal(error) << '\n';
                // The int() casts make every return of the lambda deduce the same type for the
                // std::function<int(TDM &)>.
                return int(kExitFailed);
            }
            if (stored->isEmpty()) {
                output.err << "no draw stored\n";
                return int(kExitFailed);
            }
            printDraw(*stored, output);
            return int(kExitOk);
        });
    }
    // Accepted forms are exactly "DIR" or "DIR --seed N", with N parsed as an unsigned 64-bit
    // number; without --seed a default-constructed DrawShuffler is used.
    std::optional<quint64> seed;
    if (args.size() == 3 && args.at(1) == QLatin1String("--seed")) {
        bool ok = false;
        seed = args.at(2).toULongLong(&ok);
        if (!ok)
            return usageError(self, output);
    } else if (args.size() != 1) {
        return usageError(self, output);
    }
    // Rejects a DIR that looks like an option; for example, "draw --seed" (one word) ends here
    // with a usage error.
    if (args.first().startsWith(QLatin1String("--")))
        return usageError(self, output);
    return onContest(args.first(), output, [&](TDM &dm) {
        QString error;
        const auto entries = readDrawEntries(dm.db(), &error);
        if (!entries) {
            output.err << "cannot read the contestants: " << escapedForTerminal(error) << '\n';
            return int(kExitFailed);
        }
        DrawSession session(*entries, seed ? DrawShuffler(*seed) : DrawShuffler());
        session.toggle(); // one shuffle
        session.toggle(); // stopped: the result
        // The order stored is the same session.shown() that is printed next, so a later "draw
        // show" prints this list.
        if (!storeDraw(dm.db(), session.shown(), &error)) {
            output.err << "cannot store the draw: " << escapedForTerminal(error) << '\n';
            return int(kExitFailed);
        }
        printDraw(session.shown(), output);
        return int(kExitOk);
    });
}

int prizesCommand(const QStringList &args, Output &output, const Command &self)
{
    // The file is read, decoded and parsed before the contest is opened, so a bad file fails
    // without touching the database.
    if (args.value(0) == QLatin1String("set")) {
        if (args.size() != 3)
            return usageError(self, output);
        QFile file(args.at(2));
        if (!file.open(QIODevice::ReadOnly)) {
            output.err << "cannot read " << escapedForTerminal(args.at(2)) << '\n';
            return kExitFailed;
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(file.readAll());
        // hasError is checked after decoding the whole file, so any invalid UTF-8 sequence
        // anywhere rejects it.
        if (utf8.hasError()) {
            output.err << "not UTF-8 text: " << escapedForTerminal(args.at(2)) << '\n';
            return kExitFailed;
        }
        int badLine = 0;
        // On a parse failure badLine holds the number of the offending line for the message.
        const auto prizes = parsePrizeLines(text, &badLine);
        if (!prizes) {
            output.err << "line " << badLine << ": an award name and a whole number of prizes (0 or more) are needed\n";
            return kExitFailed;
        }
        return onContest(args.at(1), output, [&](TDM &dm) {
            QString error;
            if (!replacePrizes(dm.db(), *prizes, &error)) {
                output.err << "cannot store the prizes: " << escapedForTerminal(error) << '\n';
                return int(kExitFailed);
            }
            return int(kExitOk);
        });
    }
    // A single DIR word lists the prize table; an option-looking DIR is a usage error.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return usageError(self, output);
    return onContest(args.first(), output, [&](TDM &dm) {
        QString error;
        const auto prizes = readPrizes(dm.db(), &error);
        if (!prizes) {
            output.err << "cannot read the prizes: " << escapedForTerminal(error) << '\n';
            return int(kExitFailed);
        }
        // Columns follow the usage text: BH, award name, count, prize.
        for (const Prize &p : *prizes)
            output.out << p.bh << '\t' << escapedForTerminal(p.award) << '\t' << p.count << '\t' << escapedForTerminal(p.prize)
                       << '\n';
        return int(kExitOk);
    });
}

int awardsCommand(const QStringList &args, Output &output, const Command &self)
{
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return usageError(self, output);
    return onContest(args.first(), output, [&](TDM &dm) {
        QString error;
        // Levels are assigned from the ranking with the data module's DecimalsScore setting; the
        // returned lines are printed as LEVEL, award, group number, name.
        const auto lines = assignAwardLevels(dm.db(), dm.DecimalsScore, &error);
        if (!lines) {
            output.err << "cannot assign the award levels: " << escapedForTerminal(error) << '\n';
            return int(kExitFailed);
        }
        for (const AwardLine &l : *lines)
            output.out << l.level << '\t' << escapedForTerminal(l.award) << '\t' << l.groupNo << '\t'
                       << escapedForTerminal(l.name) << '\n';
        return int(kExitOk);
    });
}

// `command` is copied into the lambda before `run` is set, so the copy has an empty run. It still
// carries the name, usage and summary that usageError prints when the handler gets bad words.
void add(CommandTable &table, const QString &name, const QString &usage, const QString &summary,
         int (*run)(const QStringList &, Output &, const Command &))
{
    Command command {name, usage, summary, {}};
    command.run = [command, run](const QStringList &args, Output &output) { return run(args, output, command); };
    table.add(command);
}

} // namespace

// Commands are added in this order, and printUsage lists them in the same order.
void registerShowCommands(CommandTable &table)
{
    add(table, QStringLiteral("draw"), QStringLiteral("DIR [--seed N] | show DIR"),
        QStringLiteral("draws the contestants' order once and stores it (POSITION, GROUPNO, NAME); show: the stored draw"),
        drawCommand);
    add(table, QStringLiteral("prizes"), QStringLiteral("DIR | set DIR FILE"),
        QStringLiteral("the prize table (BH, JX, SL, JP); set: replaces it from JX<TAB>SL<TAB>JP lines"), prizesCommand);
    add(table, QStringLiteral("awards"), QStringLiteral("DIR"),
        QStringLiteral("assigns the award levels from the ranking (LEVEL, JX, GROUPNO, NAME)"), awardsCommand);
}

} // namespace qs::admin
