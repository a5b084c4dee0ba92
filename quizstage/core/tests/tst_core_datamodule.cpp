// The data module at start-up: database connection, admin row, buzzer and
// menu-button settings.
#include "core/testsupport/damagedpage.h"
#include "core/testsupport/lockholder.h"
#include "core/testsupport/testhome.h"

#include "core/ansi.h"
#include "core/datamodule.h"
#include "core/dialogs.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace qs;

namespace {
// The expected first line of every warning about an unusable database; unusableDatabase compares
// the message's first line with it exactly.
const QString kDatabaseError = QStringLiteral("数据库连接错误，请确定数据库是否存在！");
// The one message expected when a numeric buzzer key in the settings file is not a number, while
// the database itself still opens.
const QString kFunctionSettingsError = QStringLiteral("读取基本设置-功能设置失败！");
} // namespace

// Each slot builds its own program folder under one temporary directory, so no two cases share a
// database or a settings file; QTemporaryDir removes the whole tree when the test object is
// destroyed.
class TestDataModule : public QObject
{
    Q_OBJECT

private:
    // Root of every program folder made by newFolder; initTestCase checks that it was created.
    QTemporaryDir m_tmp;
    // Counter that gives unnamed folders distinct names; it only grows, so no name repeats within
    // a run.
    int m_folders = 0;

    // A fresh program folder (with the shipped rows) under the temporary directory.
    QString newFolder(const QString &name = QString())
    {
        // An empty name takes the next numbered name, e.g. the third unnamed call gives folder3; a
        // given name may hold subdirectories, and mkpath creates all of them.
        const QString root = m_tmp.filePath(name.isEmpty() ? QStringLiteral("folder%1").arg(++m_folders) : name);
        QDir().mkpath(root);
        return root;
    }

private slots:
    // Fails the run at once if the temporary directory could not be made, since every case writes
    // beneath it.
    void initTestCase() { QVERIFY(m_tmp.isValid()); }

    // XG and PXG set the decimal counts of the two formats and QLT is expected back as DropCount,
    // e.g. XG 2 gives "0.00" and PXG 1 gives "0.0".
    void adminFormats_data()
    {
        QTest::addColumn<int>("xg");
        QTest::addColumn<int>("pxg");
        QTest::addColumn<int>("qlt");
        QTest::addColumn<QString>("scoreFormat");
        QTest::addColumn<QString>("judgeFormat");
        QTest::newRow("XG 0, PXG 3") << 0 << 3 << 1 << "0."
                                     << "0.000";
        QTest::newRow("XG 2, PXG 1") << 2 << 1 << 2 << "0.00"
                                     << "0.0";
        // Negative counts act like zero: both formats end in a bare point with no digits after it.
        QTest::newRow("negative decimals") << -1 << -5 << 0 << "0."
                                           << "0.";
    }
    void adminFormats()
    {
        QFETCH(int, xg);
        QFETCH(int, pxg);
        QFETCH(int, qlt);
        QFETCH(QString, scoreFormat);
        QFETCH(QString, judgeFormat);
        const QString root = newFolder();
        QVERIFY(test::makeContestFolder(root));
        // Only row 1 is changed; LOW, HIGH, JF_FS and com are the same in every row, so ScoreLow,
        // ScoreHigh, ScoringMode and AdminCom are checked against fixed values.
        QVERIFY(test::execOn(root,
                             {QStringLiteral("UPDATE admin SET XG = %1, PXG = %2, QLT = %3, LOW = 5, HIGH = 95, JF_FS = 1, "
                                             "com = 'COM3' WHERE id = 1")
                                  .arg(xg)
                                  .arg(pxg)
                                  .arg(qlt)}));
        RecordingDialogs dialogs;
        TDM dm(ProgramFolder(root), dialogs, QStringLiteral("formats"));
        // DataModuleCreate reads the admin row into the fields compared below and must return true
        // for a healthy folder.
        QVERIFY(dm.DataModuleCreate());
        QCOMPARE(dm.ScoreFormat, scoreFormat);
        QCOMPARE(dm.JudgeScoreFormat, judgeFormat);
        QCOMPARE(dm.DropCount, qlt);
        QCOMPARE(dm.ScoringMode, 1);
        QCOMPARE(dm.ScoreLow, 5.0f);
        QCOMPARE(dm.ScoreHigh, 95.0f);
        QCOMPARE(dm.AdminCom, QStringLiteral("COM3"));
        QVERIFY(dialogs.messages.empty());
    }

