#include "contestdb.h"

#include "sqlitefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace qs {

namespace {

// One table of the schema: its name and its column text, used to create the table and, split on
// commas, to list or add its columns.
struct TableDef
{
    const char *name;
    const char *columns; // column definitions, comma separated
};

// Text keys compare without case for Latin letters (COLLATE NOCASE), as the
// lookups by round name, module key and element name need.
const TableDef kTables[] = {
    {"admin",
     "id INTEGER PRIMARY KEY, com TEXT, LOW INTEGER DEFAULT 0, HIGH INTEGER DEFAULT 100, QLT INTEGER DEFAULT 0, "
     "XG INTEGER DEFAULT 2, PXG INTEGER DEFAULT 3, JF_FS INTEGER DEFAULT 0"},
    {"groupname",
     "ID INTEGER, groupno INTEGER, groupname TEXT COLLATE NOCASE, jbscore REAL DEFAULT 0, FenShu REAL DEFAULT 0, "
     "score REAL, MC INTEGER DEFAULT 0, mingci INTEGER, JIESHAO TEXT, Pic BLOB, Pic_LX INTEGER DEFAULT 0, "
     "borj TEXT, zhaopian TEXT"},
    {"sttx",
     "txno INTEGER, sttx TEXT COLLATE NOCASE, dtsj TEXT DEFAULT '00:30', fz REAL DEFAULT 10, lb INTEGER DEFAULT 0, "
     "ppt TEXT DEFAULT '', jfb REAL DEFAULT 1, xs TEXT DEFAULT '不消失', RD TEXT"},
    {"question",
     "id INTEGER PRIMARY KEY AUTOINCREMENT, tx TEXT COLLATE NOCASE, stno INTEGER, xz INTEGER DEFAULT 0, "
     "type TEXT, question TEXT, answer TEXT, \"select\" TEXT, haveselect INTEGER DEFAULT 0, tss TEXT DEFAULT '0', "
     "wenjian TEXT, Fonts_Name TEXT, Fonts_Size TEXT, Fonts_Color TEXT, A_Fonts_Name TEXT, A_Fonts_Size TEXT, "
     "A_Fonts_Color TEXT, YesShow INTEGER DEFAULT 0, A_YesShow INTEGER DEFAULT 0, question_size INTEGER DEFAULT 0, "
     "answer_size INTEGER DEFAULT 0"},
    {"XS_BSXM",
     "bh1 INTEGER, name TEXT, bh2 INTEGER, bsxm TEXT COLLATE NOCASE, FS REAL DEFAULT 0, JJF REAL DEFAULT 0, "
     "lb INTEGER DEFAULT 0, high REAL DEFAULT 0, low REAL DEFAULT 0"},
    {"PingWei",
     "BH INTEGER, name TEXT, JIESHAO TEXT, comID TEXT COLLATE NOCASE, Jfxs REAL DEFAULT 1, Fen REAL DEFAULT 0, "
     "DaFenXS TEXT, Pic BLOB, Pic_LX INTEGER DEFAULT 0, ZHAOPIAN TEXT"},
    {"gz", "bh INTEGER, name TEXT, sf TEXT, ComID TEXT COLLATE NOCASE, TP TEXT DEFAULT ''"},
    {"PF_XM", "BH INTEGER, TX TEXT COLLATE NOCASE, PFDX TEXT, RICH_MEMO BLOB"},
    {"TP_XM",
     "BH INTEGER, TX TEXT COLLATE NOCASE, PFDX TEXT, TP_LX TEXT, TP_SZ TEXT, DF_LB TEXT, JF_FS TEXT, "
     "MAX_S INTEGER DEFAULT 0, Min_S INTEGER DEFAULT 0, XXIS INTEGER DEFAULT 0, XXS INTEGER DEFAULT 0, RICH_MEMO BLOB"},
    {"TP_BSXM",
     "bh1 INTEGER, name TEXT, bh2 INTEGER, bsxm TEXT COLLATE NOCASE, GZBH TEXT, GZDA TEXT, TP TEXT, FS REAL DEFAULT 0"},
    {"TP_SZ", "xh INTEGER, LR TEXT"},
    {"student", "bh INTEGER PRIMARY KEY, JIESHAO TEXT"},
    {"jp", "id INTEGER, bh INTEGER, jx TEXT, sl INTEGER DEFAULT 1, jp TEXT"},
    {"linshi", "groupname TEXT, position INTEGER, groupno INTEGER"},
    {"SX",
     "GNMK TEXT COLLATE NOCASE, SXName TEXT COLLATE NOCASE, bj TEXT, \"LEFT\" INTEGER DEFAULT 0, TOP INTEGER DEFAULT 0, "
     "WIDTH INTEGER DEFAULT 0, HEIGHT INTEGER DEFAULT 0, Hang INTEGER DEFAULT 0, Lie INTEGER DEFAULT 0, HJ INTEGER DEFAULT 0, "
     "LJ INTEGER DEFAULT 0, DS INTEGER DEFAULT 0, DJ INTEGER DEFAULT 0, COLOR INTEGER DEFAULT 0, SIZE INTEGER DEFAULT 12, "
     "MB_Color INTEGER DEFAULT 0, lb INTEGER DEFAULT 0, NAME TEXT, BOLD INTEGER DEFAULT 0, Trans INTEGER DEFAULT 1, "
     "View INTEGER DEFAULT 1, PRIMARY KEY (GNMK, SXName)"},
    {"BJ", "GNMK TEXT COLLATE NOCASE PRIMARY KEY, BJT TEXT, BJY TEXT"},
    {"FName", "GNMK TEXT COLLATE NOCASE PRIMARY KEY, FName TEXT"},
    {"CaiDan",
     "GNMK TEXT COLLATE NOCASE, CAIDANNAME TEXT COLLATE NOCASE, IsShow INTEGER DEFAULT 1, bh INTEGER DEFAULT 0, "
     "PRIMARY KEY (GNMK, CAIDANNAME)"},
    {"JMGL", "mc TEXT COLLATE NOCASE PRIMARY KEY, ynuse INTEGER DEFAULT 1, lx TEXT, FZ_CD TEXT, bh INTEGER DEFAULT 0"},
    {"gz_read",
     "show_title TEXT COLLATE NOCASE PRIMARY KEY, gz BLOB, lx TEXT, show_file TEXT, show_bj TEXT, "
     "top_bj INTEGER DEFAULT 0, left_bj INTEGER DEFAULT 0, show_width INTEGER DEFAULT 0, show_height INTEGER DEFAULT 0"},
};

// All use IF NOT EXISTS, so running them on a file that has the indexes changes nothing.
const char *kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS question_tx_stno ON question (tx, stno)",
    "CREATE INDEX IF NOT EXISTS xs_bsxm_bh1_bsxm ON XS_BSXM (bh1, bsxm)",
    "CREATE INDEX IF NOT EXISTS tp_bsxm_bh1_bsxm ON TP_BSXM (bh1, bsxm)",
    "CREATE INDEX IF NOT EXISTS groupname_id ON groupname (ID)",
};

