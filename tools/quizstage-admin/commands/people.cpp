// The people of a contest, through the same routines as the back office's
// 选手设置, 评委设置 and 观众设置 tabs.
//
//   people add DIR contestant NO NAME [--base N] [--id N] [--intro T] [--photo F]
//   people add DIR judge NAME [--keypad ID] [--factor X] [--intro T] [--photo F]
//   people add DIR audience NAME [--code N] [--keypad ID]
//   people set DIR contestant|judge|audience NO [the same options] [--name NAME]
//   people list DIR contestants|judges|audience     the list's columns
//   people import DIR FILE                          imported N
//   people clear-audience DIR
//   people reset-votes DIR
#include "admindatabase.h"
#include "commandtable.h"

#include "backoffice/people.h"
#include "core/sheets/sheetfiles.h"

#include <QMap>

namespace qs::admin {

namespace {

// Connection name that every command in this file gives AdminDatabase when it opens the contest
// folder.
const QString kConnection = QStringLiteral("qs-admin-people");

// Prefixes "people: " and escapes the text for the terminal before writing it to err. It returns
// kExitFailed so that callers can write `return failed(...)`.
int failed(Output &output, const QString &message)
{
    output.err << "people: " << escapedForTerminal(message) << "\n";
    return kExitFailed;
}

// Result of parse: the positional words in order, each option's value keyed by its full "--"
// spelling, and ok cleared once any option is refused.
struct Parsed
{
    QStringList words;
    QMap<QString, QString> values;
    bool ok = true;
};

// Every argument that does not start with "--" is positional, including the sub-command, DIR and
// kind, so words[0] is "add" or "set". An allowed option takes the next argument as its value,
// even if that argument starts with "--", and a repeated option keeps its last value. An option
// that is not allowed, or that comes last, clears ok but parsing goes on. Example: {add, D, judge,
// Li, --factor, 1.5} gives words {add, D, judge, Li} and values {--factor: 1.5}.
Parsed parse(const QStringList &args, const QStringList &options)
{
    Parsed p;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!a.startsWith(QLatin1String("--")))
            p.words << a;
        else if (options.contains(a) && i + 1 < args.size())
            p.values[a] = args.at(++i);
        else
            p.ok = false;
    }
    return p;
}

// An unknown kind gives an empty list, which addOrSet treats as a usage error. Only "set" gains
// --name, so "add" refuses it.
QStringList optionsOf(const QString &kind, bool set)
{
    QStringList options;
    if (kind == QLatin1String("contestant"))
        options = {"--base", "--id", "--intro", "--photo"};
    else if (kind == QLatin1String("judge"))
        options = {"--keypad", "--factor", "--intro", "--photo"};
    else if (kind == QLatin1String("audience"))
        options = {"--code", "--keypad"};
    if (set && !options.isEmpty())
        options << QStringLiteral("--name");
    return options;
}

// Copies an option's value into the field only when the option was given. Fields not named on the
// command line keep the stored value for "set" and the record's initial value for "add".
void set(const Parsed &p, const char *option, QString &field)
{
    const auto it = p.values.constFind(QLatin1String(option));
    if (it != p.values.constEnd())
        field = *it;
}

