#pragma once
// The contest database: one SQLite file, Res/database/qzbank.db, holding the
// contest tables (rounds, questions, contestants, judges, audience, results)
// and the layout tables of the stage screens. The schema carries a version
// (PRAGMA user_version) and migrates forward when an older file is opened.
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <optional>

namespace qs {

class ContestDatabase
{
public:
    static constexpr int kSchemaVersion = 3;

    // What stands between a file and a show that saves its scores.
    enum class State {
        Ok,
        Missing,    // no file at the path
        NotContest, // an empty file, another program's database, not a database at all
        Damaged,    // a contest database with tables missing or a corrupt file
        Newer,      // written by a newer version of the program
        ReadOnly,   // opens, but nothing can be saved to it
        Locked,     // another program holds its write lock
        Failed,     // any other failure to open it
    };
    struct OpenReport
    {
        State state = State::Ok;
        QString detail; // the cause, in the database engine's words or ours
        // Damaged by the quick check of its pages: the contest still reads,
        // so a show that saves nothing can run on it.
        bool damagedPages = false;
    };
    struct OpenOptions
    {
        // A show that saves nothing: the file is opened read-only, as it is
        // (no migration, no change of journal mode).
        bool readOnly = false;
        // Extra connect options of the SQLite driver, ';' separated.
        QString connectOptions;
        // The quick check of every page before anything is written; off
        // only for a copy just made through SQLite (a scratch copy).
        bool checkPages = true;
    };

    // Opens (does not create) the file on a named connection: WAL journal,
    // synchronous FULL (a committed score is on disk), foreign keys off,
    // and migrates an older schema. Before anything is written the file is
    // checked: an empty or foreign file is left untouched and reported as
    // NotContest, a contest file missing tables its version should have, or
    // whose pages fail the quick check, as Damaged, and one that cannot
    // take a write as ReadOnly or Locked. A read-only open skips the quick
    // check (the operator chose to show what still reads).
    // Returns an invalid database on any of these.
    static QSqlDatabase open(const QString &file, const QString &connectionName, const OpenOptions &options, OpenReport *report);
    // The same with default options; `error` gets the report in words.
    static QSqlDatabase open(const QString &file, const QString &connectionName, QString *error = nullptr);
    // The report as one line of text naming the file.
    static QString describe(const QString &file, const OpenReport &report);
    // Whether a connection can take the write lock now (it is released at
    // once). On failure sets the report to ReadOnly, Locked or Failed.
    static bool probeWrite(QSqlDatabase db, OpenReport *report);
    // The state an SQLite error of `error` stands for (Failed when none fits).
    static State stateOfError(const QSqlError &error);
    // Creates a fresh file with the current schema (no rows); fails when the
    // file exists.
    static QSqlDatabase create(const QString &file, const QString &connectionName, QString *error = nullptr);
    static void close(const QString &connectionName);
    // How long a statement of `db` waits for another connection's lock
    // (open() sets 3 s, which suits the tools; the stage waits a frame, see
    // writetransaction.h).
    static bool setLockWait(QSqlDatabase db, int lockWaitMs);

    static int schemaVersion(QSqlDatabase db);
    // Runs the migrations from the stored version up to kSchemaVersion, each
    // in its own transaction. Returns false (and sets error) on failure, and
    // for a file of version 0 without the contest tables, which is not a
    // contest database (only create() starts from nothing).
    static bool migrate(QSqlDatabase db, QString *error = nullptr);

    // Per-judge columns "1", "2", … of XS_BSXM for every PingWei.BH and
    // per-audience columns of TP_BSXM for every gz.bh, added when missing.
    static bool ensurePersonColumns(QSqlDatabase db, QString *error = nullptr);
    static bool addNumberedColumn(QSqlDatabase db, const QString &table, int number, const QString &type,
                                  QString *error = nullptr);

    // What SQLite's check of the pages of `db` finds, at most `limit`
    // lines; empty when all is well. Quick: every b-tree page and record
    // (PRAGMA quick_check, a read of the whole file); Thorough: indexes
    // against their tables too (PRAGMA integrity_check). When the check
    // itself fails (a damaged file may fail it) the one line says so and
    // `failure` gets the error.
    enum class PageCheck { Quick, Thorough };
    static QStringList pageProblems(QSqlDatabase db, PageCheck check = PageCheck::Quick, int limit = 1,
                                    QSqlError *failure = nullptr);

    // Copies the database `file` (with what its write-ahead log holds) to
    // `target` through SQLite: VACUUM INTO on a short-lived read-only
    // connection of its own. The file is never opened any other way, so the
    // locks this process's other connections hold on it stay (closing any
    // other descriptor of it would drop them all). `target` must not exist.
    static bool copyFile(const QString &file, const QString &target, QString *error = nullptr);

    // Why the database file `file`, which nobody writes (a copy), is not
    // complete: empty, not a database, cut short, or (with a check) pages
    // the check finds damaged; empty when it is sound. Without a check only
    // opening it and reading its schema (which a cut-short file fails).
    static QString copyProblem(const QString &file, std::optional<PageCheck> check);

    // Schema problems of a database: version, missing tables and columns.
    // Empty when all is well. (Missing shipped rows: shippedRowProblems().)
    static QStringList check(QSqlDatabase db);

    // The tables a file of `version` should hold that it lacks.
    static QStringList missingTables(QSqlDatabase db, int version);

    // The tables every contest database has (the score journal included),
    // and their columns.
    static QStringList tableNames();
    static QStringList columnsOf(const QString &table);
    static QStringList existingColumns(QSqlDatabase db, const QString &table);
};

} // namespace qs
