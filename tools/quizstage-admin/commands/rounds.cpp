// Command groups "rounds" and "questions": the question groups and risk
// bands the stage shows, and asked questions put back after a rehearsal, on
// the same models as the stage screens.
//   rounds groups DIR ROUND
//   rounds risk DIR
//   questions reset DIR ROUND [STNO...] (a sub-command of the question
//   bank's "questions", see runQuestionsReset)
#include "rounds.h"
#include "admindatabase.h"

#include "commandtable.h"

#include "core/settings.h"
#include "quiz/logic/groupselection.h"
#include "quiz/logic/questionreset.h"
#include "quiz/logic/riskbands.h"

#include <QLocale>

namespace qs::admin {

namespace {

// Connection name that every opening of the contest folder in this file uses.
const QString kConnection = QStringLiteral("quizstage-admin-rounds");

// Writes the database's error to err when it is not open. Callers return kExitFailed themselves.
bool open(const AdminDatabase &database, Output &output)
{
    if (database.isOpen())
        return true;
    output.err << escapedForTerminal(database.error()) << '\n';
    return false;
}

// Shared by groups and runQuestionsReset so that a misspelt round gets the same message and exit
// code in both.
int unknownRound(const QString &round, Output &output)
{
    output.err << "no round named " << escapedForTerminal(round) << '\n';
    return kExitFailed;
}

// args are DIR and ROUND, with "groups" already stripped. The round is checked first so that a
// wrong name reports "no round named" rather than an empty list or a read error.
int groups(const QStringList &args, Output &output)
{
    const AdminDatabase database(args.at(0), kConnection);
    if (!open(database, output))
        return kExitFailed;
    const QString round = args.at(1);
    if (!roundExists(database.db(), round))
        return unknownRound(round, output);
    bool ok = false;
    const QStringList list = roundQuestionGroups(database.db(), round, &ok);
    if (!ok) {
        output.err << "cannot read the questions of " << escapedForTerminal(round) << '\n';
        return kExitFailed;
    }
    for (const QString &g : list)
        output.out << escapedForTerminal(g) << '\n';
    return kExitOk;
}

// The risk layout comes from the settings in the program folder DIR, and its capacity is handed to
// readRiskBands. Each band prints as number, name, ratio text and tile text, separated by tabs.
int risk(const QStringList &args, Output &output)
{
    const AdminDatabase database(args.at(0), kConnection);
    if (!open(database, output))
        return kExitFailed;
    const RiskLayout layout = readRiskLayout(Settings(ProgramFolder(args.at(0))));
    bool ok = false;
    const QList<RiskBand> bands = readRiskBands(database.db(), layout.capacity(), &ok);
    if (!ok) {
        output.err << "cannot read the risk rounds\n";
        return kExitFailed;
    }
    for (const RiskBand &band : bands)
        output.out << band.round.number << '\t' << escapedForTerminal(band.round.name) << '\t' << ratioText(band.round.ratio)
                   << '\t' << riskTileText(band) << '\n';
    return kExitOk;
}

} // namespace

// args are DIR, ROUND and any question numbers. The numbers are parsed in the C locale before the
// database is opened, so a bad number is a usage error and nothing is touched.
int runQuestionsReset(const QStringList &args, Output &output, const Command &self)
{
    QList<int> numbers;
    for (const QString &a : args.mid(2)) {
        bool ok = false;
        const int n = QLocale::c().toInt(a, &ok);
        if (!ok)
            return usageError(self, output);
        numbers << n;
    }
    const AdminDatabase database(args.at(0), kConnection);
    if (!open(database, output))
        return kExitFailed;
    const QString round = args.at(1);
    if (!roundExists(database.db(), round))
        return unknownRound(round, output);
    QString error;
    const int count = resetAskedQuestions(database.db(), round, numbers, &error);
    // A negative count means failure; 0 is a successful reset of nothing.
    if (count < 0) {
        output.err << "nothing reset: " << escapedForTerminal(error) << '\n';
        return kExitFailed;
    }
    output.out << "reset " << count << '\n';
    return kExitOk;
}

void registerRoundCommands(CommandTable &table)
{
    Command rounds {QStringLiteral("rounds"),
                    QStringLiteral("groups DIR ROUND | risk DIR | list DIR | add DIR NO NAME [--time MM:SS] [--points N] "
                                   "[--category C] [--hide 消失|不消失] [--ratio X] [--ppt FILE] | set DIR NAME [those] "
                                   "[--name NEW] | delete DIR NAME | reset DIR"),
                    QStringLiteral("the question groups of a round, one per line; the risk bands as the stage shows them "
                                   "(txno, name, jfb, tiles; \"-\" for an asked question); the round list of 环节设置"),
                    {}};
    // groups needs exactly "groups DIR ROUND" and risk needs "risk DIR". The round-list
    // sub-commands get the whole argument list, sub-command first, as runRoundSettings expects.
    // Like people, the lambda holds a copy of rounds taken before run is set, used only for usage
    // text.
    rounds.run = [rounds](const QStringList &args, Output &output) {
        if (args.size() == 3 && args.first() == QLatin1String("groups"))
            return groups(args.mid(1), output);
        if (args.size() == 2 && args.first() == QLatin1String("risk"))
            return risk(args.mid(1), output);
        if (QStringList {"list", "add", "set", "delete", "reset"}.contains(args.value(0)))
            return runRoundSettings(args, output, rounds);
        return usageError(rounds, output);
    };
    table.add(rounds);
}

} // namespace qs::admin