// Version 2: the score journal, an audit trail of every score change.
const TableDef kJournal = {"qs_score_journal",
                           "id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, groupno INTEGER, "
                           "round TEXT, category INTEGER, field TEXT, amount REAL, cause TEXT"};

// Version 3: ballots cast from phones, apart from the keypads' TP_BSXM rows:
// one row per round, item and phone token (the phone's cookie), the ballot
// as option keys like a keypad's, and when it was last changed.
const TableDef kPhoneBallots = {"qs_phone_ballots",
                                "id INTEGER PRIMARY KEY AUTOINCREMENT, round TEXT NOT NULL COLLATE NOCASE, "
                                "item INTEGER NOT NULL, token TEXT NOT NULL, ballot TEXT NOT NULL, at TEXT NOT NULL"};

// The definitions are UTF-8 source text (the default of sttx.xs is
// Chinese): they become SQL only through this.
QString definitionText(const char *text) { return QString::fromUtf8(text); }

// Runs one statement; on failure the error holds the driver's message and the SQL in brackets, and
// a caller passing a null error just gets false.
bool exec(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
        return false;
    }
    return true;
}

// Every table in kTables, then the indexes, then the cj view; the first failing statement stops
// the run and its message stays in error.
bool createVersion1(QSqlDatabase db, QString *error)
{
    for (const TableDef &t : kTables) {
        if (!exec(db,
                  QStringLiteral("CREATE TABLE IF NOT EXISTS \"%1\" (%2)").arg(QLatin1String(t.name), definitionText(t.columns)),
                  error))
            return false;
    }
    for (const char *sql : kIndexes)
        if (!exec(db, QLatin1String(sql), error))
            return false;
    // The results table the round menu tests before opening the ranking.
    return exec(db, QStringLiteral("CREATE VIEW IF NOT EXISTS cj AS SELECT groupno, groupname, FenShu FROM groupname"), error);
}

