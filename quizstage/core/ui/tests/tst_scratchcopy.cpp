// The scratch copy of a live contest (previews, the tour) is made through
// SQLite: the stage's locks on the contest stay, so another program that
// opens and closes the contest leaves the write-ahead log alone, and what
// the stage writes after the copy is in the file even when the stage is
// killed. Real processes on a real file: this test's program plays the
// stage and the other program.
#include "core/testsupport/testhome.h"

#include "core/contestdb.h"
#include "core/ui/screenpreviews.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace qs;

namespace {

const char *const kRole = "QS_SCRATCH_ROLE";
const char *const kHome = "QS_SCRATCH_HOME";
const char *const kCopies = "QS_SCRATCH_COPIES";
constexpr int kWrittenGroup = 77;

// The stage: holds the contest open, makes `copies` scratch copies, says
// "ready"; on "write" adds a contestant and says "written"; then waits to
// be killed.
int playStage(const QString &home, int copies)
{
    const ProgramFolder live(home);
    QString error;
    QSqlDatabase db = ContestDatabase::open(live.databaseFile(), QStringLiteral("stage"), &error);
    if (!db.isValid()) {
        std::fprintf(stderr, "stage: %s\n", qPrintable(error));
        return 1;
    }
    ScratchHome scratch;
    for (int i = 0; i < copies; ++i)
        if (!scratch.refresh(live, &error)) {
            std::fprintf(stderr, "stage: %s\n", qPrintable(error));
            return 1;
        }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line) || line != "write")
        return 1;
    QSqlQuery q(db);
    if (!q.exec(
            QStringLiteral("INSERT INTO groupname (ID, groupno, groupname) VALUES (%1, %1, '后加的队')").arg(kWrittenGroup))) {
        std::fprintf(stderr, "stage: %s\n", qPrintable(q.lastError().text()));
        return 1;
    }
    std::printf("written\n");
    std::fflush(stdout);
    std::getline(std::cin, line); // killed while waiting here
    return 0;
}

// Another program: opens the contest, reads, closes.
int playReader(const QString &home)
{
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(ProgramFolder(home).databaseFile());
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT COUNT(*) FROM groupname")) && q.next())
            count = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    std::printf("%d\n", count);
    return count >= 0 ? 0 : 1;
}

// This test's program in a role; killed when it goes out of scope.
std::unique_ptr<QProcess> startRole(const char *role, const QString &home, int copies = 0)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kRole), QLatin1String(role));
    env.insert(QLatin1String(kHome), home);
    env.insert(QLatin1String(kCopies), QString::number(copies));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), {});
    return p;
}

bool readLine(QProcess &p, const QByteArray &expected)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(20000))
            return false;
    return p.readLine().trimmed() == expected;
}

} // namespace

class TestScratchCopy : public QObject
{
    Q_OBJECT

private slots:
    void otherProgramLeavesTheLogAlone_data()
    {
        QTest::addColumn<int>("copies");
        QTest::newRow("one copy") << 1;
        QTest::newRow("a copy made again over the last") << 2;
    }
    void otherProgramLeavesTheLogAlone()
    {
        QFETCH(int, copies);
        test::TestHome home(test::TestHome::Rows::Shipped);
        QVERIFY(home.ok);
        const QString file = home.folder.databaseFile();

        const std::unique_ptr<QProcess> stage = startRole("stage", home.path(), copies);
        QVERIFY(readLine(*stage, "ready"));
        QVERIFY(QFileInfo::exists(file + QStringLiteral("-wal")));

        const std::unique_ptr<QProcess> reader = startRole("reader", home.path());
        QVERIFY(reader->waitForFinished(20000));
        QCOMPARE(reader->exitCode(), 0);
        // The stage still holds the contest: the log and its index stay.
        QVERIFY(QFileInfo::exists(file + QStringLiteral("-wal")));
        QVERIFY(QFileInfo::exists(file + QStringLiteral("-shm")));

        stage->write("write\n");
        QVERIFY(readLine(*stage, "written"));
        stage->kill();
        QVERIFY(stage->waitForFinished(20000));

        // What the stage wrote is in the contest, for everyone.
        int count = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("after"));
            db.setDatabaseName(file);
            QSqlQuery q(db);
            QVERIFY(db.open());
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM groupname WHERE groupno = %1").arg(kWrittenGroup)) && q.next());
            count = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("after"));
        QCOMPARE(count, 1);
    }

    // The copy holds what only the log holds yet, and is a contest of its own.
    void copyHoldsTheLog()
    {
        test::TestHome home(test::TestHome::Rows::Shipped);
        QVERIFY(home.ok);
        TDM &dm = home.open();
        QSqlQuery q(dm.db());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname) VALUES (5, 5, '日志里的队')")));
        QVERIFY(QFileInfo(home.folder.databaseFile() + QStringLiteral("-wal")).size() > 0);
        ScratchHome scratch;
        QString error;
        QVERIFY2(scratch.refresh(home.folder, &error), qPrintable(error));
        {
            QSqlDatabase copy = ContestDatabase::open(scratch.folder().databaseFile(), QStringLiteral("copy"), &error);
            QVERIFY2(copy.isValid(), qPrintable(error));
            QSqlQuery c(copy);
            QVERIFY(c.exec(QStringLiteral("SELECT groupname FROM groupname WHERE groupno = 5")) && c.next());
            QCOMPARE(c.value(0).toString(), QStringLiteral("日志里的队"));
            QVERIFY(c.exec(QStringLiteral("DELETE FROM groupname")));
        }
        ContestDatabase::close(QStringLiteral("copy"));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM groupname")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray role = qgetenv(kRole);
    const QString home = qEnvironmentVariable(kHome);
    if (role == "stage")
        return playStage(home, qEnvironmentVariableIntValue(kCopies));
    if (role == "reader")
        return playReader(home);
    TestScratchCopy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scratchcopy.moc"