// For "set", it finds the existing record by number and lays the options over it. For "add", it
// builds a new record. Either way the record is saved through PeopleStore, which reports through
// message (for the user) and error (technical).
int addOrSet(const Command &self, const QStringList &args, Output &output, bool modify)
{
    const QString kind = args.value(2);
    const QStringList options = optionsOf(kind, modify);
    const Parsed p = parse(args, options);
    // Only "add contestant" takes both NO and NAME: "add D contestant 7 Wang" has 5 words. "add D
    // judge Li" and "set D audience 12" have 4.
    const qsizetype words = !modify && kind == QLatin1String("contestant") ? 5 : 4;
    if (options.isEmpty() || !p.ok || p.words.size() != words)
        return usageError(self, output);
    // Safe to index, because the word count was checked above; words[1] is DIR.
    AdminDatabase database(p.words.at(1), kConnection);
    if (!database.isOpen())
        return failed(output, database.error());
    const PeopleStore store(database.db());
    QString message, error;
    bool done = false;
    QString number;

    if (kind == QLatin1String("contestant")) {
        ContestantRecord r;
        if (modify) {
            const QList<ContestantRecord> list = store.contestants(&error);
            // The argument is trimmed but stored numbers are compared as they stand, so " 7" finds
            // "7".
            const auto it = std::find_if(list.cbegin(), list.cend(),
                                         [&](const ContestantRecord &c) { return c.number == p.words.at(3).trimmed(); });
            // A non-empty error means the list could not be read. Otherwise the number is simply
            // absent.
            if (it == list.cend())
                return failed(output, error.isEmpty() ? peoplemessages::kNoRecord : error);
            r = *it;
            set(p, "--name", r.name);
        } else {
            // Contestant numbers are taken as typed; only the echoed number below is trimmed.
            r.number = p.words.at(3);
            r.name = p.words.at(4);
        }
        set(p, "--base", r.base);
        set(p, "--id", r.deviceId);
        set(p, "--intro", r.intro);
        set(p, "--photo", r.photo);
        done = modify ? store.modifyContestant(r, &message, &error) : store.addContestant(r, &message, &error);
        if (!done && message.isEmpty() && error.isEmpty())
            return usageError(self, output); // no number
        // Trimmed so that the confirmation line matches the number the lookup compares against.
        number = r.number.trimmed();
    } else if (kind == QLatin1String("judge")) {
        JudgeRecord r;
        if (modify) {
            const QList<JudgeRecord> list = store.judges(&error);
            const auto it = std::find_if(list.cbegin(), list.cend(),
                                         [&](const JudgeRecord &j) { return j.number == p.words.at(3).trimmed(); });
            if (it == list.cend())
                return failed(output, error.isEmpty() ? peoplemessages::kNoRecord : error);
            r = *it;
            set(p, "--name", r.name);
        } else {
            // Judge and audience numbers are not given on "add"; the store proposes the next one.
            // Any text this leaves in error is printed only if the add then fails without a
            // message.
            r.number = store.proposedJudgeNumber(&error);
            r.name = p.words.at(3);
        }
        set(p, "--keypad", r.keypad);
        set(p, "--factor", r.factor);
        set(p, "--intro", r.intro);
        set(p, "--photo", r.photo);
        done = modify ? store.modifyJudge(r, &message, &error) : store.addJudge(r, &message, &error);
        // After an add this is the proposed number, so the user learns which number was assigned.
        number = r.number;
    } else {
        AudienceRecord r;
        if (modify) {
            const QList<AudienceRecord> list = store.audience(&error);
            const auto it = std::find_if(list.cbegin(), list.cend(),
                                         [&](const AudienceRecord &a) { return a.number == p.words.at(3).trimmed(); });
            if (it == list.cend())
                return failed(output, error.isEmpty() ? peoplemessages::kNoRecord : error);
            r = *it;
            set(p, "--name", r.name);
        } else {
            r.number = store.proposedAudienceNumber(&error);
            r.name = p.words.at(3);
        }
        set(p, "--code", r.code);
        set(p, "--keypad", r.keypad);
        done = modify ? store.modifyAudience(r, &message, &error) : store.addAudience(r, &message, &error);
        number = r.number;
    }
    // The store's user-facing message is preferred over its technical error.
    if (!done)
        return failed(output, message.isEmpty() ? error : message);
    // Example: "added judge 4" or "changed contestant 7", with the number escaped as a field.
    output.out << (modify ? "changed " : "added ") << kind << ' ' << escapedField(number) << '\n';
    return kExitOk;
}