    // Without row 1 the formats fall back, also after a row was read before.
    void noAdminRow()
    {
        const QString root = newFolder();
        QVERIFY(test::makeContestFolder(root));
        // The whole table is emptied, not just its columns, so the path where row 1 is absent
        // runs.
        QVERIFY(test::execOn(root, {QStringLiteral("DELETE FROM admin")}));
        RecordingDialogs dialogs;
        TDM dm(ProgramFolder(root), dialogs, QStringLiteral("no-admin"));
        QVERIFY(dm.DataModuleCreate());
        // Without the row the fallbacks are two decimals for scores, three for judges and
        // DropCount 0.
        QCOMPARE(dm.ScoreFormat, QStringLiteral("0.00"));
        QCOMPARE(dm.JudgeScoreFormat, QStringLiteral("0.000"));
        QCOMPARE(dm.DropCount, 0);

        QSqlQuery q(dm.db());
        // A row inserted after start-up is seen only through ReloadAdminSettings: XG 4 gives
        // "0.0000" and QLT 2 gives DropCount 2.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO admin (id, XG, PXG, QLT) VALUES (1, 4, 1, 2)")));
        QVERIFY(dm.ReloadAdminSettings());
        QCOMPARE(dm.ScoreFormat, QStringLiteral("0.0000"));
        QCOMPARE(dm.DropCount, 2);
        // Removing the row again must restore the fallbacks rather than keep the values just read;
        // DecimalsScore and DecimalsJudge follow the format strings.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM admin WHERE id = 1")));
        QVERIFY(dm.ReloadAdminSettings());
        QCOMPARE(dm.ScoreFormat, QStringLiteral("0.00"));
        QCOMPARE(dm.JudgeScoreFormat, QStringLiteral("0.000"));
        QCOMPARE(dm.DropCount, 0);
        QCOMPARE(dm.DecimalsScore, 2);
        QCOMPARE(dm.DecimalsJudge, 3);
        QVERIFY(dialogs.messages.empty());
    }

    // The program folder's path holds Chinese characters and a space.
    void chineseProgramFolder()
    {
        const QString root = newFolder(QStringLiteral("知识竞赛 演示/程序"));
        QVERIFY(test::makeContestFolder(root));
        // The settings text passes through toAnsi before it is written, so the Chinese model name
        // must come back from reading unchanged.
        QVERIFY(test::writeSettingsFile(root, toAnsi(QStringLiteral("[QDQ]\r\nQDQ_XH=KTB-40型抢答器\r\n"))));
        RecordingDialogs dialogs;
        TDM dm(ProgramFolder(root), dialogs, QStringLiteral("chinese"));
        QVERIFY(dm.DataModuleCreate());
        QVERIFY(dm.isOpen());
        // Canonical paths are compared so that separators or relative parts in the driver's stored
        // name do not matter.
        QCOMPARE(QFileInfo(dm.db().databaseName()).canonicalFilePath(),
                 QFileInfo(root + QStringLiteral("/Res/database/qzbank.db")).canonicalFilePath());
        // ExePath is the program folder with a trailing slash, the Chinese characters and the
        // space kept as they are.
        QVERIFY(dm.ExePath.endsWith(QStringLiteral("知识竞赛 演示/程序/")));
        QCOMPARE(dm.ShengYin.QDQ_XH, QStringLiteral("KTB-40型抢答器"));
        QCOMPARE(dm.ScoreFormat, QStringLiteral("0.00"));
        QVERIFY(dialogs.messages.empty());
    }

