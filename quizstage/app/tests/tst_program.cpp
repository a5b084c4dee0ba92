// The program itself: a missing database ends it with the message and a
// non-zero exit, never a crash; the tour leaves the contest it shows as it
// was.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program folder comes from QS_PROGRAM_DIR, and the name is joined onto it.
QString programFile(const char *name) { return QDir(qEnvironmentVariable("QS_PROGRAM_DIR")).filePath(QLatin1String(name)); }

QProcessEnvironment offscreen()
{
    // Starts from the test's own environment and only changes the platform, so the program runs
    // without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything the database holds, read through SQLite: the schema, its
// version and every row of every table in rowid order.
QStringList contestDump(const QString &file)
{
    QStringList out;
    {
        // A named connection, "dump", keeps this open separate from the default connection. It is
        // removed at the end.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dump"));
        db.setDatabaseName(file);
        // Read-only mode ensures the dump cannot change the file whose bytes are compared
        // afterward.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return {QStringLiteral("cannot open %1").arg(file)};
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA user_version"));
        q.next();
        out << QStringLiteral("user_version %1").arg(q.value(0).toInt());
        QStringList tables;
        // Ordering by type and then name gives the same line order on each dump, so the before and
        // after lists can be compared line by line.
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        while (q.next()) {
            out << QStringLiteral("%1 %2: %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
            // Internal tables named sqlite_* are listed with their schema, but their rows are not
            // dumped.
            if (q.value(0).toString() == QLatin1String("table") && !q.value(1).toString().startsWith(QLatin1String("sqlite_")))
                tables << q.value(1).toString();
        }
        for (const QString &table : tables) {
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (rows.next()) {
                QStringList values;
                for (int i = 0; i < rows.record().count(); ++i)
                    values << (rows.value(i).isNull() ? QStringLiteral("NULL") : rows.value(i).toString());
                out << table + QLatin1Char('\t') + values.join(QLatin1Char('\t'));
            }
        }
    }
    // The block above has ended, so the database and query objects are gone before the connection
    // is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("dump"));
    return out;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void missingDatabaseEndsTheProgram()
    {
        const QString program = programFile("quizstage");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QTemporaryDir home;
        QProcess p;
        p.setProcessEnvironment(offscreen());
        // An empty temporary folder as home means no database exists.
        p.start(program, {QStringLiteral("--home"), home.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // A normal exit with code 1 means the program reported the error and ended itself, rather
        // than crashing.
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(
            QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("数据库连接错误，请确定数据库是否存在！")));
    }

    // Every stop of the tour (scores of the all-answer round, draws,
    // questions asked) runs on a copy: the demo contest it shows keeps its
    // rows and its database and settings files their bytes.
    void tourLeavesTheContestAsItWas()
    {
        QTemporaryDir home, pictures;
        QProcess admin;
        // The admin tool builds a demo contest in the temporary home, and the tour later runs on
        // that contest.
        admin.start(programFile("quizstage-admin"), {QStringLiteral("new-contest"), home.path(), QStringLiteral("--demo")});
        QVERIFY(admin.waitForFinished(60000));
        QCOMPARE(admin.exitCode(), 0);
        const QString database = home.filePath(QStringLiteral("Res/database/qzbank.db"));
        const QString settings = home.filePath(QStringLiteral("Res/other/Res.ini"));
        // The rows and raw bytes are captured before the tour runs.
        const QStringList rows = contestDump(database);
        const QByteArray databaseBytes = fileBytes(database);
        const QByteArray settingsBytes = fileBytes(settings);
        QVERIFY(rows.size() > 100);
        QVERIFY(!settingsBytes.isEmpty());

        QProcess tour;
        tour.setProcessEnvironment(offscreen());
        // The tour's stderr passes through to the test output.
        tour.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tour.start(programFile("quizstage"), {QStringLiteral("--home"), home.path(), QStringLiteral("--tour"), pictures.path()});
        QVERIFY(tour.waitForFinished(240000));
        QCOMPARE(tour.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tour.exitCode(), 0);
        // More than 20 pictures confirms that the tour actually ran its stops.
        QVERIFY(QDir(pictures.path()).entryList({QStringLiteral("*.png")}).size() > 20);

        const QStringList after = contestDump(database);
        // Lines are compared up to the shorter length, so a failure prints the first lines that
        // differ. The count is checked afterward.
        for (qsizetype i = 0; i < qMin(rows.size(), after.size()); ++i)
            QVERIFY2(rows.at(i) == after.at(i), qPrintable(QStringLiteral("%1\n%2").arg(rows.at(i), after.at(i))));
        QCOMPARE(after.size(), rows.size());
        // Byte equality also catches changes that the dump cannot see.
        QVERIFY(fileBytes(database) == databaseBytes);
        QVERIFY(fileBytes(settings) == settingsBytes);
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