int list(const Command &self, const QStringList &args, Output &output)
{
    const QString what = args.value(2);
    // Exactly "list DIR what"; any extra word is a usage error.
    if (args.size() != 3 || !QStringList {"contestants", "judges", "audience"}.contains(what))
        return usageError(self, output);
    AdminDatabase database(args.at(1), kConnection);
    if (!database.isOpen())
        return failed(output, database.error());
    const PeopleStore store(database.db());
    QString error;
    QList<QStringList> rows;
    if (what == QLatin1String("contestants")) {
        for (const ContestantRecord &r : store.contestants(&error))
            rows << QStringList {r.number, r.name, r.base};
    } else if (what == QLatin1String("judges")) {
        for (const JudgeRecord &r : store.judges(&error))
            rows << QStringList {r.number, r.name, r.intro, r.keypad, r.factor};
    } else {
        for (const AudienceRecord &r : store.audience(&error))
            rows << QStringList {r.number, r.name, r.code, r.keypad};
    }
    // Checked after the loop and before anything is printed, so a read failure writes nothing to
    // out.
    if (!error.isEmpty())
        return failed(output, error);
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &f : row)
            fields << escapedField(f);
        // Each field is escaped so that a tab or newline inside a name cannot break the
        // tab-separated line of one record.
        output.out << fields.join(QLatin1Char('\t')) << '\n';
    }
    return kExitOk;
}

int run(const Command &self, const QStringList &args, Output &output)
{
    const QString sub = args.value(0);
    if (sub == QLatin1String("add") || sub == QLatin1String("set"))
        return addOrSet(self, args, output, sub == QLatin1String("set"));
    if (sub == QLatin1String("list"))
        return list(self, args, output);
    // import needs FILE; clear-audience and reset-votes take DIR alone.
    const bool shapeOk = (sub == QLatin1String("import") && args.size() == 3)
        || ((sub == QLatin1String("clear-audience") || sub == QLatin1String("reset-votes")) && args.size() == 2);
    if (!shapeOk)
        return usageError(self, output);
    AdminDatabase database(args.at(1), kConnection);
    if (!database.isOpen())
        return failed(output, database.error());
    const PeopleStore store(database.db());
    QString message, error;
    if (sub == QLatin1String("import")) {
        DiskSheetFiles files;
        // The sheet is read from disk before any store call, so a file that cannot be read changes
        // nothing.
        const SheetReadResult read = files.read(args.at(2));
        if (!read.ok())
            return failed(output, read.error);
        const AudienceImport result = store.importAudience(read.table, &error);
        // The count is printed before the result is checked, so an import that stops partway still
        // reports how many rows went in. When a stop row is known, the message is then prefixed
        // with it.
        output.out << "imported " << result.imported << '\n';
        if (!result.ok())
            return failed(output,
                          result.stopRow > 0 ? QStringLiteral("第%1行：%2").arg(result.stopRow).arg(result.message)
                                             : result.message);
        return kExitOk;
    }
    // Only clear-audience and reset-votes remain at this point.
    const bool done
        = sub == QLatin1String("clear-audience") ? store.clearAudience(&message, &error) : store.resetVotes(&message, &error);
    if (!done)
        return failed(output, message.isEmpty() ? error : message);
    // Echoes the sub-command name as the confirmation line.
    output.out << sub << '\n';
    return kExitOk;
}

} // namespace

void registerPeopleCommands(CommandTable &table)
{
    Command people {QStringLiteral("people"),
                    QStringLiteral("add DIR contestant NO NAME [--base N] [--id N] [--intro T] [--photo F] | "
                                   "add DIR judge NAME [--keypad ID] [--factor X] [--intro T] [--photo F] | "
                                   "add DIR audience NAME [--code N] [--keypad ID] | "
                                   "set DIR contestant|judge|audience NO [those options] [--name NAME] | "
                                   "list DIR contestants|judges|audience | import DIR FILE | clear-audience DIR | "
                                   "reset-votes DIR"),
                    QStringLiteral("contestants, judges and audience members as the back office keeps them"),
                    {}};
    // The lambda captures a copy of people taken before run is assigned. run() only passes that
    // copy on to usageError, so the copy's own run member is never called.
    people.run = [people](const QStringList &args, Output &output) { return run(people, args, output); };
    table.add(people);
}

} // namespace qs::admin
