// quizstage-admin as organisers run it: a real process on real contest folders.
#include "core/testsupport/damagedpage.h"
#include "core/testsupport/filesizelimit.h"
#include "core/testsupport/lockholder.h"

#include "core/ansi.h"
#include "core/programfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace qs;

namespace {
// Outcome of one run of the tool. exitCode stays -1 when the process did not finish within the
// wait or ended abnormally (killed by a signal), so tests that expect 0, 1 or 2 fail in those
// cases.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};
} // namespace

class TestAdminTool : public QObject
{
    Q_OBJECT

private:
    // One temporary directory holds every contest folder made during the run. QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir m_tmp;
    // Full path of the quizstage-admin executable, set once in initTestCase and started again for
    // every run.
    QString m_tool;
    // Counts the folders handed out, so each newFolder call gives a name not used before.
    int m_folders = 0;

    // `fileSizeLimit` > 0: the tool's files cannot grow past that many bytes
    // (a write past it fails, as on a full disk).
    Run run(const QStringList &args, int fileSizeLimit = 0)
    {
        // A fresh QProcess for each call, so a size limit set for one run never carries over to
        // the next.
        QProcess p;
        if (fileSizeLimit > 0)
            test::limitFileSizeOf(p, rlim_t(fileSizeLimit));
        p.start(m_tool, args);
        Run r;
        // After 60 s the Run is returned as it was built: exitCode -1 and empty output. The
        // QProcess destructor then kills the process that is still running.
        if (!p.waitForFinished(60000))
            return r;
        // Only a normal exit yields the tool's own code. A crash or a signal turns into -1, which
        // matches no expected code.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Output is decoded as UTF-8, since the tests compare it with Chinese text.
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // Returns a path under m_tmp but does not create it. The name holds Chinese characters and a
    // space, so every command is tried on such a path. The third call, for example, gives "比赛 3".
    QString newFolder() { return m_tmp.filePath(QStringLiteral("比赛 %1").arg(++m_folders)); }
    // Raw bytes of the folder's settings file, with no decoding, so encoding checks see exactly
    // what is on disk. A file that is missing or cannot be opened gives an empty array.
    static QByteArray settingsBytes(const QString &dir)
    {
        QFile f(ProgramFolder(dir).settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the settings file with exactly these bytes, making its parent folders first.
    // Callers pass already-encoded bytes, such as toAnsi text or UTF-8.
    static void writeSettings(const QString &dir, const QByteArray &bytes)
    {
        const QString path = ProgramFolder(dir).settingsFile();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Runs one SQL statement on the contest database behind the tool's back, to plant damage. It
    // uses its own connection name, "damage", so the default connection is left alone.
    static void execOn(const QString &dir, const QString &sql)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(ProgramFolder(dir).databaseFile());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(sql));
        }
        // Called only after the inner scope has destroyed db and q. Removing a connection while a
        // handle to it is still alive makes Qt warn, and the same name is reused on the next call.
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        // QS_PROGRAM_DIR must name the folder holding the built tool. If it is unset, the path
        // becomes "/quizstage-admin" and the check below fails the whole test case.
        m_tool = qEnvironmentVariable("QS_PROGRAM_DIR") + QStringLiteral("/quizstage-admin");
        QVERIFY2(QFileInfo(m_tool).isExecutable(), qPrintable(m_tool));
    }

    // Both kinds of new contest must pass check: the plain shipped rows, and the fuller demo
    // contest.
    void newContestPassesCheck_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("shipped rows only") << false;
        QTest::newRow("demo contest") << true;
    }
    void newContestPassesCheck()
    {
        QFETCH(bool, demo);
        const QString dir = newFolder();
        QStringList args {QStringLiteral("new-contest"), dir};
        if (demo)
            args << QStringLiteral("--demo");
        const Run created = run(args);
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        QVERIFY(QFileInfo::exists(ProgramFolder(dir).databaseFile()));
        // The summary "demo contest: 11 rounds" must appear with --demo and must be absent without
        // it.
        QCOMPARE(created.out.contains(QStringLiteral("demo contest: 11 rounds")), demo);

        const Run checked = run({QStringLiteral("check"), dir});
        // The whole output of check on a sound contest is the single line "ok".
        QCOMPARE(checked.out, QStringLiteral("ok\n"));
        QCOMPARE(checked.exitCode, 0);

        // The settings file is GBK and reads back as the program reads it.
        const QByteArray bytes = settingsBytes(dir);
        QVERIFY(bytes.contains(toAnsi(QStringLiteral("黑体"))));
        // Checking the UTF-8 form is absent as well rules out a file that holds the font name in
        // both encodings.
        QVERIFY(!bytes.contains(QStringLiteral("黑体").toUtf8()));
        const Run title
            = run({QStringLiteral("ini"), QStringLiteral("get"), dir, QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT")});
        // ini get decodes the GBK file and prints the value. The title differs between the shipped
        // rows and the demo contest.
        QCOMPARE(title.out, demo ? QStringLiteral("2026年安全生产知识竞赛\n") : QStringLiteral("2007年生产知识大赛\n"));
        // The venue web service is off, with a random host PIN ready.
        const Run pin
            = run({QStringLiteral("ini"), QStringLiteral("get"), dir, QStringLiteral("QS_WEB"), QStringLiteral("QS_WEB_PIN")});
        // The PIN is exactly six digits followed by a newline.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{6}\n$")).match(pin.out).hasMatch(), qPrintable(pin.out));
        const Run enabled = run(
            {QStringLiteral("ini"), QStringLiteral("get"), dir, QStringLiteral("QS_WEB"), QStringLiteral("QS_WEB_ENABLED")});
        // Anything but "1" counts as off, so an empty or missing value passes too.
        QVERIFY(enabled.out != QStringLiteral("1\n"));

        // A second new contest in the same folder is refused.
        const Run again = run({QStringLiteral("new-contest"), dir});
        // A refused operation exits 1, unlike a malformed command line, which exits 2 (see usage).
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains(QStringLiteral("exists already")));
    }

    void checkFindsProblems_data()
    {
        QTest::addColumn<QString>("damage");   // SQL run on the database, "ini:" + Res.ini text, or "rm:" + a file
        QTest::addColumn<QString>("expected"); // a line of the output
        QTest::newRow("missing table") << "DROP TABLE jp"
                                       << "missing table: jp";
        QTest::newRow("missing column") << "ALTER TABLE groupname DROP COLUMN JIESHAO"
                                        << "missing column: groupname.JIESHAO";
        QTest::newRow("missing layout flag") << "DELETE FROM JMGL WHERE mc = '环节分'"
                                             << "missing layout flag: 环节分";
        QTest::newRow("missing element") << "DELETE FROM SX WHERE GNMK = '10'"
                                         << "missing layout element: 10/菜单面板";
        QTest::newRow("no admin row") << "DELETE FROM admin"
                                      << "missing admin row 1";
        QTest::newRow("screen code") << "UPDATE FName SET FName = '选手介绍' WHERE GNMK = '选手'"
                                     << "function module 选手: FName '选手介绍' does not start with a two-digit screen code";
        QTest::newRow("judge without column") << "INSERT INTO PingWei (BH, name) VALUES (6, '新评委')"
                                              << "XS_BSXM has no column for judge 6";
        QTest::newRow("number used twice") << "UPDATE groupname SET groupno = 1 WHERE groupno = 2"
                                           << "contestant number used twice: 1";
        QTest::newRow("bad answer time") << "UPDATE sttx SET dtsj = '30秒' WHERE sttx = '抢答题'"
                                         << "round 抢答题: answer time '30秒' is not mm:ss";
        QTest::newRow("number in Res.ini") << "ini:[JB_QS]\r\nJB_QS_CD_K=四十\r\n"
                                           << "Res.ini [JB_QS] JB_QS_CD_K=四十: not a whole number or $ colour";
        // The rm: path uses forward slashes relative to the folder. The tool reports the stored
        // path in backslash form.
        QTest::newRow("media file gone") << "rm:Res/media/火警电话.wav"
                                         << "missing media file of question 14 of round 必答题: Res\\media\\火警电话.wav";
        QTest::newRow("media file misnamed") << "UPDATE question SET wenjian = 'D:\\题图\\标志.jpg' WHERE tss = '1'"
                                             << "missing media file of question 13 of round 必答题: D:\\题图\\标志.jpg";
        QTest::newRow("presentation gone") << "rm:Res/ppt/安全知识讲座.pdf"
                                           << "missing presentation of round 安全知识讲座: Res\\ppt\\安全知识讲座.pdf";
    }
    void checkFindsProblems()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        const QString dir = newFolder();
        QCOMPARE(run({QStringLiteral("new-contest"), dir, QStringLiteral("--demo")}).exitCode, 0);
        // Dispatches on the damage prefix. "ini:" text is encoded with toAnsi and replaces the
        // whole settings file. "rm:" deletes a file relative to the folder. Anything else is run
        // as SQL.
        if (damage.startsWith(QLatin1String("ini:")))
            writeSettings(dir, toAnsi(damage.mid(4)));
        else if (damage.startsWith(QLatin1String("rm:")))
            QVERIFY(QFile::remove(QDir(dir).filePath(damage.mid(3))));
        else
            execOn(dir, damage);
        const Run checked = run({QStringLiteral("check"), dir});
        QCOMPARE(checked.exitCode, 1);
        // The expected text must be one whole output line, not part of one.
        QVERIFY2(checked.out.split(QLatin1Char('\n')).contains(expected), qPrintable(checked.out));
        // Any damage must stop the "ok" verdict from appearing as well.
        QVERIFY(!checked.out.contains(QStringLiteral("ok\n")));
    }

