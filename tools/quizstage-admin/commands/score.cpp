/*
 * Implements the "score" command for a contest folder: most sub-commands parse their words, open
 * the database with AdminDatabase, and build a ScoreBook from the admin settings row through
 * openBook. They then record, total, list, undo or export group scores through it. Results go to
 * out as tab-separated lines and messages go to err. Usage errors return 2 and print the full
 * usage, and a failure after parsing returns 1. The standings commands also read the groups and a
 * board or ranking layout from the folder's settings. The one-argument runScoreCommand wraps
 * stdout and stderr as UTF-8, while the registered command passes the admin tool's own streams.
 */
#include "score.h"

#include "admindatabase.h"
#include "commandtable.h"

#include "backoffice/people.h"
#include "scoring/scorebook.h"
#include "scoring/standings.h"

#include "core/contestdb.h"
#include "core/numbers.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/sheets/sheetfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qs {

namespace {

QString plainNumber(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// Positional words in order, plus whether --subtract appeared anywhere among them.
struct Options
{
    QStringList positional;
    bool subtract = false;
};

// Splits flags from positional words. "-5" is a number, not a flag.
bool parseOptions(const QStringList &words, const QStringList &allowedFlags, Options *out, QString *error)
{
    // Flags may appear anywhere among the positional words. Only --subtract sets anything, so
    // repeating it does no harm.
    for (const QString &w : words) {
        if (!w.startsWith(QLatin1String("--"))) {
            out->positional << w;
            continue;
        }
        if (!allowedFlags.contains(w)) {
            *error = QStringLiteral("unknown option %1").arg(w);
            return false;
        }
        if (w == QLatin1String("--subtract"))
            out->subtract = true;
    }
    return true;
}

// The text is trimmed and read in the C locale, so the result does not depend on the user's
// locale. The error quotes the text as given.
bool parseInt(const QString &text, const char *what, int *value, QString *error)
{
    bool ok = false;
    *value = QLocale::c().toInt(text.trimmed(), &ok);
    if (!ok)
        *error = QStringLiteral("%1 must be a whole number: %2").arg(QLatin1String(what), text);
    return ok;
}

using admin::AdminDatabase;

// The message comes before the whole usage text. Streams are flushed because callers return
// straight away.
int usageError(QTextStream &err, const QString &message)
{
    err << "score: " << message << "\n" << scoreCommandUsage();
    err.flush();
    return 2;
}

int failure(QTextStream &err, const QString &message)
{
    err << "score: " << message << "\n";
    err.flush();
    return 1;
}

// A missing database and unreadable admin settings are each reported once here. Callers only see
// nullopt and return 1.
std::optional<ScoreBook> openBook(const AdminDatabase &database, QTextStream &err)
{
    if (!database.isOpen()) {
        failure(err, QStringLiteral("cannot open the contest database: %1").arg(database.error()));
        return std::nullopt;
    }
    QString error;
    const std::optional<ScoreSettings> settings = ScoreSettings::fromAdminRow(database.db(), &error);
    if (!settings) {
        failure(err, QStringLiteral("cannot read the admin settings: %1").arg(error));
        return std::nullopt;
    }
    return ScoreBook(database.db(), *settings);
}

// Serves both "add" and "adjust". words come after the sub-command: for example {D, 3, R1, 1, 10,
// --subtract} gives group 3, round R1, category 1, amount 10 and subtract true.
int runChange(bool adjustment, const QStringList &words, QTextStream &out, QTextStream &err)
{
    Options o;
    QString error;
    if (!parseOptions(words, {QStringLiteral("--subtract")}, &o, &error))
        return usageError(err, error);
    if (o.positional.size() != 5)
        return usageError(err,
                          QStringLiteral("%1 needs DIR GROUP ROUND CATEGORY AMOUNT")
                              .arg(adjustment ? QLatin1String("adjust") : QLatin1String("add")));
    int group = 0, category = 0;
    if (!parseInt(o.positional[1], "GROUP", &group, &error) || !parseInt(o.positional[3], "CATEGORY", &category, &error))
        return usageError(err, error);
    bool ok = false;
    // Read in the C locale, so the decimal point is always '.'. isfinite rejects text such as
    // "inf" or "nan" that parses as a double.
    const double amount = QLocale::c().toDouble(o.positional[4].trimmed(), &ok);
    if (!ok || !std::isfinite(amount))
        return usageError(err, QStringLiteral("AMOUNT must be a number: %1").arg(o.positional[4]));
    const QString round = o.positional[2];

    // Opened with only the folder, so the default connection is used.
    AdminDatabase database(o.positional[0]);
    std::optional<ScoreBook> book = openBook(database, err);
    if (!book)
        return 1;

    // The sheet accepts unknown groups and rounds; say so, since it is most
    // often a typing error.
    const QString name = book->GetGroupName(group, &ok);
    // A name is needed for the output line; a failed lookup (ok false) gives no warning and the
    // change still goes ahead.
    if (ok && name.isNull())
        err << "score: warning: group " << group << " is not in groupname; no total is stored for it\n";
    // The warning is given only when the lookup worked and found nothing.
    if (book->GetRoundNoOfKind(round, category, &ok).isEmpty() && ok)
        err << "score: warning: no round \"" << round << "\" of category " << category << "; the row gets no round number\n";
    err.flush();

    // Stored as the cause of the change; log prints it in its last column.
    const QString cause
        = adjustment ? QStringLiteral("quizstage-admin score adjust") : QStringLiteral("quizstage-admin score add");
    const bool done = adjustment ? book->AddAdjustment(group, round, category, o.subtract, amount, cause)
                                 : book->AddRoundScore(group, round, category, o.subtract, amount, cause);
    if (!done)
        return failure(err, QStringLiteral("nothing was changed: %1").arg(book->lastError()));
    // By this point the change is already stored, so a failure here returns 1 even though the
    // database did change.
    const double total = book->CalcGroupTotal(group, &ok);
    if (!ok)
        return failure(err, QStringLiteral("the change is stored but the total cannot be read: %1").arg(book->lastError()));
    // Prints group, name and new total in the score format; name is empty when the group is not in
    // groupname.
    out << group << '\t' << name << '\t' << book->formatScore(total) << '\n';
    out.flush();
    return 0;
}

// Computes the total from the score sheet, where show prints the stored FenShu column, and prints
// it with plainNumber instead of the score format.
int runTotal(const QStringList &words, QTextStream &out, QTextStream &err)
{
    Options o;
    QString error;
    if (!parseOptions(words, {}, &o, &error))
        return usageError(err, error);
    if (o.positional.size() != 2)
        return usageError(err, QStringLiteral("total needs DIR GROUP"));
    int group = 0;
    if (!parseInt(o.positional[1], "GROUP", &group, &error))
        return usageError(err, error);
    AdminDatabase database(o.positional[0]);
    std::optional<ScoreBook> book = openBook(database, err);
    if (!book)
        return 1;
    bool ok = false;
    const double total = book->CalcGroupTotal(group, &ok);
    if (!ok)
        return failure(err, book->lastError());
    out << plainNumber(total) << '\n';
    out.flush();
    return 0;
}

// Every group: number, name and stored total in the score format.
int printScores(const AdminDatabase &database, const ScoreBook &book, QTextStream &out, QTextStream &err)
{
    // Reads groupname directly; rowid orders rows that share a groupno.
    QSqlQuery q(database.db());
    if (!q.exec(QStringLiteral("SELECT groupno, groupname, FenShu FROM groupname ORDER BY groupno, rowid")))
        return failure(err, q.lastError().text());
    while (q.next())
        out << q.value(0).toString() << '\t' << q.value(1).toString() << '\t' << book.formatScore(q.value(2).toDouble()) << '\n';
    out.flush();
    return 0;
}

int runShow(const QStringList &words, QTextStream &out, QTextStream &err)
{
    if (words.size() != 1)
        return usageError(err, QStringLiteral("show needs DIR"));
    AdminDatabase database(words[0]);
    std::optional<ScoreBook> book = openBook(database, err);
    if (!book)
        return 1;
    return printScores(database, *book, out, err);
}

// "成绩复位" as the contestant page does it (the database backed up first),
// then the scores as "show" prints them.
int runReset(const QStringList &words, QTextStream &out, QTextStream &err)
{
    if (words.size() != 1)
        return usageError(err, QStringLiteral("reset needs DIR"));
    AdminDatabase database(words[0]);
    std::optional<ScoreBook> book = openBook(database, err);
    if (!book)
        return 1;
    QString message, error;
    // When both texts are present they are joined with a newline; otherwise whichever one is
    // non-empty is shown. On success the folder's scores are printed just as show prints them.
    if (!PeopleStore(database.db()).resetScores(&message, &error))
        return failure(err, message.isEmpty() ? error : error.isEmpty() ? message : message + QLatin1Char('\n') + error);
    return printScores(database, *book, out, err);
}

// Takes back one change (the latest by default) through the score routine.
int runUndo(const QStringList &words, QTextStream &out, QTextStream &err)
{
    if (words.size() != 1 && words.size() != 2)
        return usageError(err, QStringLiteral("undo needs DIR [JOURNAL_ID]"));
    std::optional<qint64> id;
    if (words.size() == 2) {
        bool ok = false;
        const qint64 value = QLocale::c().toLongLong(words[1].trimmed(), &ok);
        // Only positive IDs are accepted. Without an ID, id stays nullopt and UndoCandidate
        // chooses the entry.
        if (!ok || value <= 0)
            return usageError(err, QStringLiteral("JOURNAL_ID must be a journal entry number: %1").arg(words[1]));
        id = value;
    }
    AdminDatabase database(words[0]);
    std::optional<ScoreBook> book = openBook(database, err);
    if (!book)
        return 1;
    // The candidate is looked up first so that its group, round and amount are at hand for the
    // output. Undo then stores the inverse and gives the new entry's ID in undoId.
    const std::optional<ScoreJournalEntry> entry = book->UndoCandidate(id);
    if (!entry)
        return failure(err, QStringLiteral("nothing was changed: %1").arg(book->lastError()));
    qint64 undoId = 0;
    if (!book->Undo(entry->id, &undoId))
        return failure(err, QStringLiteral("nothing was changed: %1").arg(book->lastError()));
    bool ok = false;
    const double total = book->CalcGroupTotal(entry->groupNo, &ok);
    if (!ok)
        return failure(err, QStringLiteral("the undo is stored but the total cannot be read: %1").arg(book->lastError()));
    const QString name = book->GetGroupName(entry->groupNo, &ok);
    // Prints the new entry ID, the undo's cause text, group, name, round, field, the amount
    // applied (an entry of 10 prints -10) and the new total.
    out << undoId << '\t' << ScoreBook::undoCause(entry->id) << '\t' << entry->groupNo << '\t' << name << '\t' << entry->round
        << '\t' << entry->field << '\t' << plainNumber(-entry->amount) << '\t' << book->formatScore(total) << '\n';
    out.flush();
    return 0;
}

int runLog(const QStringList &words, QTextStream &out, QTextStream &err)
{
    if (words.size() != 1)
        return usageError(err, QStringLiteral("log needs DIR"));
    AdminDatabase database(words[0]);
    std::optional<ScoreBook> book = openBook(database, err);
    if (!book)
        return 1;
    bool ok = false;
    const QList<ScoreJournalEntry> entries = book->ReadJournal(&ok);
    if (!ok)
        return failure(err, book->lastError());
    for (const ScoreJournalEntry &e : entries) {
        // The category column is blank when the entry has none.
        out << e.id << '\t' << e.at << '\t' << e.groupNo << '\t' << e.round << '\t'
            << (e.category ? QString::number(*e.category) : QString()) << '\t' << e.field << '\t' << plainNumber(e.amount) << '\t'
            << e.cause << '\n';
    }
    out.flush();
    return 0;
}

// DIR and an optional "--page N" (N >= 1); 0 when no page was asked for.
bool parsePaged(const QStringList &words, const char *command, QString *dir, int *page, QString *error)
{
    // page stays 0 unless --page is given, and callers read 0 as the whole list. Example: {D,
    // --page, 2} gives dir D and page 2. "--page 0" and a trailing "--page" are refused.
    QStringList positional;
    *page = 0;
    for (int i = 0; i < words.size(); ++i) {
        if (words[i] == QLatin1String("--page")) {
            if (i + 1 >= words.size()) {
                *error = QStringLiteral("--page needs a page number");
                return false;
            }
            if (!parseInt(words[++i], "the page", page, error))
                return false;
            if (*page < 1) {
                *error = QStringLiteral("the page must be 1 or more: %1").arg(words[i]);
                return false;
            }
        } else if (words[i].startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("unknown option %1").arg(words[i]);
            return false;
        } else {
            positional << words[i];
        }
    }
    if (positional.size() != 1) {
        *error = QStringLiteral("%1 needs DIR [--page N]").arg(QLatin1String(command));
        return false;
    }
    *dir = positional.first();
    return true;
}

// The contest's score book and its groups, for the standings commands;
// nullopt after saying why.
struct Standings
{
    // Both are read once per command; board, ranking and export use them together.
    ScoreBook book;
    QList<StandingGroup> groups;
};

std::optional<Standings> openStandings(const AdminDatabase &database, QTextStream &err)
{
    std::optional<ScoreBook> book = openBook(database, err);
    if (!book)
        return std::nullopt;
    QString error;
    std::optional<QList<StandingGroup>> groups = readStandingGroups(database.db(), &error);
    if (!groups) {
        failure(err, QStringLiteral("cannot read the groups: %1").arg(error));
        return std::nullopt;
    }
    // The first failure ends the read, so the groups are never read when the book cannot be built.
    return Standings {*book, *groups};
}

// The scoreboard's cards: number, name and total in the score format.
int runBoard(const QStringList &words, QTextStream &out, QTextStream &err)
{
    QString dir, error;
    int page = 0;
    if (!parsePaged(words, "board", &dir, &page, &error))
        return usageError(err, error);
    AdminDatabase database(dir);
    const std::optional<Standings> standings = openStandings(database, err);
    if (!standings)
        return 1;
    const ScoreBook *book = &standings->book;
    const QList<StandingGroup> *groups = &standings->groups;
    // The page size comes from the board layout in DIR's settings.
    StandingPager pager(int(groups->size()), BoardLayout::fromSettings(Settings(ProgramFolder(dir))).perPage());
    // The pager is always moved to a real page, but its page is used only when --page was given;
    // otherwise every group prints.
    pager.showPage(std::max(page, 1));
    for (const StandingGroup &g : page > 0 ? pageOf(*groups, pager) : *groups)
        out << g.groupNo << '\t' << g.name << '\t' << book->formatScore(g.total) << '\n';
    out.flush();
    return 0;
}

// The ranking list: number, name, shown total and rank.
int runRanking(const QStringList &words, QTextStream &out, QTextStream &err)
{
    QString dir, error;
    int page = 0;
    if (!parsePaged(words, "ranking", &dir, &page, &error))
        return usageError(err, error);
    AdminDatabase database(dir);
    const std::optional<Standings> standings = openStandings(database, err);
    if (!standings)
        return 1;
    const ScoreBook *book = &standings->book;
    const QList<StandingGroup> *groups = &standings->groups;
    // Ranks are computed over all groups before any paging, so ranks on a later page carry on from
    // earlier ones. The score format's decimal count is passed in.
    QList<RankedGroup> ranking = rankGroups(*groups, decimalsOfFormat(book->settings().scoreFormat));
    if (page > 0) {
        StandingPager pager(int(ranking.size()), RankingLayout::fromSettings(Settings(ProgramFolder(dir))).rowsPerPage());
        pager.showPage(page);
        // Cuts the ranked list to the rows of the pager's page, sized by the ranking layout's rows
        // per page.
        ranking = ranking.mid(pager.first(), pager.perPage());
    }
    for (const RankedGroup &g : ranking)
        out << g.groupNo << '\t' << g.name << '\t' << g.shown << '\t' << g.rank << '\n';
    out.flush();
    return 0;
}

// The round-by-round table, header first.
int runRounds(const QStringList &words, QTextStream &out, QTextStream &err)
{
    // A word that starts with "--" is refused so that an option is not taken as the folder.
    if (words.size() != 1 || words[0].startsWith(QLatin1String("--")))
        return usageError(err, QStringLiteral("rounds needs DIR"));
    AdminDatabase database(words[0]);
    std::optional<ScoreBook> book = openBook(database, err);
    if (!book)
        return 1;
    QString error;
    // Read with the score format's decimal count; the header is printed before the rows.
    const std::optional<RoundTable> table = readRoundTable(database.db(), decimalsOfFormat(book->settings().scoreFormat), &error);
    if (!table)
        return failure(err, QStringLiteral("cannot read the score sheet: %1").arg(error));
    out << table->header.join(QLatin1Char('\t')) << '\n';
    for (const QStringList &row : table->rows)
        out << row.join(QLatin1Char('\t')) << '\n';
    out.flush();
    return 0;
}

// The ranking as a workbook.
int runExport(const QStringList &words, QTextStream &out, QTextStream &err)
{
    if (words.size() != 2 || words[0].startsWith(QLatin1String("--")) || words[1].startsWith(QLatin1String("--")))
        return usageError(err, QStringLiteral("export needs DIR FILE"));
    const QString dir = words[0];
    AdminDatabase database(dir);
    const std::optional<Standings> standings = openStandings(database, err);
    if (!standings)
        return 1;
    const ScoreBook *book = &standings->book;
    const QList<StandingGroup> *groups = &standings->groups;
    const Settings settings {ProgramFolder(dir)};
    // Read from the folder's settings and handed to exportRanking alongside the full ranking.
    const QString company = settings.readString(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_DWBT"));
    // FILE is made absolute against the current directory, so the printed path names the written
    // file wherever the tool was run.
    const QString path = QFileInfo(words[1]).absoluteFilePath();
    DiskSheetFiles files;
    const SheetWriteResult written
        = exportRanking(files, path, rankGroups(*groups, decimalsOfFormat(book->settings().scoreFormat)), company);
    if (!written.ok())
        return failure(err, written.error);
    out << QDir::toNativeSeparators(path) << '\n';
    out.flush();
    return 0;
}

} // namespace

QString scoreCommandUsage()
{
    return QStringLiteral("usage:\n"
                          "  quizstage-admin score add DIR GROUP ROUND CATEGORY AMOUNT [--subtract]\n"
                          "      add AMOUNT (already weighted) to the group's score in the round\n"
                          "  quizstage-admin score adjust DIR GROUP ROUND CATEGORY AMOUNT [--subtract]\n"
                          "      the same for the round's manual additions and deductions\n"
                          "  quizstage-admin score total DIR GROUP\n"
                          "      the group's total computed from its score sheet\n"
                          "  quizstage-admin score show DIR\n"
                          "      every group: number, name and stored total\n"
                          "  quizstage-admin score reset DIR\n"
                          "      成绩复位: every total back to its base score and every group's score rows deleted\n"
                          "      (the database is backed up first); then prints as show\n"
                          "  quizstage-admin score log DIR\n"
                          "      the score journal: id, time, group, round, category, field, amount, cause\n"
                          "  quizstage-admin score undo DIR [JOURNAL_ID]\n"
                          "      take back a change (default: the latest one not taken back) with the inverse change,\n"
                          "      journalled as \"undo of N\"; prints id, cause, group, name, round, field, amount, new total\n"
                          "  quizstage-admin score board DIR [--page N]\n"
                          "      the scoreboard's cards: number, name, total in the score format\n"
                          "  quizstage-admin score ranking DIR [--page N]\n"
                          "      the ranking: number, name, shown total, rank (all groups without --page)\n"
                          "  quizstage-admin score rounds DIR\n"
                          "      the round-by-round table, header first\n"
                          "  quizstage-admin score export DIR FILE\n"
                          "      the ranking as an .xlsx workbook; prints the file's path\n"
                          "Page N is the page after N - 1 Page Downs from the first.\n"
                          "DIR is the program folder. Totals follow the contest's scoring mode (admin.JF_FS): the sum of the\n"
                          "rounds and the base score in mode 0, the average over the rounds in every other mode.\n");
}

// The first word picks the sub-command and the rest go to its handler. help and --help print usage
// to out and return 0; a missing or unknown sub-command returns 2.
int runScoreCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    if (args.isEmpty())
        return usageError(err, QStringLiteral("missing sub-command"));
    const QString command = args.first();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("add"))
        return runChange(false, rest, out, err);
    if (command == QLatin1String("adjust"))
        return runChange(true, rest, out, err);
    if (command == QLatin1String("total"))
        return runTotal(rest, out, err);
    if (command == QLatin1String("show"))
        return runShow(rest, out, err);
    if (command == QLatin1String("reset"))
        return runReset(rest, out, err);
    if (command == QLatin1String("log"))
        return runLog(rest, out, err);
    if (command == QLatin1String("undo"))
        return runUndo(rest, out, err);
    if (command == QLatin1String("board"))
        return runBoard(rest, out, err);
    if (command == QLatin1String("ranking"))
        return runRanking(rest, out, err);
    if (command == QLatin1String("rounds"))
        return runRounds(rest, out, err);
    if (command == QLatin1String("export"))
        return runExport(rest, out, err);
    if (command == QLatin1String("help") || command == QLatin1String("--help")) {
        out << scoreCommandUsage();
        out.flush();
        return 0;
    }
    return usageError(err, QStringLiteral("unknown sub-command %1").arg(command));
}

// Both streams are set to UTF-8 so that non-ASCII group names and messages print the same whatever
// the locale.
int runScoreCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    return runScoreCommand(args, out, err);
}

namespace admin {

// Registers "score" with the admin tool; the lambda sends its Output streams into the same
// runScoreCommand.
void registerScoreCommands(CommandTable &table)
{
    table.add({QStringLiteral("score"),
               QStringLiteral("add|adjust|total|show|reset|log|undo|board|ranking|rounds|export DIR ..."),
               QStringLiteral("record, total, list, reset, audit and take back group scores; standings, ranking and its export "
                              "(quizstage-admin score help)"),
               [](const QStringList &args, Output &output) { return qs::runScoreCommand(args, output.out, output.err); }});
}

} // namespace admin

} // namespace qs
