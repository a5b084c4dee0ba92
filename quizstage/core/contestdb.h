#pragma once
// The contest database: one SQLite file, Res/database/qzbank.db, holding the
// contest tables (rounds, questions, contestants, judges, audience, results)
// and the layout tables of the stage screens. The schema carries a version
// (PRAGMA user_version) and migrates forward when an older file is opened.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qs {

class ContestDatabase
{
public:
    static constexpr int kSchemaVersion = 2;

    // Opens (does not create) the file on a named connection: WAL journal,
    // synchronous FULL (a committed score is on disk), foreign keys off,
    // and migrates an older schema. Returns an invalid database and sets
    // `error` when the file is missing or unusable.
    static QSqlDatabase open(const QString &file, const QString &connectionName, QString *error = nullptr);
    // Creates a fresh file with the current schema (no rows); fails when the
    // file exists.
    static QSqlDatabase create(const QString &file, const QString &connectionName, QString *error = nullptr);
    static void close(const QString &connectionName);

    static int schemaVersion(QSqlDatabase db);
    // Runs the migrations from the stored version up to kSchemaVersion, each
    // in its own transaction. Returns false (and sets error) on failure.
    static bool migrate(QSqlDatabase db, QString *error = nullptr);

    // Per-judge columns "1", "2", … of XS_BSXM for every PingWei.BH and
    // per-audience columns of TP_BSXM for every gz.bh, added when missing.
    static bool ensurePersonColumns(QSqlDatabase db, QString *error = nullptr);
    static bool addNumberedColumn(QSqlDatabase db, const QString &table, int number, const QString &type, QString *error = nullptr);

    // Schema problems of a database: version, missing tables and columns.
    // Empty when all is well. (Missing shipped rows: shippedRowProblems().)
    static QStringList check(QSqlDatabase db);

    // The tables every contest database has, and their columns.
    static QStringList tableNames();
    static QStringList columnsOf(const QString &table);
    static QStringList existingColumns(QSqlDatabase db, const QString &table);
};

} // namespace qs