    void checkFindsScoreProblems_data()
    {
        QTest::addColumn<QString>("damage");   // SQL run on the database
        QTest::addColumn<QString>("expected"); // part of a line of the output
        QTest::newRow("journal table missing") << "DROP TABLE qs_score_journal"
                                               << "missing table: qs_score_journal";
        // Adding 5 to one contestant's FenShu breaks its agreement with the score sheet's total.
        QTest::newRow("FenShu beside the score sheet") << "UPDATE groupname SET FenShu = FenShu + 5 WHERE groupno = 1"
                                                       << "differs from the score sheet's total";
        QTest::newRow("no final-score row") << "DELETE FROM XS_BSXM WHERE bh1 = 1 AND bsxm = '最后得分'"
                                            << "0 final-score rows";
        // Copies contestant 2's final-score row, so that contestant has two.
        QTest::newRow("two final-score rows")
            << "INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS, JJF, lb) SELECT bh1, name, bh2, bsxm, FS, JJF, lb FROM XS_BSXM "
               "WHERE bh1 = 2 AND bsxm = '最后得分'"
            << "2 final-score rows";
        // 9e999 is beyond the double range, so SQLite stores it as infinity.
        QTest::newRow("infinite score") << "UPDATE XS_BSXM SET FS = 9e999 WHERE bh1 = 2"
                                        << "FS is inf";
        QTest::newRow("FenShu not a number") << "UPDATE groupname SET FenShu = NULL WHERE groupno = 3"
                                             << "FenShu is NULL";
    }
    // The score sheet agrees with itself and with each FenShu.
    void checkFindsScoreProblems()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        const QString dir = newFolder();
        QCOMPARE(run({QStringLiteral("new-contest"), dir, QStringLiteral("--demo")}).exitCode, 0);
        execOn(dir, damage);
        const Run checked = run({QStringLiteral("check"), dir});
        QCOMPARE(checked.exitCode, 1);
        // Here the expected text is only part of a line, so a substring match is used.
        QVERIFY2(checked.out.contains(expected), qPrintable(checked.out));
    }

    // A damaged page is found by the integrity check; the commands that
    // write (through the contest database or the data module) refuse the
    // file and leave it as it is.
    void damagedPages()
    {
        const QString dir = newFolder();
        QCOMPARE(run({QStringLiteral("new-contest"), dir, QStringLiteral("--demo")}).exitCode, 0);
        const QString file = ProgramFolder(dir).databaseFile();
        // The page is damaged before the snapshot, so "before" is the damaged file. Any later
        // difference can then only come from the write commands.
        QVERIFY(test::damagePage(file));
        QByteArray before;
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            before = f.readAll();
        }
        const Run checked = run({QStringLiteral("check"), dir});
        QCOMPARE(checked.exitCode, 1);
        QVERIFY2(checked.out.contains(QStringLiteral("integrity check: ")), qPrintable(checked.out));

        // Three commands that write through different paths: adding a score, adding a contestant,
        // and entering a judge's mark.
        const QList<QStringList> writes {
            {QStringLiteral("score"), QStringLiteral("add"), dir, QStringLiteral("1"), QStringLiteral("第一轮"),
             QStringLiteral("0"), QStringLiteral("10")},
            {QStringLiteral("people"), QStringLiteral("add"), dir, QStringLiteral("contestant"), QStringLiteral("9"),
             QStringLiteral("新队")},
            {QStringLiteral("judges"), QStringLiteral("enter"), dir, QStringLiteral("1"), QStringLiteral("11"),
             QStringLiteral("9.5")},
        };
        for (const QStringList &args : writes) {
            const Run refused = run(args);
            QVERIFY2(refused.exitCode == 1, qPrintable(args.join(QLatin1Char(' ')) + QStringLiteral(": ") + refused.err));
            // The refusal may come in English or in Chinese, depending on which layer notices the
            // damage. Either wording is accepted.
            QVERIFY2(refused.err.contains(QStringLiteral("damaged")) || refused.err.contains(QStringLiteral("已损坏")),
                     qPrintable(refused.err));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // The main file being unchanged is not enough. A write that reached the write-ahead log
        // would leave a non-empty -wal file, so that file must be absent or empty.
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")) || QFileInfo(file + QStringLiteral("-wal")).size() == 0);
    }

    // A backup that cannot be written whole (the disk full: here a file
    // size limit, its signal ignored, so that writes fail as they do on a
    // full disk) refuses the reset and leaves no file behind; the good
    // copy taken before stays.
    void failedBackupLeavesNothing()
    {
        const QString dir = newFolder();
        QCOMPARE(run({QStringLiteral("new-contest"), dir, QStringLiteral("--demo")}).exitCode, 0);
        constexpr rlim_t kLimit = 48 * 1024; // above the log's index (32 KiB), below the copy
        // The database must be more than twice the limit, so a whole copy can never fit under it.
        QVERIFY(QFileInfo(ProgramFolder(dir).databaseFile()).size() > 2 * qint64(kLimit));
        const QStringList reset {QStringLiteral("score"), QStringLiteral("reset"), dir};
        // The first reset, run without a limit, must succeed and leave one good backup in the
        // "backup" folder beside the database.
        QCOMPARE(run(reset).exitCode, 0);
        const QDir backups(QFileInfo(ProgramFolder(dir).databaseFile()).dir().filePath(QStringLiteral("backup")));
        const QStringList good = backups.entryList(QDir::Files);
        QCOMPARE(good.size(), 1);

        // Three failed attempts in a row. Each must leave the backup list exactly as it was, so
        // failures neither pile up partial files nor replace the good copy.
        for (int i = 0; i < 3; ++i) {
            QProcess p;
            // Runs in the child between fork and exec. It sets both the soft and hard limits to
            // kLimit, and ignores SIGXFSZ so that a write past the limit fails with an error
            // instead of killing the tool.
            p.setChildProcessModifier([] {
                const rlimit limit {kLimit, kLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
                signal(SIGXFSZ, SIG_IGN);
            });
            p.start(m_tool, reset);
            QVERIFY(p.waitForFinished(60000));
            // A normal exit shows the signal really was ignored, and that the tool handled the
            // failed write itself.
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 1);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(err.contains(QStringLiteral("备份数据库失败！")), qPrintable(err));
            QCOMPARE(backups.entryList(QDir::Files), good);
        }
        // With room again, a reset succeeds and adds a second backup next to the first, which is
        // still kept.
        QCOMPARE(run(reset).exitCode, 0);
        QCOMPARE(backups.entryList(QDir::Files).size(), 2);
        QVERIFY(backups.entryList(QDir::Files).contains(good.first()));
    }

    void checkTellsUnusableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected"); // the start of the output's first line
        QTest::newRow("zero bytes") << "empty"
                                    << "not a contest database: ";
        QTest::newRow("not SQLite") << "garbage"
                                    << "not a contest database: ";
        QTest::newRow("write lock held by another program") << "locked"
                                                            << "contest database locked by another program: ";
        QTest::newRow("write-protected file") << "immutable"
                                              << "read-only contest database: ";
    }
    // A file that cannot take a write is said so, not called "not a contest
    // database"; an empty or foreign file is left as it was.
    void checkTellsUnusableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const QString dir = newFolder();
        const QString file = ProgramFolder(dir).databaseFile();
        // An empty file, or 8192 bytes of 'x', is written by hand where the database belongs. The
        // other two cases start from a real demo contest.
        if (kind == QLatin1String("empty") || kind == QLatin1String("garbage")) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kind == QLatin1String("empty") ? QByteArray() : QByteArray(8192, 'x'));
        } else {
            QCOMPARE(run({QStringLiteral("new-contest"), dir, QStringLiteral("--demo")}).exitCode, 0);
        }
        // The lock is held only in the "locked" case. It is released at holder.reset() after check
        // has run.
        std::optional<test::LockHolder> holder;
        if (kind == QLatin1String("locked")) {
            holder.emplace(file, test::LockHolder::Lock::Exclusive);
            QVERIFY2(holder->locked(), qPrintable(holder->error()));
        }
        // Tests run as root, whom a file mode does not stop; the immutable
        // attribute stops root too (where the file system has it).
        const bool immutable = kind == QLatin1String("immutable");
        // chattr +i needs a file system that supports the attribute and enough privilege. Without
        // either, the case is skipped, not failed.
        if (immutable && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
            QSKIP("chattr +i is not available here");
        QByteArray before;
        // For the empty file, "before" stays an empty array, which is also what the file holds.
        if (QFile f(file); f.open(QIODevice::ReadOnly))
            before = f.readAll();
        const Run checked = run({QStringLiteral("check"), dir});
        // The attribute and the lock are both dropped before any assertion. A failing QCOMPARE
        // returns at once, and an immutable file would otherwise stay behind in the temporary
        // directory.
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
        holder.reset();
        QCOMPARE(checked.exitCode, 1);
        // The first line is the reason, followed by the database path in native separators.
        QVERIFY2(checked.out.startsWith(expected + QDir::toNativeSeparators(file)), qPrintable(checked.out));
        // An empty or foreign file must not be misreported as locked or read-only.
        if (kind != QLatin1String("immutable") && kind != QLatin1String("locked"))
            QVERIFY2(!checked.out.contains(QStringLiteral("locked")) && !checked.out.contains(QStringLiteral("read-only")),
                     qPrintable(checked.out));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Check must leave every kind of file byte for byte as it was, including the empty and
        // garbage ones.
        QCOMPARE(f.readAll(), before);
    }

    // Names and values from the contest folder cannot drive the terminal.
    void checkEscapesControlCharacters()
    {
        const QString dir = newFolder();
        QCOMPARE(run({QStringLiteral("new-contest"), dir, QStringLiteral("--demo")}).exitCode, 0);
        // Plants an escape sequence and a line feed in a round's answer time.
        execOn(dir, QStringLiteral("UPDATE sttx SET dtsj = '3' || char(27) || '[2J' || char(10) || 'ok' WHERE sttx = '抢答题'"));
        // Plants an escape sequence ended by BEL in a settings value.
        writeSettings(dir, toAnsi(QStringLiteral("[JB_QS]\r\nJB_QS_CD_K=4\x1b]0;x\x07\r\n")));
        const Run checked = run({QStringLiteral("check"), dir});
        QCOMPARE(checked.exitCode, 1);
        // Each control character must come out as a \x escape with two hex digits. For example,
        // ESC prints as \x1b and the line feed as \x0a, so the planted text stays on one line.
        QVERIFY2(checked.out.split(QLatin1Char('\n'))
                     .contains(QStringLiteral("round 抢答题: answer time '3\\x1b[2J\\x0aok' is not mm:ss")),
                 qPrintable(checked.out));
        QVERIFY(checked.out.contains(QStringLiteral("JB_QS_CD_K=4\\x1b]0;x\\x07")));
        // Apart from line breaks, no control character at all may reach the output.
        for (const QChar c : checked.out)
            QVERIFY2(c == QLatin1Char('\n') || c.category() != QChar::Other_Control, qPrintable(checked.out));
    }

    void iniSetRefuses_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("value");
        // The file is encoded as GB18030 and begins with a comment line of rarer characters. Any
        // rewrite that decodes and re-encodes the file could alter those bytes.
        QStringEncoder gb18030("GB18030");
        const QByteArray gbk = gb18030.encode(QStringLiteral("; 龑䶮𠀀€\r\n[JB_QS]\r\nJB_QS_HDBT=标题\r\n"));
        QTest::newRow("emoji in a GBK file") << gbk << "竞赛😀";
        // A line break in the value would put a second key line, QDQ_COM=COM9, into the file.
        QTest::newRow("a line break") << gbk << "标题\nQDQ_COM=COM9";
        QTest::newRow("a line break in a UTF-8 file") << QStringLiteral("[JB_QS]\r\nJB_QS_HDBT=标题\r\n").toUtf8() << "a\r\nb";
    }
    // A value the file cannot hold is refused with exit 1; the file keeps
    // every byte. A value it can hold leaves the other lines' bytes alone.
    void iniSetRefuses()
    {
        QFETCH(QByteArray, original);
        QFETCH(QString, value);
        const QString dir = newFolder();
        writeSettings(dir, original);
        const Run refused = run(
            {QStringLiteral("ini"), QStringLiteral("set"), dir, QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT"), value});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("refused")), qPrintable(refused.err));
        // After a refusal the file keeps every byte.
        QCOMPARE(settingsBytes(dir), original);
        const Run set = run({QStringLiteral("ini"), QStringLiteral("set"), dir, QStringLiteral("JB_QS"),
                             QStringLiteral("JB_QS_HDBT"), QStringLiteral("新标题")});
        QCOMPARE(set.exitCode, 0);
        const QByteArray now = settingsBytes(dir);
        // After an accepted set, everything before the JB_QS_HDBT line, including the comment
        // line, must be byte-identical.
        QVERIFY(now.startsWith(original.left(original.indexOf("JB_QS_HDBT"))));
    }

    void failedSettingsWrite_data()
    {
        // The expected messages differ by command. Three of them are the system's text for a write
        // past the size limit, and one is the tool's own Chinese message.
        QTest::addColumn<QStringList>("args"); // "DIR" stands for the contest folder
        QTest::addColumn<QString>("message");  // in the error output
        QTest::newRow("ini set") << QStringList {"ini", "set", "DIR", "QDQ", "QDQ_COM", "COM7"} << "File too large";
        QTest::newRow("page set 抢答设置") << QStringList {"page", "set", "DIR", "抢答设置", "QDQ_XS=00:20"}
                                           << "基本设置-功能设置失败！";
        QTest::newRow("page set 硬件设置") << QStringList {"page", "set", "DIR", "硬件设置", "QDQ_COM=COM7"} << "File too large";
        QTest::newRow("web --enable") << QStringList {"web", "DIR", "--enable"} << "File too large";
    }
    // A settings write that fails (the file size limit: every write past it
    // fails, as on a full disk) exits 1, says why, and leaves the settings
    // file byte for byte as it was; without the limit the same command works.
    void failedSettingsWrite()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString dir = newFolder();
        // A plain new contest writes the settings file that the commands below rewrite.
        QCOMPARE(run({QStringLiteral("new-contest"), dir}).exitCode, 0);
        const QByteArray before = settingsBytes(dir);
        // The file must be larger than the 64-byte limit, so rewriting it in full cannot fit.
        QVERIFY(before.size() > 64);
        // The regular expression matches whole elements only, so only an argument that is exactly
        // "DIR" is replaced.
        args.replaceInStrings(QRegularExpression(QStringLiteral("^DIR$")), dir);

        const Run full = run(args, 64);
        QCOMPARE(full.exitCode, 1);
        QVERIFY2(full.err.contains(message), qPrintable(full.err));
        QVERIFY2(full.err.contains(QDir::toNativeSeparators(ProgramFolder(dir).settingsFile())), qPrintable(full.err));
        QCOMPARE(settingsBytes(dir), before);
        // No temporary file left beside it.
        QCOMPARE(QDir(QFileInfo(ProgramFolder(dir).settingsFile()).absolutePath())
                     .entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                 QStringList());

        // The same arguments with no limit must succeed and change the file. This shows the
        // failure came from the limit, not from the arguments.
        const Run room = run(args);
        QVERIFY2(room.exitCode == 0, qPrintable(room.err));
        QVERIFY(settingsBytes(dir) != before);
    }

    void checkWithoutDatabase()
    {
        const QString dir = newFolder();
        // The folder exists but holds nothing, so check must report the missing database instead
        // of failing on the folder.
        QDir().mkpath(dir);
        const Run checked = run({QStringLiteral("check"), dir});
        QCOMPARE(checked.exitCode, 1);
        QVERIFY(checked.out.startsWith(QStringLiteral("no contest database at ")));
    }

    // utf8 says which encoding a newly set value must be written in: the file's own encoding, or
    // GBK when there was no file.
    void iniGetAndSet_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("GBK file") << toAnsi(QStringLiteral("[QDQ]\r\nQDQ_COM= COM3 \r\n")) << false;
        QTest::newRow("UTF-8 file") << QStringLiteral("; 设置\r\n[QDQ]\r\nQDQ_COM= COM3 \r\n").toUtf8() << true;
    }
    void iniGetAndSet()
    {
        QFETCH(QByteArray, original);
        QFETCH(bool, utf8);
        const QString dir = newFolder();
        QDir().mkpath(dir);
        if (!original.isEmpty())
            writeSettings(dir, original);
        auto get = [&](const QString &section, const QString &key) {
            return run({QStringLiteral("ini"), QStringLiteral("get"), dir, section, key}).out;
        };
        // Defaults apply to missing keys; values come back trimmed.
        QCOMPARE(get(QStringLiteral("QDQ"), QStringLiteral("QDQ_XH")), QStringLiteral("KTB-50型抢答器\n"));
        // The section and key are given in lower case and still find QDQ_COM, and the stored "
        // COM3 " comes back trimmed. With no file, the default COM1 is printed.
        QCOMPARE(get(QStringLiteral("qdq"), QStringLiteral("qdq_com")),
                 original.isEmpty() ? QStringLiteral("COM1\n") : QStringLiteral("COM3\n"));

        const Run set = run({QStringLiteral("ini"), QStringLiteral("set"), dir, QStringLiteral("JB_QS"),
                             QStringLiteral("JB_QS_DWBT"), QStringLiteral("市应急管理局")});
        QCOMPARE(set.exitCode, 0);
        QCOMPARE(get(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_DWBT")), QStringLiteral("市应急管理局\n"));
        const QByteArray bytes = settingsBytes(dir);
        QCOMPARE(bytes.contains(QStringLiteral("市应急管理局").toUtf8()), utf8);
        QCOMPARE(bytes.contains(toAnsi(QStringLiteral("市应急管理局"))), !utf8);

        // A value the program could not read is refused and nothing changes.
        const Run refused = run({QStringLiteral("ini"), QStringLiteral("set"), dir, QStringLiteral("JB_QS"),
                                 QStringLiteral("JB_QS_CD_K"), QStringLiteral("abc")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.err.contains(QStringLiteral("refused")));
        // The refusal leaves the file exactly as the accepted set left it.
        QCOMPARE(settingsBytes(dir), bytes);
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList {QStringLiteral("frobnicate")};
        QTest::newRow("check without folder") << QStringList {QStringLiteral("check")};
        QTest::newRow("ini without action") << QStringList {QStringLiteral("ini"), QStringLiteral("x")};
    }
    // Each malformed command line exits 2 and prints the usage text on stderr.
    void usage()
    {
        QFETCH(QStringList, args);
        const Run r = run(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains(QStringLiteral("usage: quizstage-admin")));
    }
};

QTEST_GUILESS_MAIN(TestAdminTool)
#include "tst_admin_tool.moc"
