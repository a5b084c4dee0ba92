// The back office's commands: layout flags and the question bank, through
// the same routines as the back-office window.
//
//   layout list DIR                 NAME<TAB>0|1 for the 23 flags
//   layout set DIR NAME 0|1
//   questions import DIR FILE       imported N
//   questions list DIR ROUND        xz stno tx type question answer
//   questions clear DIR ROUND       deleted N
//   questions export DIR FILE [ROUND]
//   questions reset DIR ROUND [STNO...]   (rounds.cpp)
#include "admindatabase.h"
#include "commandtable.h"
#include "rounds.h"

#include "backoffice/layoutflags.h"
#include "backoffice/questionbank.h"
#include "backoffice/questionimport.h"

#include "core/settings.h"
#include "core/sheets/sheetfiles.h"
#include "core/shippedrows.h"

#include <QDir>
#include <QFileInfo>

namespace qs::admin {

namespace {

const QString kConnection = QStringLiteral("qs-admin-backoffice");

int failed(Output &output, const QString &group, const QString &message)
{
    output.err << group << ": " << escapedForTerminal(message) << "\n";
    return kExitFailed;
}

int runLayout(const Command &command, const QStringList &args, Output &output)
{
    const QString sub = args.value(0);
    if (!((sub == QLatin1String("list") && args.size() == 2) || (sub == QLatin1String("set") && args.size() == 4)))
        return usageError(command, output);
    const QString dir = args.at(1);
    if (sub == QLatin1String("set")) {
        const QString name = args.at(2);
        const QString value = args.at(3);
        if (!layoutFlagNames().contains(name) || (value != QLatin1String("0") && value != QLatin1String("1")))
            return usageError(command, output);
        AdminDatabase database(dir, kConnection);
        if (!database.isOpen())
            return failed(output, command.name, database.error());
        QString error;
        if (!MenuFlagStore(database.db()).write(name, value == QLatin1String("1"), &error))
            return failed(output, command.name, error);
        output.out << name << '\t' << value << '\n';
        return kExitOk;
    }
    AdminDatabase database(dir, kConnection);
    if (!database.isOpen())
        return failed(output, command.name, database.error());
    const MenuFlagStore store(database.db());
    QString error;
    for (const QString &name : layoutFlagNames()) {
        const bool on = store.read(name, &error);
        if (!error.isEmpty())
            return failed(output, command.name, error);
        output.out << name << '\t' << (on ? '1' : '0') << '\n';
    }
    return kExitOk;
}

int runQuestions(const Command &command, const QStringList &args, Output &output)
{
    const QString sub = args.value(0);
    if (sub == QLatin1String("reset")) {
        if (args.size() < 3)
            return usageError(command, output);
        return runQuestionsReset(args.mid(1), output, command);
    }
    const bool shapeOk = (sub == QLatin1String("import") && args.size() == 3)
        || (sub == QLatin1String("list") && args.size() == 3) || (sub == QLatin1String("clear") && args.size() == 3)
        || (sub == QLatin1String("export") && (args.size() == 3 || args.size() == 4));
    if (!shapeOk)
        return usageError(command, output);
    const QString dir = args.at(1);
    AdminDatabase database(dir, kConnection);
    if (!database.isOpen())
        return failed(output, command.name, database.error());
    DiskSheetFiles files;

    if (sub == QLatin1String("import")) {
        const ImportOutcome outcome
            = importQuestions(database.db(), files, args.at(2), ImportFonts::fromSettings(Settings(ProgramFolder(dir))));
        if (!outcome.error.isEmpty())
            return failed(output, command.name, outcome.error);
        output.out << "imported " << outcome.imported << '\n';
        if (outcome.stopRow > 0)
            return failed(output, command.name, QStringLiteral("第%1行：%2").arg(outcome.stopRow).arg(outcome.stopReason));
        return kExitOk;
    }

    const QuestionBank bank(database.db());
    if (sub == QLatin1String("export")) {
        const QString round = args.value(3);
        if (!round.isEmpty() && !bank.round(round))
            return failed(output, command.name, QStringLiteral("no round named %1").arg(round));
        const QString error = exportQuestions(database.db(), files, args.at(2), round);
        if (!error.isEmpty())
            return failed(output, command.name, error);
        output.out << escapedField(QFileInfo(args.at(2)).absoluteFilePath()) << '\n';
        return kExitOk;
    }

    const QString round = args.at(2);
    QString error;
    const std::optional<BankRound> found = bank.round(round, &error);
    if (!found)
        return failed(output, command.name, error.isEmpty() ? QStringLiteral("no round named %1").arg(round) : error);
    if (sub == QLatin1String("clear")) {
        const int deleted = bank.clear(found->name, &error);
        if (deleted < 0)
            return failed(output, command.name, error);
        output.out << "deleted " << deleted << '\n';
        return kExitOk;
    }
    const QList<QuestionRecord> list = bank.questions(found->name, &error);
    if (!error.isEmpty())
        return failed(output, command.name, error);
    for (const QuestionRecord &q : list)
        output.out << escapedField(q.group) << '\t' << escapedField(q.number) << '\t' << escapedField(q.round) << '\t'
                   << escapedField(q.type) << '\t' << escapedField(q.question) << '\t' << escapedField(q.answer) << '\n';
    return kExitOk;
}

} // namespace

void registerBackOfficeCommands(CommandTable &table)
{
    Command layout {QStringLiteral("layout"),
                    QStringLiteral("list DIR | set DIR NAME 0|1"),
                    QStringLiteral("the back office's layout flags (tabs, buttons, main-menu entries)"),
                    {}};
    layout.run = [layout](const QStringList &args, Output &output) { return runLayout(layout, args, output); };
    table.add(layout);

    Command questions {QStringLiteral("questions"),
                       QStringLiteral("import DIR FILE | list DIR ROUND | clear DIR ROUND | export DIR FILE [ROUND] | "
                                      "reset DIR ROUND [STNO...]"),
                       QStringLiteral("the question bank: import from and export to .xlsx/.xls, list, clear a round; "
                                      "asked questions back to unasked (\"reset N\")"),
                       {}};
    questions.run = [questions](const QStringList &args, Output &output) { return runQuestions(questions, args, output); };
    table.add(questions);
}

} // namespace qs::admin