bool createVersion2(QSqlDatabase db, QString *error)
{
    return exec(
        db,
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(QLatin1String(kJournal.name), definitionText(kJournal.columns)),
        error);
}

// The unique index allows one row per round, item and token; round is quoted in the index text.
bool createVersion3(QSqlDatabase db, QString *error)
{
    return exec(db,
                QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                    .arg(QLatin1String(kPhoneBallots.name), definitionText(kPhoneBallots.columns)),
                error)
        && exec(db,
                QStringLiteral(
                    "CREATE UNIQUE INDEX IF NOT EXISTS qs_phone_ballots_one ON qs_phone_ballots (\"round\", item, token)"),
                error);
}

using Migration = bool (*)(QSqlDatabase, QString *);
// Entry v takes a file from version v to v + 1; upgrade indexes it for each v below
// ContestDatabase::kSchemaVersion.
const Migration kMigrations[] = {createVersion1, createVersion2, createVersion3};

bool configure(QSqlDatabase db, QString *error)
{
    return exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), error)
        && exec(db, QStringLiteral("PRAGMA synchronous=FULL"), error)
        && exec(db, QStringLiteral("PRAGMA busy_timeout=3000"), error);
}

// Replaces any connection of the same name before adding a new QSQLITE one. A failed open returns
// an invalid handle but leaves the named connection registered, so callers remove it.
QSqlDatabase openConnection(const QString &file, const QString &connectionName, QString *error,
                            const QString &connectOptions = QString())
{
    if (QSqlDatabase::contains(connectionName))
        QSqlDatabase::removeDatabase(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(file);
    db.setConnectOptions(connectOptions);
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return QSqlDatabase();
    }
    return db;
}

// Used on the failure paths of open once the connection has been added.
void dropConnection(QSqlDatabase &db, const QString &connectionName)
{
    db.close();
    db = QSqlDatabase(); // the last handle goes before the connection
    QSqlDatabase::removeDatabase(connectionName);
}

// Case-insensitive lookup over kTables and the two versioned tables; the cj view has no
// definition, so it yields null.
const TableDef *findTable(const QString &table)
{
    for (const TableDef &t : kTables)
        if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    if (table.compare(QLatin1String(kJournal.name), Qt::CaseInsensitive) == 0)
        return &kJournal;
    if (table.compare(QLatin1String(kPhoneBallots.name), Qt::CaseInsensitive) == 0)
        return &kPhoneBallots;
    return nullptr;
}

// True for a table or view of that name in any letter case; a failed query counts as absent.
bool hasTable(QSqlDatabase db, const QString &name)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type IN ('table', 'view')"));
    q.addBindValue(name);
    return q.exec() && q.next();
}