    // kind chooses how the file is spoiled; says is text the warning must contain, with %1
    // replaced by the native file path; remedy is the advice the warning must name.
    void unusableDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says"); // what the message calls the file
        QTest::addColumn<QString>("remedy");
        // Files that are not contest databases point to new-contest, damaged contest files point
        // to check, and a newer file points to a newer program.
        QTest::newRow("no file") << "missing"
                                 << "找不到竞赛数据库"
                                 << "quizstage-admin new-contest";
        QTest::newRow("zero-byte file") << "empty"
                                        << "不是竞赛数据库：%1（空文件）"
                                        << "quizstage-admin new-contest";
        QTest::newRow("not a database") << "garbage"
                                        << "不是竞赛数据库"
                                        << "quizstage-admin new-contest";
        QTest::newRow("another program's database") << "foreign"
                                                    << "不是竞赛数据库"
                                                    << "quizstage-admin new-contest";
        QTest::newRow("admin table missing") << "no-admin-table"
                                             << "已损坏"
                                             << "quizstage-admin check";
        QTest::newRow("score journal missing") << "no-journal"
                                               << "已损坏：%1（缺少数据表：qs_score_journal）"
                                               << "quizstage-admin check";
        QTest::newRow("newer program's file") << "newer"
                                              << "更新版本"
                                              << "新版本";
    }
    // The operator is told what is wrong, where and what to do; the file is
    // left exactly as it was (an empty file is not made a contest); the
    // settings are read all the same.
    void unusableDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        QFETCH(QString, remedy);
        const QString root = newFolder();
        // The path comes from ProgramFolder, so the test spoils exactly the file that TDM will
        // open.
        const QString file = ProgramFolder(root).databaseFile();
        // The folder is bare in these cases, so the database directory is created before the bytes
        // are written whole.
        auto writeFile = [&](const QByteArray &bytes) {
            QDir().mkpath(root + QStringLiteral("/Res/database"));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        };
        if (kind == QLatin1String("garbage")) {
            // The length 29 is given because of the embedded NUL bytes; repeated 100 times this
            // makes a 2900-byte file with no SQLite header.
            writeFile(QByteArray("Standard Jet DB\0\0\0 not sqlite", 29).repeated(100));
        } else if (kind == QLatin1String("empty")) {
            writeFile(QByteArray());
        } else if (kind == QLatin1String("foreign")) {
            // execOn leaves a valid SQLite file that holds only an unrelated table, so the file
            // exists but has none of the contest tables.
            QDir().mkpath(root + QStringLiteral("/Res/database"));
            QVERIFY(test::execOn(root,
                                 {QStringLiteral("CREATE TABLE photos (id INTEGER PRIMARY KEY, path TEXT)"),
                                  QStringLiteral("INSERT INTO photos (path) VALUES ('a.jpg')")}));
        } else if (kind == QLatin1String("no-admin-table")) {
            QVERIFY(test::makeContestFolder(root));
            QVERIFY(test::execOn(root, {QStringLiteral("DROP TABLE admin")}));
        } else if (kind == QLatin1String("no-journal")) {
            QVERIFY(test::makeContestFolder(root));
            QVERIFY(test::execOn(root, {QStringLiteral("DROP TABLE qs_score_journal")}));
        } else if (kind == QLatin1String("newer")) {
            QVERIFY(test::makeContestFolder(root));
            // A user_version one above kSchemaVersion marks the file as written by a later schema.
            QVERIFY(test::execOn(root, {QStringLiteral("PRAGMA user_version = %1").arg(ContestDatabase::kSchemaVersion + 1)}));
        }
        // Snapshot of the bytes before TDM runs; it stays empty for the missing case, where no
        // branch wrote a file.
        QByteArray before;
        if (QFile f(file); f.open(QIODevice::ReadOnly))
            before = f.readAll();

        RecordingDialogs dialogs;
        TDM dm(ProgramFolder(root), dialogs, QStringLiteral("unusable"));
        // QDQ_XH is cleared first, so getting the default model back proves the settings are read
        // even after the database fails.
        dm.ShengYin.QDQ_XH.clear();
        QVERIFY(!dm.DataModuleCreate());
        QVERIFY(!dm.isOpen());
        // Exactly one warning: the failure is reported once and no question follows it.
        QCOMPARE(dialogs.messages.size(), size_t(1));
        QCOMPARE(dialogs.messages.front().kind, QStringLiteral("warning"));
        const QString text = dialogs.messages.front().text;
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), kDatabaseError);
        // When says holds %1 the path is put in its place, so the exact phrase around the path
        // must appear, e.g. the empty-file text followed by the path.
        QVERIFY2(text.contains(says.contains(QLatin1String("%1")) ? says.arg(QDir::toNativeSeparators(file)) : says),
                 qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(file)), qPrintable(text));
        QVERIFY2(text.contains(remedy), qPrintable(text));
        // No settings file was written, so these are the defaults.
        QCOMPARE(dm.ShengYin.QDQ_XH, QStringLiteral("KTB-50型抢答器"));
        QCOMPARE(dm.MenuButtonStyle.Top, 730);

        // Nothing was written: not the file, nor a journal beside it.
        QCOMPARE(QFileInfo::exists(file), kind != QLatin1String("missing"));
        if (QFileInfo::exists(file)) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
        }
        // A -wal file is accepted only for the three kinds built with makeContestFolder; for every
        // other kind, a -wal file would mean TDM wrote beside the database.
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")) || kind == QLatin1String("no-journal")
                || kind == QLatin1String("no-admin-table") || kind == QLatin1String("newer"));
    }

    // agree is the answer queued for the question dialog; says is the cause the question must
    // name.
    void unwritableDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<QString>("says");
        // Tests run as root, whom a file mode does not stop: the file is
        // opened through the driver's read-only option instead, which fails
        // the write probe the same way a write-protected file does.
        QTest::newRow("read-only, operator declines") << "read-only" << false << "只读";
        QTest::newRow("read-only, operator agrees") << "read-only" << true << "只读";
        QTest::newRow("write-protected file (immutable)") << "immutable" << true << "只读";
        QTest::newRow("locked by another program") << "locked" << false << "占用";
        // A damaged page: the quick check at start finds it before a score
        // is written into the file.
        QTest::newRow("damaged page, operator declines") << "damaged" << false << "已损坏";
        QTest::newRow("damaged page, operator agrees") << "damaged" << true << "已损坏";
    }
    // A contest that cannot be saved to is said so with its path and cause;
    // a read-only show opens only when the operator agrees, and writes
    // nothing.
    void unwritableDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(bool, agree);
        QFETCH(QString, says);
        const QString root = newFolder();
        QVERIFY(test::makeContestFolder(root));
        const QString file = ProgramFolder(root).databaseFile();

        // Optional, so that a lock exists only in the locked case and can be released explicitly
        // once TDM is gone.
        std::optional<test::LockHolder> holder;
        if (kind == QLatin1String("locked")) {
            holder.emplace(file, test::LockHolder::Lock::Exclusive);
            // The holder's error text is reported if the exclusive lock could not be taken.
            QVERIFY2(holder->locked(), qPrintable(holder->error()));
        }
        // The immutable attribute stops root too, where the file system has it.
        struct Attribute
        {
            QString file;
            ~Attribute()
            {
                if (!file.isEmpty())
                    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), file});
            }
        } attribute;
        // The damage comes before the snapshot, so the comparison at the end proves that TDM wrote
        // nothing after finding it.
        if (kind == QLatin1String("damaged"))
            QVERIFY(test::damagePage(file, QStringLiteral("question")));
        QByteArray before;
        if (QFile f(file); f.open(QIODevice::ReadOnly))
            before = f.readAll();
        // A failing chattr skips the case instead of failing it, and attribute.file is set only on
        // success, so the destructor undoes only what was done.
        if (kind == QLatin1String("immutable")) {
            if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
                QSKIP("chattr +i is not available here");
            attribute.file = file;
        }
        RecordingDialogs dialogs;
        // One answer for the single question dialog: Yes opens the show read-only, No makes
        // DataModuleCreate return false.
        dialogs.buttonAnswers.push_back(agree ? Dialogs::Button::Yes : Dialogs::Button::No);
        {
            TDM dm(ProgramFolder(root), dialogs, QStringLiteral("unwritable"));
            if (kind == QLatin1String("read-only"))
                dm.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QCOMPARE(dm.DataModuleCreate(), agree);
            QVERIFY(!dialogs.messages.empty());
            // Every kind asks a question naming the cause and the path and offering to open in
            // read-only mode.
            QCOMPARE(dialogs.messages.front().kind, QStringLiteral("question"));
            const QString text = dialogs.messages.front().text;
            QVERIFY2(text.contains(says) && text.contains(QDir::toNativeSeparators(file)), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("只读方式")), qPrintable(text));
            QCOMPARE(dm.isReadOnly(), agree);
            QCOMPARE(dm.isOpen(), agree);
            if (agree) {
                // After agreeing, the question stays the only message; reading the admin row
                // raises nothing more.
                QCOMPARE(dialogs.messages.size(), size_t(1));
                QCOMPARE(dm.ScoreFormat, QStringLiteral("0.00"));
                QSqlQuery q(dm.db());
                // Reads succeed and writes are refused, e.g. the UPDATE on groupname fails.
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sttx")));
                QVERIFY(!q.exec(QStringLiteral("UPDATE groupname SET FenShu = 1")));
            }
        }
        // The lock is dropped before the file is read back.
        holder.reset();
        if (kind == QLatin1String("damaged")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll() == before);
        }
    }

    void nonNumericBuzzerKey_data()
    {
        // badKey is the key whose digits are replaced by letters.
        QTest::addColumn<QString>("badKey");
        QTest::addColumn<bool>("failureRead"); // QDQ_Failure sits between QDQ_PMCS and QDQ_JSPH
        QTest::newRow("QDQ_PMCS=abc") << "QDQ_PMCS" << false;
        QTest::newRow("QDQ_JSPH=abc") << "QDQ_JSPH" << true;
    }
    // Keys read before the bad one take their values, the bad one and the
    // ones after keep what they held, and the show goes on.
    void nonNumericBuzzerKey()
    {
        QFETCH(QString, badKey);
        QFETCH(bool, failureRead);
        const QString root = newFolder();
        QVERIFY(test::makeContestFolder(root));
        QString ini = QStringLiteral(
            "[QDQ]\r\nQDQ_XH=KTB-35型抢答器\r\nQDQ_JFTSY1=D:\\声音\\扣分.wav\r\nQDQ_PMCS=3\r\nQDQ_PMJG=7\r\n"
            "QDQ_Failure=0\r\nQDQ_JSPH=6\r\nQDQ_QDWLPD=后判\r\n[JS_JM]\r\nJS_JM_JSFS=倒计时\r\n[TP]\r\nTPQ_Com=COM5,COM6\r\n");
        // Only badKey's digits are replaced, e.g. QDQ_PMCS=3 becomes QDQ_PMCS=abc; every other
        // numeric key keeps its value.
        ini.replace(QRegularExpression(badKey + QStringLiteral("=\\d+")), badKey + QStringLiteral("=abc"));
        QVERIFY(test::writeSettingsFile(root, toAnsi(ini)));

        RecordingDialogs dialogs;
        TDM dm(ProgramFolder(root), dialogs, QStringLiteral("bad-key"));
        TShengYin &s = dm.ShengYin;
        // Sentinels that match neither the file nor the defaults show which keys were overwritten
        // by reading.
        s.QDQ_PMCS = s.QDQ_PMJG = s.QDQ_JSPH = -1;
        s.QDQ_Failure = true;
        s.QDQ_QDWLPD = s.JS_JM_JSFS = s.TPQ_Com = QStringLiteral("previous");
        QVERIFY(dm.DataModuleCreate()); // the database is fine
        // Exactly one message, the settings error, and nothing about the database.
        QCOMPARE(dialogs.texts(), QStringList {kFunctionSettingsError});
        QCOMPARE(s.QDQ_XH, QStringLiteral("KTB-35型抢答器"));
        QCOMPARE(s.QDQ_JFTSY1, QStringLiteral("D:\\声音\\扣分.wav"));
        // Reading QDQ_Failure=0 gives false, and an unread key keeps the sentinel true, so the
        // expected value is the negation of failureRead.
        QCOMPARE(s.QDQ_Failure, !failureRead);
        // QDQ_JSPH stays -1 in both rows: it is either the bad key or comes after QDQ_PMCS.
        QCOMPARE(s.QDQ_JSPH, -1);
        QCOMPARE(s.QDQ_QDWLPD, QStringLiteral("previous"));
        QCOMPARE(s.JS_JM_JSFS, QStringLiteral("previous"));
        QCOMPARE(s.TPQ_Com, QStringLiteral("previous"));
        // QDQ_PMJG follows QDQ_PMCS: it keeps -1 when QDQ_PMCS is bad and reads 7 when the bad key
        // is QDQ_JSPH.
        if (failureRead)
            QCOMPARE(s.QDQ_PMJG, 7);
        else
            QCOMPARE(s.QDQ_PMJG, -1);
    }

    // No Res.ini at all: every key takes its default, silently.
    void missingSettingsFileGivesDefaults()
    {
        const QString root = newFolder();
        QVERIFY(test::makeContestFolder(root));
        RecordingDialogs dialogs;
        TDM dm(ProgramFolder(root), dialogs, QStringLiteral("defaults"));
        TShengYin &s = dm.ShengYin;
        // The struct is reset and then given sentinels, so any default seen afterwards comes from
        // reading, not from the constructor.
        s = TShengYin {};
        s.QDQ_JSPH = s.QDQ_PMCS = s.QDQ_ZSSJG = -1;
        s.QDQ_Success = false;
        QVERIFY(dm.DataModuleCreate());
        QVERIFY(dialogs.messages.empty());
        QCOMPARE(s.QDQ_XH, QStringLiteral("KTB-50型抢答器"));
        QCOMPARE(s.QDQ_COM, QStringLiteral("COM1"));
        QCOMPARE(s.QDQ_XS, QStringLiteral("00:15"));
        QCOMPARE(s.QDQ_QDFS, QStringLiteral("2"));
        QCOMPARE(s.QDQ_QDWLPD, QStringLiteral("先判"));
        QCOMPARE(s.QDQ_ZKIDH, QStringLiteral("10"));
        QCOMPARE(s.QDQ_DTSJDSY, QStringLiteral("C:\\Program Files\\Velmora知识竞赛系统\\sound\\时间到.wav"));
        QCOMPARE(s.QDQ_JSPH, 4);
        QCOMPARE(s.QDQ_PMCS, 10);
        QCOMPARE(s.QDQ_ZSSJG, 1);
        QVERIFY(s.QDQ_Success);
        QCOMPARE(s.JS_JM_JSFS, QStringLiteral("正计时"));
        QCOMPARE(s.JS_JM_DJSTS, QStringLiteral("00:10"));
        QCOMPARE(s.TPQ_Com, QStringLiteral("Com1"));
        QCOMPARE(s.TPQ_XH, QStringLiteral("KTB-50型抢答器"));

        const TShuXing &m = dm.MenuButtonStyle;
        QCOMPARE(m.Top, 730);
        QCOMPARE(m.ButtonWidth, 40);
        QCOMPARE(m.ButtonHeight, 25);
        QCOMPARE(m.ColGap, 10);
        QCOMPARE(m.FontName, QStringLiteral("宋体"));
        QCOMPARE(m.FontSize, 15);
        QCOMPARE(m.FontColor, 0);
        QVERIFY(m.Bold);
        // The default picture path is built on ExePath.
        QCOMPARE(m.Picture, dm.ExePath + QStringLiteral("button/btf02.jpg"));
        // When the key is absent, ReadIniStr returns the default trimmed: the padded default comes
        // back without its surrounding spaces.
        QCOMPARE(dm.ReadIniStr(QStringLiteral("JB_QS"), QStringLiteral("JB_QS_HDBT"), QStringLiteral(" 2007年生产知识大赛 ")),
                 QStringLiteral("2007年生产知识大赛"));
        QVERIFY(dialogs.messages.empty());
    }
};

// A QCoreApplication is enough here, as these cases use no widgets or fonts.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_core_datamodule.moc"
