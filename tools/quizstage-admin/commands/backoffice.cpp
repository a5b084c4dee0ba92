// The back office's commands: layout flags and the question bank, through
// the same routines as the back-office window.
//
//   layout list DIR                 NAME<TAB>0|1 for the 23 flags
//   layout set DIR NAME 0|1
//   layout tabs                     ID<TAB>CAPTION of the screen layout tabs
//   layout export DIR [TAB...]      STORE<TAB>KEY<TAB>ELEMENT<TAB>FIELD<TAB>VALUE
//   layout import DIR FILE          checks every line, then saves each tab
//   questions import DIR FILE       imported N
//   questions list DIR ROUND        xz stno tx type question answer
//   questions clear DIR ROUND       deleted N
//   questions export DIR FILE [ROUND]
//   questions reset DIR ROUND [STNO...]   (rounds.cpp)
//   page get DIR PAGE               KEY=VALUE as the page's "取消" loads it
//   page set DIR PAGE [KEY=VALUE]... [--press BUTTON]...
//   results show DIR MODE [ROUND]
//   results export DIR MODE FILE [ROUND] | results export DIR --all FILE
//   results settings DIR [--decimals N] [--mode sum|average]
//   rounds list|add|set|delete|reset DIR ...  (the round list, run from rounds.cpp)
//   items add DIR ROUND [--option TEXT]... [--multi] [--range MIN MAX] [--text TEXT]
//   items list DIR ROUND            BH PFDX [TP_LX OPTION...]
#include "admindatabase.h"
#include "commandtable.h"
#include "rounds.h"

#include "backoffice/hardwarepages.h"
#include "backoffice/layoutflags.h"
#include "backoffice/layoutpages.h"
#include "backoffice/questionbank.h"
#include "backoffice/questionimport.h"
#include "backoffice/results.h"
#include "backoffice/rounditems.h"
#include "backoffice/rounds.h"

#include "core/numbers.h"
#include "core/settings.h"
#include "core/sheets/sheetfiles.h"
#include "core/shippedrows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace qs::admin {