// Runs the migrations from `version` up to the current one.
bool upgrade(QSqlDatabase db, int version, QString *error)
{
    // Each migration and its user_version bump commit together, so a failure rolls back to the
    // last finished version: from version 1, a failing createVersion3 leaves the file at version
    // 2.
    for (int v = version; v < ContestDatabase::kSchemaVersion; ++v) {
        if (!db.transaction()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
        if (!kMigrations[v](db, error) || !exec(db, QStringLiteral("PRAGMA user_version=%1").arg(v + 1), error)) {
            db.rollback();
            return false;
        }
        if (!db.commit()) {
            if (error)
                *error = db.lastError().text();
            return false;
        }
    }
    // Version 1 files may lack columns added to the table list since.
    for (const TableDef &t : kTables) {
        const QStringList have = ContestDatabase::existingColumns(db, QLatin1String(t.name));
        // An absent table gives no columns and is skipped here, not created.
        if (have.isEmpty())
            continue;
        for (const QString &def : definitionText(t.columns).split(QLatin1Char(','))) {
            const QString d = def.trimmed();
            // Only plain column definitions are added: the pieces of a table-level PRIMARY KEY
            // clause split by its comma, such as "PRIMARY KEY (GNMK" and "SXName)", and inline
            // primary-key columns, which ALTER TABLE ADD COLUMN cannot take, are skipped.
            if (d.startsWith(QLatin1String("PRIMARY KEY")) || d.endsWith(QLatin1Char(')'))
                || d.contains(QLatin1String("PRIMARY KEY")))
                continue;
            // The column name is the first word without quotes: "\"LEFT\" INTEGER DEFAULT 0" gives
            // LEFT.
            QString name = d.section(QLatin1Char(' '), 0, 0);
            name.remove(QLatin1Char('"'));
            if (!have.contains(name, Qt::CaseInsensitive)
                && !exec(db, QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2").arg(QLatin1String(t.name), d), error))
                return false;
        }
    }
    return true;
}

} // namespace

// The kTables names in order, then the cj view, the journal and the phone-ballot table;
// missingTables and check walk this list.
QStringList ContestDatabase::tableNames()
{
    QStringList out;
    for (const TableDef &t : kTables)
        out << QLatin1String(t.name);
    out << QStringLiteral("cj") << QLatin1String(kJournal.name) << QLatin1String(kPhoneBallots.name);
    return out;
}

// The version gates the later tables: at version 2 the phone-ballot table is not expected, and
// below 1 nothing is.
QStringList ContestDatabase::missingTables(QSqlDatabase db, int version)
{
    QStringList missing;
    if (version < 1)
        return missing;
    for (const QString &table : tableNames()) {
        if (table == QLatin1String(kJournal.name) && version < 2)
            continue;
        if (table == QLatin1String(kPhoneBallots.name) && version < 3)
            continue;
        if (!hasTable(db, table))
            missing << table;
    }
    return missing;
}

// Column names from the definition text; unlike upgrade, columns declared PRIMARY KEY inline, such
// as admin.id, are listed. An unknown name, cj included, gives an empty list.
QStringList ContestDatabase::columnsOf(const QString &table)
{
    if (const TableDef *t = findTable(table)) {
        QStringList out;
        for (const QString &def : definitionText(t->columns).split(QLatin1Char(','))) {
            const QString d = def.trimmed();
            if (d.startsWith(QLatin1String("PRIMARY KEY")) || d.startsWith(QLatin1Char('(')) || d.isEmpty()
                || d.endsWith(QLatin1Char(')')))
                continue;
            QString name = d.section(QLatin1Char(' '), 0, 0);
            name.remove(QLatin1Char('"'));
            out << name;
        }
        return out;
    }
    return {};
}

QStringList ContestDatabase::existingColumns(QSqlDatabase db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    q.addBindValue(table);
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

int ContestDatabase::schemaVersion(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
        return q.value(0).toInt();
    return -1;
}

bool ContestDatabase::migrate(QSqlDatabase db, QString *error)
{
    int version = schemaVersion(db);
    if (version < 0) {
        if (error)
            *error = QStringLiteral("cannot read the schema version");
        return false;
    }
    if (version == 0) {
        // A file made before versions were kept holds the contest tables
        // already when it has a `sttx` table: count it as version 1. Any
        // other unversioned file is not ours to change.
        if (!hasTable(db, QStringLiteral("sttx"))) {
            if (error)
                *error = QStringLiteral("not a contest database (no contest tables)");
            return false;
        }
        version = 1;
    }
    // Checked after the version-0 mapping; an equal version still goes to upgrade, whose loop does
    // nothing and only missing columns are added.
    if (version > kSchemaVersion) {
        if (error)
            *error = QStringLiteral("the database was written by a newer version (schema %1)").arg(version);
        return false;
    }
    return upgrade(db, version, error);
}

// Maps the SQLite failure class to an open state; any other class becomes Failed.
ContestDatabase::State ContestDatabase::stateOfError(const QSqlError &error)
{
    switch (sqliteFailureOf(error)) {
    case SqliteFailure::Busy:
        return State::Locked;
    case SqliteFailure::ReadOnly:
        return State::ReadOnly;
    case SqliteFailure::Corrupt:
        return State::Damaged;
    case SqliteFailure::NotADatabase:
        return State::NotContest;
    default:
        return State::Failed;
    }
}

bool ContestDatabase::probeWrite(QSqlDatabase db, OpenReport *report)
{
    // The write lock, then a write of what the file holds already (a
    // read-only file refuses it here, not at the first score), rolled back.
    const int version = schemaVersion(db);
    QSqlQuery q(db);
    // BEGIN IMMEDIATE takes the write lock at once, waiting up to the busy timeout; a lock held
    // elsewhere fails here.
    const bool locked = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Writing back the version just read changes nothing, yet needs the write lock and a writable
    // file.
    const bool written = locked && version >= 0 && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
    const QSqlError error = q.lastError();
    if (locked)
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    if (written)
        return true;
    if (report) {
        const State s = version < 0 ? State::Failed : stateOfError(error);
        // Ok and NotContest do not describe a refused write, so they are reported as Failed; a
        // held lock reports Locked, a read-only file ReadOnly.
        report->state = s == State::Ok || s == State::NotContest ? State::Failed : s;
        report->detail = version < 0 ? QStringLiteral("cannot read the schema version") : error.text();
    }
    return false;
}

// A negative wait clamps to 0, which makes a locked file fail at once.
bool ContestDatabase::setLockWait(QSqlDatabase db, int lockWaitMs)
{
    return exec(db, QStringLiteral("PRAGMA busy_timeout=%1").arg(qMax(0, lockWaitMs)), nullptr);
}

// One sentence per state for the user; Ok gives an empty text, and a detail, when present, is
// appended in parentheses, so Locked with detail "database is locked" ends in " (database is
// locked)" after the native path.
QString ContestDatabase::describe(const QString &file, const OpenReport &report)
{
    const QString path = QDir::toNativeSeparators(file);
    const QString cause = report.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(report.detail);
    switch (report.state) {
    case State::Ok:
        return QString();
    case State::Missing:
        return QStringLiteral("no database file at %1").arg(path);
    case State::NotContest:
        return QStringLiteral("not a contest database: %1%2").arg(path, cause);
    case State::Damaged:
        return QStringLiteral("damaged contest database: %1%2").arg(path, cause);
    case State::Newer:
        return QStringLiteral("%1 was written by a newer version of the program%2").arg(path, cause);
    case State::ReadOnly:
        return QStringLiteral("read-only contest database: %1%2").arg(path, cause);
    case State::Locked:
        return QStringLiteral("contest database locked by another program: %1%2").arg(path, cause);
    case State::Failed:
        break;
    }
    return QStringLiteral("cannot open %1%2").arg(path, cause);
}

// Default options, with the report turned into describe's sentence for callers that only want
// text.
QSqlDatabase ContestDatabase::open(const QString &file, const QString &connectionName, QString *error)
{
    OpenReport report;
    QSqlDatabase db = open(file, connectionName, OpenOptions(), &report);
    if (!db.isValid() && error)
        *error = describe(file, report);
    return db;
}

QSqlDatabase ContestDatabase::open(const QString &file, const QString &connectionName, const OpenOptions &options,
                                   OpenReport *report)
{
    OpenReport local;
    // A caller may pass no report; a local one then carries the state for the fail lambda.
    OpenReport &r = report ? *report : local;
    r = OpenReport();
    const QFileInfo info(file);
    if (!info.exists()) {
        r.state = State::Missing;
        return QSqlDatabase();
    }
    // Nothing below writes before the file is known to be a contest
    // database: an empty file must stay empty.
    if (!info.isFile() || info.size() == 0) {
        r.state = State::NotContest;
        r.detail = info.isFile() ? QStringLiteral("empty file") : QStringLiteral("not a file");
        return QSqlDatabase();
    }
    // Caller options come first; readOnly appends the read-only flag after a semicolon when other
    // options are present.
    QString connectOptions = options.connectOptions;
    if (options.readOnly)
        connectOptions += (connectOptions.isEmpty() ? QString() : QStringLiteral(";")) + QStringLiteral("QSQLITE_OPEN_READONLY");
    QString e;
    QSqlDatabase db = openConnection(file, connectionName, &e, connectOptions);
    // Records the outcome and drops the connection, so every failure after the connection was
    // added leaves no named connection and returns an invalid handle.
    auto fail = [&](State state, const QString &detail) {
        r.state = state;
        r.detail = detail;
        dropConnection(db, connectionName);
        return QSqlDatabase();
    };
    if (!db.isValid())
        return fail(State::Failed, e);
    // A lock held elsewhere is waited for this long before it counts.
    exec(db, QStringLiteral("PRAGMA busy_timeout=3000"), nullptr);
    {
        QSqlQuery q(db);
        // The first real read: a locked, damaged or non-SQLite file fails here. ReadOnly is
        // reported as Failed at this point; a read-only file is reported by probeWrite.
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
            const State s = stateOfError(q.lastError());
            return fail(s == State::ReadOnly ? State::Failed : s, q.lastError().text());
        }
    }
    const int version = schemaVersion(db);
    if (version < 0)
        return fail(State::Failed, QStringLiteral("cannot read the schema version"));
    const bool contestTables = hasTable(db, QStringLiteral("sttx"));
    // An unversioned file counts only with an sttx table, as in migrate; with one, qMax below
    // checks it as version 1.
    if (version == 0 && !contestTables)
        return fail(State::NotContest, QStringLiteral("no contest tables"));
    if (version > kSchemaVersion)
        return fail(State::Newer, QStringLiteral("schema %1, this program knows %2").arg(version).arg(kSchemaVersion));
    const QStringList missing = missingTables(db, qMax(version, 1));
    if (!missing.isEmpty())
        return fail(State::Damaged, QStringLiteral("missing tables: %1").arg(missing.join(QStringLiteral(", "))));
    if (!options.readOnly && options.checkPages) {
        // A damaged page is found before the show writes into it.
        QSqlError failure;
        // A quick check with a limit of 1 stops at the first problem, which becomes the detail.
        const QStringList damaged = pageProblems(db, PageCheck::Quick, 1, &failure);
        // A check that could not run (a lock, the disk) says nothing of
        // the pages.
        const State s = failure.type() == QSqlError::NoError ? State::Damaged : stateOfError(failure);
        // No error gives Damaged, so only the list decides. An error of another class fails with
        // its own state; one classed Damaged or NotContest falls through to the list, which then
        // holds the "quick_check failed" line.
        if (s != State::Damaged && s != State::NotContest)
            return fail(s == State::Ok ? State::Failed : s, failure.text());
        if (!damaged.isEmpty()) {
            r.damagedPages = true;
            return fail(State::Damaged, damaged.first());
        }
    }
    if (options.readOnly) {
        exec(db, QStringLiteral("PRAGMA query_only=1"), nullptr);
        if (version < kSchemaVersion)
            return fail(State::Failed,
                        QStringLiteral("schema %1 needs a migration, which a read-only file cannot take").arg(version));
        return db;
    }
    if (!probeWrite(db, &r))
        return fail(r.state, r.detail);
    if (!configure(db, &e) || !migrate(db, &e))
        return fail(State::Failed, e);
    return db;
}

// Refuses an existing path, makes the folder, then configures the new file and runs every
// migration from version 0.
QSqlDatabase ContestDatabase::create(const QString &file, const QString &connectionName, QString *error)
{
    if (QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("%1 exists already").arg(file);
        return QSqlDatabase();
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSqlDatabase db = openConnection(file, connectionName, error);
    if (!db.isValid()) {
        QSqlDatabase::removeDatabase(connectionName);
        return db;
    }
    QString e;
    if (!configure(db, &e) || !upgrade(db, 0, &e)) {
        if (error)
            *error = e;
        // No half-made file is left behind for the next attempt to refuse.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        // Write-ahead logging leaves -wal and -shm files beside the database, so all three are
        // removed.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QLatin1String(suffix));
        return QSqlDatabase();
    }
    return db;
}

// The handle is scoped so it is gone before removeDatabase; false asks for the connection without
// opening it.
void ContestDatabase::close(const QString &connectionName)
{
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

// Adds a column named by the number, such as "7", of the given type; a number of 0 or below, or a
// name already present, is skipped and returns true.
bool ContestDatabase::addNumberedColumn(QSqlDatabase db, const QString &table, int number, const QString &type, QString *error)
{
    if (number <= 0)
        return true;
    const QString name = QString::number(number);
    if (existingColumns(db, table).contains(name))
        return true;
    return exec(db, QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3 DEFAULT NULL").arg(table, name, type), error);
}

// Each distinct judge number in PingWei becomes a REAL column of XS_BSXM, and each audience number
// in gz a TEXT column of TP_BSXM. A failing SELECT adds nothing for that table rather than
// failing.
bool ContestDatabase::ensurePersonColumns(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    QList<int> judges, audience;
    if (q.exec(QStringLiteral("SELECT DISTINCT BH FROM PingWei WHERE BH IS NOT NULL")))
        while (q.next())
            judges << q.value(0).toInt();
    if (q.exec(QStringLiteral("SELECT DISTINCT bh FROM gz WHERE bh IS NOT NULL")))
        while (q.next())
            audience << q.value(0).toInt();
    // The table's columns are read once: reading them again for every
    // number made a large import quadratic.
    const auto addMissing = [&db, error](const QString &table, const QList<int> &numbers, const QString &type) {
        QSet<QString> have;
        for (const QString &column : existingColumns(db, table))
            have.insert(column);
        for (int n : numbers) {
            const QString name = QString::number(n);
            if (n <= 0 || have.contains(name))
                continue;
            if (!exec(db, QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN \"%2\" %3 DEFAULT NULL").arg(table, name, type), error))
                return false;
            // Recorded so later numbers see the new column without rereading the table.
            have.insert(name);
        }
        return true;
    };
    return addMissing(QStringLiteral("XS_BSXM"), judges, QStringLiteral("REAL"))
        && addMissing(QStringLiteral("TP_BSXM"), audience, QStringLiteral("TEXT"));
}

QStringList ContestDatabase::pageProblems(QSqlDatabase db, PageCheck check, int limit, QSqlError *failure)
{
    QStringList problems;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString pragma = check == PageCheck::Quick ? QStringLiteral("quick_check") : QStringLiteral("integrity_check");
    if (!q.exec(QStringLiteral("PRAGMA %1(%2)").arg(pragma).arg(qMax(1, limit)))) {
        if (failure)
            *failure = q.lastError();
        problems << QStringLiteral("%1 failed: %2").arg(pragma, q.lastError().text());
        return problems;
    }
    while (q.next() && problems.size() < limit) {
        const QString text = q.value(0).toString();
        if (text == QLatin1String("ok"))
            continue;
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (problems.size() < limit)
                problems << line;
    }
    // Releases the statement so the read ends before the caller goes on.
    q.finish();
    return problems;
}

namespace {

// A connection of its own to a file, for one short job that only reads;
// closed and removed when it goes out of scope. Not opened read-only: a
// read-only connection to a write-ahead-logged file that nobody else has
// open leaves its -wal and -shm files behind, where the last connection
// that can write removes them as it closes. (`query_only` would refuse
// VACUUM INTO; the jobs run nothing else that writes.)
class ShortConnection
{
public:
    explicit ShortConnection(const QString &file)
    {
        // A new name per instance, so two short jobs never share or replace each other's
        // connection.
        static int serial = 0;
        m_name = QStringLiteral("qs-short-%1").arg(++serial);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(file);
        // A failed open is left to the caller, which checks isOpen.
        if (m_db.open())
            exec(m_db, QStringLiteral("PRAGMA busy_timeout=1000"), nullptr);
    }
    ~ShortConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    ShortConnection(const ShortConnection &) = delete;
    ShortConnection &operator=(const ShortConnection &) = delete;

    QSqlDatabase &db() { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

// Copies a live database with VACUUM INTO, which writes a consistent, compacted copy through a
// connection of its own; the target must not exist.
bool ContestDatabase::copyFile(const QString &file, const QString &target, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Asked before the connection: opening a missing file would make one.
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("%1 is missing").arg(QDir::toNativeSeparators(file)));
    if (QFileInfo::exists(target))
        return fail(QStringLiteral("%1 exists already").arg(QDir::toNativeSeparators(target)));
    ShortConnection source(file);
    if (!source.db().isOpen())
        return fail(source.db().lastError().text());
    QSqlQuery q(source.db());
    q.prepare(QStringLiteral("VACUUM INTO ?"));
    q.addBindValue(target);
    if (!q.exec())
        return fail(QStringLiteral("cannot copy %1: %2").arg(QDir::toNativeSeparators(file), q.lastError().text()));
    return true;
}

// Empty text means the file opens, reads its schema and, when a check is given, passes it;
// otherwise the text is the first problem found.
QString ContestDatabase::copyProblem(const QString &file, std::optional<PageCheck> check)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return QStringLiteral("missing");
    if (info.size() == 0)
        return QStringLiteral("empty file");
    ShortConnection copy(file);
    if (!copy.db().isOpen())
        return copy.db().lastError().text();
    {
        QSqlQuery q(copy.db());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !q.next())
            return q.lastError().text();
    }
    if (check) {
        const QStringList problems = pageProblems(copy.db(), *check, 1);
        if (!problems.isEmpty())
            return problems.first();
    }
    return QString();
}

// Lists every difference from the current schema: a wrong version, missing tables or view, and
// missing columns of defined tables compared without case; cj, a view, only has to exist.
QStringList ContestDatabase::check(QSqlDatabase db)
{
    QStringList problems;
    const int version = schemaVersion(db);
    if (version != kSchemaVersion)
        problems << QStringLiteral("schema version is %1, expected %2").arg(version).arg(kSchemaVersion);
    for (const QString &table : tableNames()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
        q.addBindValue(table);
        if (!q.exec() || !q.next()) {
            problems << QStringLiteral("missing table: %1").arg(table);
            continue;
        }
        if (table == QLatin1String("cj"))
            continue;
        const QStringList have = existingColumns(db, table);
        for (const QString &col : columnsOf(table))
            if (!have.contains(col, Qt::CaseInsensitive))
                problems << QStringLiteral("missing column: %1.%2").arg(table, col);
    }
    return problems;
}

} // namespace qs