namespace {

// One connection name serves all these commands, and each call closes its AdminDatabase before it
// returns.
const QString kConnection = QStringLiteral("qs-admin-backoffice");

// Writes "GROUP: message" to stderr, with the message escaped for the terminal, and returns the
// failure exit code, so each error path is a single return.
int failed(Output &output, const QString &group, const QString &message)
{
    output.err << group << ": " << escapedForTerminal(message) << "\n";
    return kExitFailed;
}

// The screen layout tabs: listed, exported and imported through the
// routines of the window's "保存"/"取消".
int runLayoutTabs(const Command &command, const QStringList &args, Output &output)
{
    const QString sub = args.value(0);
    // "tabs" takes no folder and is answered from the built-in tab list without opening anything.
    if (sub == QLatin1String("tabs")) {
        if (args.size() != 1)
            return usageError(command, output);
        for (const LayoutTab &tab : layoutTabs())
            output.out << tab.id << '\t' << tab.caption << '\n';
        return kExitOk;
    }
    // export needs at least the folder, and import needs exactly the folder and the file. Tab
    // names and the import file are checked before the database is opened, so a bad name or an
    // unreadable file never opens it.
    if ((sub == QLatin1String("export") && args.size() < 2) || (sub == QLatin1String("import") && args.size() != 3))
        return usageError(command, output);
    const QString dir = args.at(1);
    QList<const LayoutTab *> tabs;
    if (sub == QLatin1String("export")) {
        // Every named tab must exist, and the first unknown name stops the command; with no names,
        // every tab is exported in the built-in order.
        for (const QString &name : args.mid(2)) {
            const LayoutTab *tab = layoutTab(name);
            if (!tab)
                return failed(output, command.name, QStringLiteral("no tab %1").arg(name));
            tabs << tab;
        }
        if (tabs.isEmpty())
            for (const LayoutTab &tab : layoutTabs())
                tabs << &tab;
    }
    QString text;
    if (sub == QLatin1String("import")) {
        QFile file(args.at(2));
        if (!file.open(QIODevice::ReadOnly))
            return failed(output, command.name, QStringLiteral("cannot read %1").arg(args.at(2)));
        // The import file is read whole as UTF-8.
        text = QString::fromUtf8(file.readAll());
    }
    AdminDatabase database(dir, kConnection);
    if (!database.isOpen())
        return failed(output, command.name, database.error());
    // The layout routines take both the folder's settings file and the database.
    const Settings settings {ProgramFolder(dir)};
    const LayoutFileResult result = sub == QLatin1String("export") ? exportLayout(settings, database.db(), tabs)
                                                                   : importLayout(settings, database.db(), text);
    // The result's text and messages go to stdout and its errors to stderr; the exit code depends
    // on result.ok alone.
    output.out << result.text;
    for (const QString &message : result.messages)
        output.out << message << '\n';
    for (const QString &error : result.errors)
        output.err << escapedForTerminal(error) << '\n';
    return result.ok ? kExitOk : kExitFailed;
}

int runLayout(const Command &command, const QStringList &args, Output &output)
{
    const QString sub = args.value(0);
    // tabs, export and import are passed on before the shape check below, which knows only the
    // list and set forms.
    if (sub == QLatin1String("tabs") || sub == QLatin1String("export") || sub == QLatin1String("import"))
        return runLayoutTabs(command, args, output);
    if (!((sub == QLatin1String("list") && args.size() == 2) || (sub == QLatin1String("set") && args.size() == 4)))
        return usageError(command, output);
    const QString dir = args.at(1);
    if (sub == QLatin1String("set")) {
        const QString name = args.at(2);
        const QString value = args.at(3);
        // A name outside layoutFlagNames or a value other than 0 or 1 is a usage error, found
        // before the database is opened.
        if (!layoutFlagNames().contains(name) || (value != QLatin1String("0") && value != QLatin1String("1")))
            return usageError(command, output);
        AdminDatabase database(dir, kConnection);
        if (!database.isOpen())
            return failed(output, command.name, database.error());
        QString error;
        if (!MenuFlagStore(database.db()).write(name, value == QLatin1String("1"), &error))
            return failed(output, command.name, error);
        // Echoes the flag in the form list prints it.
        output.out << name << '\t' << value << '\n';
        return kExitOk;
    }
    AdminDatabase database(dir, kConnection);
    if (!database.isOpen())
        return failed(output, command.name, database.error());
    const MenuFlagStore store(database.db());
    QString error;
    for (const QString &name : layoutFlagNames()) {
        // read reports trouble only through the error string, so the string is checked after each
        // flag; the listing stops at the first failure, and the lines before it are already
        // printed.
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
    // reset goes to rounds.cpp with the folder as its first word, and needs at least the folder
    // and a round.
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
    // Reads and writes the workbook files on disk for import and export.
    DiskSheetFiles files;

    if (sub == QLatin1String("import")) {
        // The import fonts come from the folder's settings file.
        const ImportOutcome outcome
            = importQuestions(database.db(), files, args.at(2), ImportFonts::fromSettings(Settings(ProgramFolder(dir))));
        if (!outcome.error.isEmpty())
            return failed(output, command.name, outcome.error);
        // The count is printed even when the import stopped at a row, so the rows taken before the
        // stop are reported before the command fails with the row number and reason.
        output.out << "imported " << outcome.imported;
        if (outcome.replaced > 0)
            output.out << " (replaced " << outcome.replaced << ')';
        output.out << '\n';
        if (outcome.stopRow > 0)
            return failed(output, command.name, QStringLiteral("第%1行：%2").arg(outcome.stopRow).arg(outcome.stopReason));
        return kExitOk;
    }

    const QuestionBank bank(database.db());
    if (sub == QLatin1String("export")) {
        const QString round = args.value(3);
        // A round given for the export must exist before anything is written.
        if (!round.isEmpty() && !bank.round(round))
            return failed(output, command.name, QStringLiteral("no round named %1").arg(round));
        const QString error = exportQuestions(database.db(), files, args.at(2), round);
        if (!error.isEmpty())
            return failed(output, command.name, error);
        // On success the absolute path of the written file is printed.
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
        // clear returns the number of deleted questions, or a negative number on failure.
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

// A value typed into a control as the page's control takes it; "" when
// accepted, else the control's refusal.
QString setControl(const SettingsRow &row, const QString &text, ControlValue *value)
{
    switch (row.kind) {
    // A digits control accepts a text only when digitsOnly leaves it unchanged.
    case ControlKind::Digits:
        if (digitsOnly(text) != text)
            return kDigitsOnlyMessage;
        value->text = text;
        return QString();
    case ControlKind::Color:
        // A colour must pass strToIntStrict and is then stored through controlValue.
        if (!strToIntStrict(text))
            return QStringLiteral("not a colour value: %1").arg(text);
        *value = controlValue(ControlKind::Color, text);
        return QString();
    // A tick accepts only 0 or 1, which set the ticked state.
    case ControlKind::YesNo:
        if (text != QLatin1String("0") && text != QLatin1String("1"))
            return QStringLiteral("a tick is 0 or 1: %1").arg(text);
        value->ticked = text == QLatin1String("1");
        return QString();
    // Every other kind takes the text as typed.
    default:
        value->text = text;
        return QString();
    }
}

int runPage(const Command &command, const QStringList &args, Output &output)
{
    const QString sub = args.value(0);
    // get takes exactly DIR and PAGE; set takes those plus any number of assignments and presses,
    // none included.
    if ((sub != QLatin1String("get") && sub != QLatin1String("set")) || args.size() < 3
        || (sub == QLatin1String("get") && args.size() != 3))
        return usageError(command, output);
    const QString dir = args.at(1);
    const std::optional<SettingsPage> page = settingsPageNamed(args.at(2));
    if (!page)
        return usageError(command, output);
    // The page is read from the settings file, not the database, so the folder is checked here and
    // no AdminDatabase reports it missing.
    if (!QDir(dir).exists())
        return failed(output, command.name, QStringLiteral("no such folder: %1").arg(dir));
    const Settings settings {ProgramFolder(dir)};
    QHash<QString, ControlValue> values;
    // The values start as the page loads them, so set changes only the keys named on the command
    // line and saves the rest as they were loaded.
    const PageResult loaded = loadSettingsPage(settings, *page, &values);
    if (!loaded.ok)
        return failed(output, command.name, loaded.message);
    if (sub == QLatin1String("get")) {
        for (const SettingsRow &row : page->rows)
            output.out << row.key << '=' << escapedField(storedText(row.kind, values.value(row.key))) << '\n';
        return kExitOk;
    }

    // Set the controls, press the buttons, then "保存".
    const bool hardware = page->name == hardwareSettingsPage().name;
    // Words are applied in order, so an assignment to QDQ_COM placed before a press is the port
    // that press adds.
    for (int i = 3; i < args.size(); ++i) {
        const QString word = args.at(i);
        if (word == QLatin1String("--press")) {
            // The button is the next word; "--press" as the last word gives an empty button and a
            // usage error.
            const QString button = args.value(++i);
            if (!hardware || (button != QStringLiteral("添加") && button != QStringLiteral("清除")))
                return usageError(command, output);
            // "添加" appends the current QDQ_COM value to the TPQ_Com list through withPortAdded;
            // "清除" empties the list.
            ControlValue &ports = values[QStringLiteral("TPQ_Com")];
            ports.text = button == QStringLiteral("清除")
                ? QString()
                : withPortAdded(ports.text, values.value(QStringLiteral("QDQ_COM")).text);
            continue;
        }
        // The key is everything before the first '='. A word without '=' or starting with it (eq
        // -1 or 0) matches no row and is a usage error; e.g. "QDQ_XH=A=B" gives QDQ_XH the text
        // "A=B".
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        const auto row = std::find_if(page->rows.cbegin(), page->rows.cend(),
                                      [&](const SettingsRow &r) { return eq > 0 && r.key == word.left(eq); });
        if (row == page->rows.cend())
            return usageError(command, output);
        const QString text = word.mid(eq + 1);
        // QDQ_XH is the only row held to its list of choices; other rows take any text setControl
        // accepts.
        if (!row->choices.isEmpty() && row->key == QLatin1String("QDQ_XH") && !row->choices.contains(text))
            return usageError(command, output);
        // values[row->key] creates an entry when the load left none, and setControl may change
        // only one part of it.
        const QString refusal = setControl(*row, text, &values[row->key]);
        if (!refusal.isEmpty())
            return failed(output, command.name, refusal);
    }
    // Nothing is saved until every word has been accepted, so one bad word leaves the page as it
    // was.
    const PageResult saved = saveSettingsPage(settings, *page, values);
    if (!saved.ok)
        return failed(output, command.name,
                      saved.detail.isEmpty() ? saved.message : QStringLiteral("%1 %2").arg(saved.message, saved.detail));
    output.out << saved.message << '\n';
    return kExitOk;
}

int runResults(const Command &command, const QStringList &args, Output &output)
{
    const QString sub = args.value(0);
    // Every form needs the folder. The results settings are read first because show and export use
    // their decimals.
    if (args.size() < 2)
        return usageError(command, output);
    const QString dir = args.at(1);
    AdminDatabase database(dir, kConnection);
    if (!database.isOpen())
        return failed(output, command.name, database.error());
    QString error;
    const std::optional<ResultsSettings> settings = readResultsSettings(database.db(), &error);
    if (!settings)
        return failed(output, command.name, error);

    if (sub == QLatin1String("settings")) {
        // Options are read in pairs and each is written as soon as it is read, so a bad later
        // option ends the command after the earlier ones are stored.
        for (int i = 2; i < args.size(); ++i) {
            const QString option = args.at(i);
            const QString value = args.value(++i);
            if (option == QLatin1String("--decimals")) {
                if (!writeResultsDecimals(database.db(), value, &error))
                    return failed(output, command.name, error);
            } else if (option == QLatin1String("--mode")
                       && (value == QLatin1String("sum") || value == QLatin1String("average"))) {
                // average is stored as 1, sum as 0.
                if (!writeResultsAggregation(database.db(), value == QLatin1String("average") ? 1 : 0, &error))
                    return failed(output, command.name, error);
            } else {
                return usageError(command, output);
            }
        }
        // The settings are read back after writing and printed under their stored names XG and
        // JF_FS; with no options, this just shows them.
        const std::optional<ResultsSettings> now = readResultsSettings(database.db(), &error);
        if (!now)
            return failed(output, command.name, error);
        output.out << "XG=" << now->decimals << "\nJF_FS=" << now->aggregation << '\n';
        return kExitOk;
    }

    DiskSheetFiles files;
    // --all writes every results page into one workbook and takes exactly one word after it, the
    // file.
    if (sub == QLatin1String("export") && args.value(2) == QLatin1String("--all") && args.size() == 4) {
        const QList<SheetPage> pages = allResultsPages(database.db(), settings->decimals, &error);
        if (!error.isEmpty())
            return failed(output, command.name, error);
        const SheetWriteResult written = files.write(args.at(3), pages);
        if (!written.ok())
            return failed(output, command.name, written.error);
        output.out << escapedField(QFileInfo(args.at(3)).absoluteFilePath()) << '\n';
        return kExitOk;
    }
    bool isNumber = false;
    // toInt gives 0 for a non-number too, so isNumber keeps a word such as "x" from passing as
    // mode 0; resultsModeOf refuses numbers that name no mode.
    const std::optional<ResultsMode> mode = resultsModeOf(args.value(2).toInt(&isNumber));
    const bool show = sub == QLatin1String("show") && (args.size() == 3 || args.size() == 4);
    const bool exporting = sub == QLatin1String("export") && (args.size() == 4 || args.size() == 5);
    if (!isNumber || !mode || (!show && !exporting))
        return usageError(command, output);
    // The round is the optional last word: the fourth for show, and the fifth for export, after
    // the file.
    const QString round = args.value(show ? 3 : 4);
    // A named round must be one of the mode's rounds; an empty name goes to resultsTable
    // unchanged.
    if (!round.isEmpty() && !resultsRounds(database.db(), *mode).contains(round))
        return failed(output, command.name, QStringLiteral("no %1 round named %2").arg(resultsRoundLabel(*mode), round));
    const SheetTable table = resultsTable(database.db(), *mode, round, settings->decimals, &error);
    if (!error.isEmpty())
        return failed(output, command.name, error);
    if (show) {
        // Each row's cell texts are printed on one tab-separated line.
        for (int r = 0; r < table.rowCount(); ++r) {
            QStringList cells;
            for (const QString &cell : table.rowTexts(r))
                cells << escapedField(cell);
            output.out << cells.join(QLatin1Char('\t')) << '\n';
        }
        return kExitOk;
    }
    // The sheet takes the caption indexed by the mode's value.
    const SheetWriteResult written = files.write(args.at(3), resultsSheet(table, resultsModeCaptions().at(int(*mode))));
    if (!written.ok())
        return failed(output, command.name, written.error);
    output.out << escapedField(QFileInfo(args.at(3)).absoluteFilePath()) << '\n';
    return kExitOk;
}

} // namespace

namespace {

// Options of the round and item commands: "--name VALUE" pairs, flags and
// "--range MIN MAX"; the remaining words in order.
struct ParsedOptions
{
    QStringList words;
    QMap<QString, QStringList> values; // every value of a repeated option
    QStringList flags;
    // Set false by any "--" word that is not a known flag, a single option with its value, or a
    // pair with both values.
    bool ok = true;
};

ParsedOptions parseOptions(const QStringList &args, const QStringList &single, const QStringList &flags,
                           const QStringList &pairs = {})
{
    ParsedOptions p;
    // Words not starting with "--" are collected in order, so options and positional words may be
    // mixed. A single option takes the next word even when that word starts with "--": e.g.
    // "--time --name x" stores "--name" as the time and "x" as a word.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            p.words << a;
        } else if (flags.contains(a)) {
            p.flags << a;
        } else if (single.contains(a) && i + 1 < args.size()) {
            p.values[a] << args.at(++i);
        } else if (pairs.contains(a) && i + 2 < args.size()) {
            // Each --range adds two values, so a repeated range leaves all its pairs in one list.
            p.values[a] << args.at(i + 1) << args.at(i + 2);
            i += 2;
        } else {
            // An unknown option or one short of its values does not stop the scan; callers check
            // p.ok afterwards.
            p.ok = false;
        }
    }
    return p;
}

bool applyRoundOptions(const ParsedOptions &p, RoundRecord &r)
{
    // last returns the first value given for an option, or an empty text when there is none.
    const auto last = [&p](const char *name) { return p.values.value(QLatin1String(name)).value(0); };
    // Only options present on the command line change the record, so set keeps every other field
    // as stored.
    if (p.values.contains(QStringLiteral("--time")))
        r.time = last("--time");
    if (p.values.contains(QStringLiteral("--points")))
        r.points = last("--points");
    if (p.values.contains(QStringLiteral("--category"))) {
        bool ok = false;
        // A --category that is not an integer makes the options invalid.
        r.category = last("--category").toInt(&ok);
        if (!ok)
            return false;
    }
    if (p.values.contains(QStringLiteral("--hide"))) {
        r.hide = last("--hide");
        // --hide accepts only the two texts "消失" and "不消失".
        if (r.hide != QStringLiteral("消失") && r.hide != QStringLiteral("不消失"))
            return false;
    }
    if (p.values.contains(QStringLiteral("--ratio")))
        r.ratio = last("--ratio");
    if (p.values.contains(QStringLiteral("--ppt")))
        r.ppt = last("--ppt");
    // --name renames; runRoundSettings refuses it for add, where the name is a positional word.
    if (p.values.contains(QStringLiteral("--name")))
        r.name = last("--name");
    return true;
}

} // namespace

int runRoundSettings(const QStringList &args, Output &output, const Command &self)
{
    const QStringList roundOptions {QStringLiteral("--time"), QStringLiteral("--points"), QStringLiteral("--category"),
                                    QStringLiteral("--hide"), QStringLiteral("--ratio"),  QStringLiteral("--ppt"),
                                    QStringLiteral("--name")};
    // Round commands have no flags or pairs; each of their options takes one value.
    const ParsedOptions p = parseOptions(args, roundOptions, {});
    const QString sub = p.words.value(0);
    const qsizetype n = p.words.size();
    const bool hasOptions = !p.values.isEmpty();
    // list, reset and delete take no options. add takes DIR NUMBER NAME with any option but
    // --name, and set takes DIR ROUND with any options, none included.
    const bool shapeOk = p.ok
        && (((sub == QLatin1String("list") || sub == QLatin1String("reset")) && n == 2 && !hasOptions)
            || (sub == QLatin1String("add") && n == 4 && !p.values.contains(QStringLiteral("--name")))
            || (sub == QLatin1String("set") && n == 3) || (sub == QLatin1String("delete") && n == 3 && !hasOptions));
    if (!shapeOk)
        return usageError(self, output);
    AdminDatabase database(p.words.at(1), kConnection);
    if (!database.isOpen())
        return failed(output, self.name, database.error());
    const RoundStore store(database.db());
    QString message, error;
    // Joins the store's texts as "message (error)" when both are set, otherwise whichever one is.
    const auto refused = [&]() {
        return failed(
            output, self.name,
            message.isEmpty() ? error : (error.isEmpty() ? message : message + QStringLiteral(" (") + error + QLatin1Char(')')));
    };

    if (sub == QLatin1String("list")) {
        const QList<RoundRecord> list = store.rounds(&error);
        if (!error.isEmpty())
            return failed(output, self.name, error);
        for (const RoundRecord &r : list)
            output.out << escapedField(r.number) << '\t' << escapedField(r.name) << '\t' << escapedField(r.time) << '\t'
                       << escapedField(r.points) << '\t' << r.category << '\t' << escapedField(r.hide) << '\t'
                       << escapedField(r.ratio) << '\t' << escapedField(r.ppt) << '\n';
        return kExitOk;
    }
    if (sub == QLatin1String("reset")) {
        if (!store.reset(&message, &error))
            return refused();
        // The count comes from a fresh read of the rounds after the reset.
        output.out << "reset " << store.rounds().size() << '\n';
        return kExitOk;
    }
    if (sub == QLatin1String("add")) {
        RoundRecord r;
        r.number = p.words.at(2);
        r.name = p.words.at(3);
        if (!applyRoundOptions(p, r))
            return usageError(self, output);
        if (!store.add(r, &message, &error))
            return refused();
        output.out << "added " << escapedField(r.name.trimmed()) << '\n';
        return kExitOk;
    }
    // delete and set look up the typed round, and a failed lookup with no error text means there
    // is no such round.
    const std::optional<RoundRecord> found = store.round(p.words.at(2), &error);
    if (!found)
        return failed(output, self.name, error.isEmpty() ? roundmessages::kNoSuchRound : error);
    if (sub == QLatin1String("delete")) {
        if (!store.remove(found->name, &message, &error))
            return refused();
        output.out << "deleted " << escapedField(found->name) << '\n';
        return kExitOk;
    }
    RoundRecord r = *found;
    if (!applyRoundOptions(p, r))
        return usageError(self, output);
    // modify gets the stored name and the changed record, so --name renames the round.
    if (!store.modify(found->name, r, &message, &error))
        return refused();
    output.out << "changed " << escapedField(r.name.trimmed()) << '\n';
    return kExitOk;
}

namespace {

int runItems(const Command &command, const QStringList &args, Output &output)
{
    // --option and --text take one value each and may be repeated, --multi is a flag, and --range
    // takes two values.
    const ParsedOptions p = parseOptions(args, {QStringLiteral("--option"), QStringLiteral("--text")},
                                         {QStringLiteral("--multi")}, {QStringLiteral("--range")});
    const QString sub = p.words.value(0);
    // Both forms take exactly DIR and ROUND, and list takes no options or flags.
    const bool shapeOk = p.ok && p.words.size() == 3
        && (sub == QLatin1String("add") || (sub == QLatin1String("list") && p.values.isEmpty() && p.flags.isEmpty()));
    if (!shapeOk)
        return usageError(command, output);
    AdminDatabase database(p.words.at(1), kConnection);
    if (!database.isOpen())
        return failed(output, command.name, database.error());
    QString message, error;
    const std::optional<RoundRecord> round = RoundStore(database.db()).round(p.words.at(2), &error);
    if (!round)
        return failed(output, command.name, error.isEmpty() ? roundmessages::kNoSuchRound : error);
    ItemKind kind = ItemKind::Scoring;
    // The round's category decides between scoring and voting items; any other category is refused
    // before items are read.
    if (!itemKindOfCategory(round->category, &kind))
        return failed(output, command.name, itemmessages::kNotItemRound);
    const RoundItemStore store(database.db(), kind);
    // The existing items are read for both forms, because add proposes its number from them.
    const QList<RoundItem> list = store.items(round->name, &error);
    if (!error.isEmpty())
        return failed(output, command.name, error);

    if (sub == QLatin1String("list")) {
        for (const RoundItem &item : list) {
            output.out << escapedField(item.number) << '\t' << escapedField(item.target);
            // Voting items also show their type and each option.
            if (kind == ItemKind::Voting) {
                output.out << '\t' << escapedField(item.voteType());
                for (const QString &option : item.options)
                    output.out << '\t' << escapedField(option);
            }
            output.out << '\n';
        }
        return kExitOk;
    }
    // Scoring items take only --text; options, --multi and --range are refused for them.
    if (kind == ItemKind::Scoring
        && (!p.flags.isEmpty() || p.values.contains(QStringLiteral("--option")) || p.values.contains(QStringLiteral("--range"))))
        return usageError(command, output);
    RoundItem item;
    item.round = round->name;
    // The proposed number also becomes the item's target.
    item.number = RoundItemStore::proposedNumber(list);
    item.target = item.number;
    item.multiple = p.flags.contains(QStringLiteral("--multi"));
    // Blank options are dropped and the rest trimmed, in the order given.
    for (const QString &option : p.values.value(QStringLiteral("--option")))
        if (!option.trimmed().isEmpty())
            item.options << option.trimmed();
    // With several --range pairs, only the last two values count.
    if (const QStringList range = p.values.value(QStringLiteral("--range")); range.size() >= 2) {
        item.rangeLow = range.at(range.size() - 2);
        item.rangeHigh = range.last();
    }
    // The editor stores Qt HTML; a plain text becomes one escaped paragraph.
    const QString text = p.values.value(QStringLiteral("--text")).value(0);
    // E.g. --text "a<b" is stored as "<p>a&lt;b</p>"; without --text the document is empty.
    item.document
        = text.isEmpty() ? QByteArray() : (QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>")).toUtf8();
    if (!store.add(item, &message, &error))
        return failed(output, command.name, message);
    output.out << "added " << item.number << '\n';
    return kExitOk;
}

} // namespace

void registerBackOfficeCommands(CommandTable &table)
{
    Command layout {QStringLiteral("layout"),
                    QStringLiteral("list DIR | set DIR NAME 0|1 | tabs | export DIR [TAB...] | import DIR FILE"),
                    QStringLiteral("the back office's layout flags (tabs, buttons, main-menu entries); the screen layout "
                                   "tabs exported to and imported from a tab-separated file"),
                    {}};
    // The captured copy is taken before run is set, so its own run is empty; the run functions use
    // it for the command's name in messages and for usageError.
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

    Command page {QStringLiteral("page"),
                  QStringLiteral("get DIR PAGE | set DIR PAGE [KEY=VALUE]... [--press BUTTON]..."),
                  QStringLiteral("the back office's 抢答设置, 计时设置 and 硬件设置 pages"),
                  {}};
    page.run = [page](const QStringList &args, Output &output) { return runPage(page, args, output); };
    table.add(page);

    Command results {QStringLiteral("results"),
                     QStringLiteral("show DIR MODE [ROUND] | export DIR MODE FILE [ROUND] | export DIR --all FILE | "
                                    "settings DIR [--decimals N] [--mode sum|average]"),
                     QStringLiteral("the results statistics (modes 0-3), their workbook, decimals and aggregation"),
                     {}};
    results.run = [results](const QStringList &args, Output &output) { return runResults(results, args, output); };
    table.add(results);

    Command items {QStringLiteral("items"),
                   QStringLiteral("add DIR ROUND [--option TEXT]... [--multi] [--range MIN MAX] [--text TEXT] | list DIR ROUND"),
                   QStringLiteral("the scoring items (评分) or voting items (表决) of a round"),
                   {}};
    items.run = [items](const QStringList &args, Output &output) { return runItems(items, args, output); };
    table.add(items);
}

} // namespace qs::admin
