// The contest database: schema migration, per-person columns, the shipped
// rows and the demo contest.
#include "core/testsupport/lockholder.h"
#include "core/testsupport/testhome.h"

#include "core/democontest.h"
#include "core/layoutstore.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace qs;

// Tests the contest database against throw-away files in one temporary directory; every test opens
// its database on the connection "test", which cleanup() closes after each test.
class TestDatabase : public QObject
{
    Q_OBJECT

private:
    // All database files of the run live here and go away with the object.
    QTemporaryDir m_tmp;
    // Counts the files made so far, so each freshDatabase() call gets its own name: db1.db,
    // db2.db, and so on.
    int m_files = 0;

    // A fresh database file on connection "test", closed by cleanup().
    QSqlDatabase freshDatabase()
    {
        QString error;
        QSqlDatabase db
            = ContestDatabase::create(m_tmp.filePath(QStringLiteral("db%1.db").arg(++m_files)), QStringLiteral("test"), &error);
        // An invalid handle is still returned; the caller's checks then fail with this warning
        // already logged.
        if (!db.isValid())
            qWarning("%s", qPrintable(error));
        return db;
    }
    // Returns the first column of the first row, or an invalid QVariant when the query fails or
    // yields no row, which toInt() reads as 0, so a failed COUNT looks like zero rows.
    static QVariant scalar(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        // Values bind by position to the ? placeholders, in list order.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }
    // Collects the first column of every row as text; a failing query gives an empty list.
    static QStringList column(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
    {
        QStringList out;
        QSqlQuery q(db);
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (q.exec())
            while (q.next())
                out << q.value(0).toString();
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(m_tmp.isValid()); }
    // Runs after every test function, so each test starts without a "test" connection.
    void cleanup() { ContestDatabase::close(QStringLiteral("test")); }

    void migration_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("opens");
        QTest::newRow("version 1") << 1 << true;
        QTest::newRow("version 2") << 2 << true;
        // Version 0 is the user_version of a file that never set one, which must still open as a
        // contest file.
        QTest::newRow("unversioned file with the contest tables") << 0 << true;
        // One past the program's schema version stands for a file written by a newer program.
        QTest::newRow("newer than this program") << ContestDatabase::kSchemaVersion + 1 << false;
    }
    // An older file opens at the current version with its data kept; a
    // newer one is refused rather than changed.
    void migration()
    {
        QFETCH(int, version);
        QFETCH(bool, opens);
        // One file per row, named by its version, so the rows never share a file.
        const QString file = m_tmp.filePath(QStringLiteral("old%1.db").arg(version));
        {
            // create() gives the current schema; the statements below cut it back to what an older
            // file holds.
            QSqlDatabase db = ContestDatabase::create(file, QStringLiteral("make-old"));
            QVERIFY(db.isValid());
            QSqlQuery q(db);
            // What a version-1 file holds: the contest tables without the
            // score journal, and an older column set of groupname.
            // A version-2 file has the journal but no phone ballots.
            QVERIFY(q.exec(QStringLiteral("DROP TABLE qs_phone_ballots")));
            if (version != 2)
                QVERIFY(q.exec(QStringLiteral("DROP TABLE qs_score_journal")));
            // The migration must add this column back, which existingColumns checks after
            // reopening.
            QVERIFY(q.exec(QStringLiteral("ALTER TABLE groupname DROP COLUMN zhaopian")));
            // Rows put in before migrating must survive it: a group with a fractional score and
            // one round.
            QVERIFY(
                q.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (3, 3, '老队伍', 42.5)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '必答题', 1)")));
            // Sets the file's version last, after its tables look like that version.
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
        }
        // The inner block ends the handle's lifetime before its connection is closed.
        ContestDatabase::close(QStringLiteral("make-old"));

        QString error;
        QSqlDatabase db = ContestDatabase::open(file, QStringLiteral("test"), &error);
        QCOMPARE(db.isValid(), opens);
        if (!db.isValid()) {
            // A refused newer file must say why: the message mentions "newer".
            QVERIFY(error.contains(QStringLiteral("newer")));
            return;
        }
        QCOMPARE(ContestDatabase::schemaVersion(db), ContestDatabase::kSchemaVersion);
        QCOMPARE(ContestDatabase::check(db), QStringList());
        // The migrated file gains an empty score journal, even for a version-2 file that already
        // had one.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM qs_score_journal")).toInt(), 0);
        QCOMPARE(scalar(db, QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 3")).toDouble(), 42.5);
        QCOMPARE(scalar(db, QStringLiteral("SELECT sttx FROM sttx")).toString(), QStringLiteral("必答题"));
        QVERIFY(ContestDatabase::existingColumns(db, QStringLiteral("groupname")).contains(QStringLiteral("zhaopian")));
        // The phone ballots arrive empty and keep one row per round, item
        // and phone.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM qs_phone_ballots")).toInt(), 0);
        QSqlQuery q(db);
        const QString insert = QStringLiteral(
            "INSERT INTO qs_phone_ballots (\"round\", item, token, ballot, at) VALUES ('表决', 1, 't1', 'A', '2026-01-01')");
        // The same round, item and phone twice is refused by the second insert; another item for
        // the same phone is accepted.
        QVERIFY(q.exec(insert));
        QVERIFY(!q.exec(insert));
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO qs_phone_ballots (\"round\", item, token, ballot, at) VALUES ('表决', 2, 't1', 'B', '2026-01-01')")));
    }

    // Column defaults reach the file as the schema spells them: a round
    // inserted without `xs` reads "不消失", and no default nor any shipped or
    // demo text holds the Latin-1 look of UTF-8 bytes read one by one.
    void storedTextReadsBack()
    {
        QSqlDatabase db = freshDatabase();
        QString error;
        QVERIFY2(installShippedRows(db, &error) && installDemoContest(db, &error), qPrintable(error));
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("INSERT INTO sttx (txno, sttx) VALUES (99, '新环节')")));
        // Only txno and sttx are given, so xs and dtsj come from the column defaults.
        QCOMPARE(scalar(db, QStringLiteral("SELECT xs FROM sttx WHERE txno = 99")).toString(), QStringLiteral("不消失"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT dtsj FROM sttx WHERE txno = 99")).toString(), QStringLiteral("00:30"));

        // Text that went through a Latin-1 reading of UTF-8 shows characters
        // of U+0080..U+00FF; none of ours has any.
        static const QRegularExpression mangled(QStringLiteral("[\\x{80}-\\x{FF}]"));
        // Every table in the file is scanned, the shipped and demo tables included.
        const QStringList tables = column(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        QVERIFY(tables.contains(QStringLiteral("sttx")));
        int texts = 0;
        for (const QString &table : tables) {
            QSqlQuery defaults(db);
            defaults.prepare(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"));
            defaults.addBindValue(table);
            QVERIFY(defaults.exec());
            while (defaults.next())
                QVERIFY2(!defaults.value(1).toString().contains(mangled),
                         qPrintable(table + QLatin1Char('.') + defaults.value(0).toString() + QLatin1Char('=')
                                    + defaults.value(1).toString()));
            QSqlQuery rows(db);
            // The name is quoted because some table names would otherwise be read as SQL keywords
            // or fail to parse.
            QVERIFY(rows.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)));
            while (rows.next())
                for (int i = 0; i < rows.record().count(); ++i)
                    if (rows.value(i).typeId() == QMetaType::QString) {
                        ++texts;
                        QVERIFY2(!rows.value(i).toString().contains(mangled),
                                 qPrintable(table + QLatin1Char('.') + rows.record().fieldName(i) + QLatin1Char('=')
                                            + rows.value(i).toString()));
                    }
        }
        // The count shows the scan really read the installed texts, so the test cannot pass on an
        // empty database.
        QVERIFY(texts > 500);
    }

    void openStates_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("state");
        using S = ContestDatabase::State;
        QTest::newRow("missing") << "missing" << int(S::Missing);
        // A zero-byte file and 4 KiB of 'x' both count as not a contest database, like a real
        // SQLite file without the contest tables.
        QTest::newRow("zero bytes") << "empty" << int(S::NotContest);
        QTest::newRow("not SQLite") << "garbage" << int(S::NotContest);
        QTest::newRow("SQLite without contest tables") << "foreign" << int(S::NotContest);
        // A file at the current version that lacks a table is Damaged, while a version-1 file
        // lacking the same table migrates and opens Ok.
        QTest::newRow("current version without the journal") << "no-journal" << int(S::Damaged);
        QTest::newRow("version 1 without the journal migrates") << "version-1" << int(S::Ok);
        QTest::newRow("opened read-only") << "read-only" << int(S::ReadOnly);
        QTest::newRow("write lock held elsewhere") << "locked" << int(S::Locked);
    }
    // What keeps a file from a show that saves its scores, told apart; a
    // file that is not a contest database is not changed by the look.
    void openStates()
    {
        QFETCH(QString, kind);
        QFETCH(int, state);
        const QString file = m_tmp.filePath(QStringLiteral("state-%1.db").arg(kind));
        // QVERIFY inside a lambda returns from the lambda only; the failure is still recorded for
        // the test.
        auto writeFile = [&](const QByteArray &bytes) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // Builds a current contest file and then runs the given statements on it, closing its
        // connection before the check opens the file.
        auto make = [&](const QStringList &statements) {
            {
                QSqlDatabase db = ContestDatabase::create(file, QStringLiteral("make"));
                QVERIFY(db.isValid());
                for (const QString &sql : statements) {
                    QSqlQuery q(db);
                    QVERIFY2(q.exec(sql), qPrintable(sql));
                }
            }
            ContestDatabase::close(QStringLiteral("make"));
        };
        ContestDatabase::OpenOptions options;
        if (kind == QLatin1String("empty"))
            writeFile(QByteArray());
        else if (kind == QLatin1String("garbage"))
            writeFile(QByteArray(4096, 'x'));
        else if (kind == QLatin1String("foreign")) {
            // A plain SQLite connection, not ContestDatabase, so the file gets only the one
            // unrelated table.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (t TEXT)")));
            db.close();
            // The handle is dropped before removeDatabase, which otherwise finds the connection
            // still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else if (kind == QLatin1String("no-journal"))
            make({QStringLiteral("DROP TABLE qs_score_journal")});
        else if (kind == QLatin1String("version-1"))
            make({QStringLiteral("DROP TABLE qs_score_journal"), QStringLiteral("PRAGMA user_version = 1")});
        else if (kind == QLatin1String("read-only")) {
            make({});
            options.connectOptions = QStringLiteral("QSQLITE_OPEN_READONLY");
        } else if (kind == QLatin1String("locked"))
            make({});
        // The file's bytes before the check; a missing file leaves this empty.
        QByteArray before;
        if (QFile f(file); f.open(QIODevice::ReadOnly))
            before = f.readAll();

        std::optional<test::LockHolder> holder;
        if (kind == QLatin1String("locked")) {
            // Another connection holds the exclusive lock while ContestDatabase::open runs, and
            // the report must say Locked.
            holder.emplace(file, test::LockHolder::Lock::Exclusive);
            QVERIFY2(holder->locked(), qPrintable(holder->error()));
        }
        ContestDatabase::OpenReport report;
        QSqlDatabase db = ContestDatabase::open(file, QStringLiteral("test"), options, &report);
        QCOMPARE(int(report.state), state);
        // Only State::Ok yields a usable connection; every other state returns an invalid one.
        QCOMPARE(db.isValid(), state == int(ContestDatabase::State::Ok));
        if (db.isValid()) {
            QCOMPARE(ContestDatabase::check(db), QStringList());
        } else {
            // The operator's message for a refused file must name the file in the platform's own
            // path form.
            const QString text = ContestDatabase::describe(file, report);
            QVERIFY2(text.contains(QDir::toNativeSeparators(file)), qPrintable(text));
        }
        // The lock is released before the file is read back below.
        holder.reset();
        // A file that is not a contest database must come out byte for byte as it went in, without
        // a WAL side file.
        if (state == int(ContestDatabase::State::NotContest)) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), before);
            QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
        }
        if (kind == QLatin1String("no-journal"))
            QVERIFY(ContestDatabase::tableNames().contains(QStringLiteral("qs_score_journal")));
    }

    // One score column per judge in XS_BSXM, one vote column per audience
    // member in TP_BSXM; running it again changes nothing.
    void personColumns()
    {
        QSqlDatabase db = freshDatabase();
        QVERIFY(db.isValid());
        QSqlQuery q(db);
        // Five judges and three audience members, so the score sheet should gain columns "1".."5"
        // and the vote sheet "1".."3".
        for (int bh = 1; bh <= 5; ++bh)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO PingWei (BH, name) VALUES (%1, '评委%1')").arg(bh)));
        for (int bh = 1; bh <= 3; ++bh)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO gz (bh, name) VALUES (%1, '观众%1')").arg(bh)));
        QString error;
        QVERIFY2(ContestDatabase::ensurePersonColumns(db, &error), qPrintable(error));
        // The second call must succeed without adding columns a second time.
        QVERIFY2(ContestDatabase::ensurePersonColumns(db, &error), qPrintable(error));
        const QStringList judges = ContestDatabase::existingColumns(db, QStringLiteral("XS_BSXM"));
        for (int bh = 1; bh <= 5; ++bh)
            QCOMPARE(judges.count(QString::number(bh)), 1);
        // No column beyond the highest judge number.
        QVERIFY(!judges.contains(QStringLiteral("6")));
        QVERIFY(ContestDatabase::existingColumns(db, QStringLiteral("TP_BSXM")).contains(QStringLiteral("3")));
        // Numeric column names need double quotes in SQL; the 8.75 read back shows the column
        // keeps fractions.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, \"1\", \"5\") VALUES (1, '才艺展示', 9.5, 8.75)")));
        QCOMPARE(scalar(db, QStringLiteral("SELECT \"5\" FROM XS_BSXM WHERE bh1 = 1")).toDouble(), 8.75);
    }

    // Installing twice adds nothing and keeps what the organiser changed.
    void shippedRowsAreIdempotent()
    {
        QSqlDatabase db = freshDatabase();
        QString error;
        QVERIFY2(installShippedRows(db, &error), qPrintable(error));
        QCOMPARE(shippedRowProblems(db), QStringList());
        // Row counts of these shipped tables are taken before the reinstall to show it adds
        // nothing.
        const QStringList tables {QStringLiteral("admin"), QStringLiteral("JMGL"),  QStringLiteral("SX"),
                                  QStringLiteral("BJ"),    QStringLiteral("FName"), QStringLiteral("CaiDan")};
        QList<int> counts;
        for (const QString &t : tables)
            counts << scalar(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toInt();
        QSqlQuery q(db);
        // Organiser edits to shipped rows, which the reinstall must leave alone.
        QVERIFY(q.exec(QStringLiteral("UPDATE SX SET \"LEFT\" = 333 WHERE GNMK = '7' AND SXName = '照片'")));
        QVERIFY(q.exec(QStringLiteral("UPDATE admin SET XG = 0 WHERE id = 1")));
        QVERIFY(installShippedRows(db, &error));
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(tables[i])).toInt(), counts[i]);
        QCOMPARE(scalar(db, QStringLiteral("SELECT \"LEFT\" FROM SX WHERE GNMK = '7' AND SXName = '照片'")).toInt(), 333);
        QCOMPARE(scalar(db, QStringLiteral("SELECT XG FROM admin WHERE id = 1")).toInt(), 0);

        // Removing one shipped layout row must surface as a problem named by its module key and
        // element name.
        QVERIFY(q.exec(QStringLiteral("DELETE FROM SX WHERE GNMK = '23' AND SXName = '菜单'")));
        QCOMPARE(shippedRowProblems(db), QStringList {QStringLiteral("missing layout element: 23/菜单")});
    }

    // What the layout pages store is what the screens read back, with the
    // key normalised as the screens look it up ("07" -> "7").
    void layoutElementRoundTrip()
    {
        QSqlDatabase db = freshDatabase();
        TShuXing sx;
        sx.Picture = QStringLiteral("Res\\images\\边框.png");
        sx.Left = 12;
        sx.Top = 640;
        sx.Width = 300;
        sx.Height = 48;
        sx.Rows = 2;
        sx.Cols = 6;
        sx.RowGap = 4;
        sx.ColGap = 8;
        sx.DS = 1;
        sx.DJ = 3;
        // Colours are stored as plain integers and compared as such.
        sx.FontColor = 0x0000FFFF;
        sx.FontName = QStringLiteral("黑体");
        sx.FontSize = 28;
        sx.Bold = true;
        sx.Transparent = false;
        sx.BackColor = 0x00102030;
        sx.Visible = false;
        sx.Kind = 2;
        QString error;
        // Written under the key "07" but read under "7": both name the same element.
        QVERIFY2(WriteSX(db, QStringLiteral("07"), QStringLiteral("编号"), sx, &error), qPrintable(error));
        TShuXing back;
        QVERIFY(ReadSX(db, QStringLiteral("7"), QStringLiteral("编号"), back));
        QCOMPARE(back.Picture, sx.Picture);
        // Integer fields are compared as lists so one comparison covers them all.
        QCOMPARE(QList<int>({back.Left, back.Top, back.Width, back.Height, back.Rows, back.Cols, back.RowGap, back.ColGap,
                             back.DS, back.DJ, back.FontColor, back.FontSize, back.BackColor, back.Kind}),
                 QList<int>({sx.Left, sx.Top, sx.Width, sx.Height, sx.Rows, sx.Cols, sx.RowGap, sx.ColGap, sx.DS, sx.DJ,
                             sx.FontColor, sx.FontSize, sx.BackColor, sx.Kind}));
        QCOMPARE(back.FontName, sx.FontName);
        // Booleans are spelt out because the element mixes true and false, so a lost or swapped
        // flag shows.
        QCOMPARE(QList<bool>({back.Bold, back.Transparent, back.Visible}), QList<bool>({true, false, false}));

        // Writing again replaces the element instead of adding a second row.
        sx.Left = 40;
        // A second write for the same key and name must leave a single row with the new Left.
        QVERIFY(WriteSX(db, QStringLiteral("7"), QStringLiteral("编号"), sx));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM SX WHERE GNMK = '7' AND SXName = ?"), {QStringLiteral("编号")})
                     .toInt(),
                 1);
        QVERIFY(ReadSX(db, QStringLiteral("7"), QStringLiteral("编号"), back));
        QCOMPARE(back.Left, 40);
    }

    void shippedContent()
    {
        QSqlDatabase db = freshDatabase();
        QVERIFY(installShippedRows(db));
        // admin row 1 as an installation ships it.
        QSqlQuery admin(db);
        // The shipped admin row 1 holds these six values in this column order.
        QVERIFY(admin.exec(QStringLiteral("SELECT XG, PXG, QLT, LOW, HIGH, JF_FS FROM admin WHERE id = 1")) && admin.next());
        for (int i = 0; i < 6; ++i)
            QCOMPARE(admin.value(i).toInt(), (QList<int> {2, 3, 1, 0, 100, 0}).at(i));

        // The 23 layout flags, the last eight of them main-menu entries.
        const QStringList flags = layoutFlagNames();
        // The flags list ends with eight main-menu entries after fifteen others, matching the
        // fifteen non-menu JMGL rows counted next.
        QCOMPARE(flags.size(), 23);
        QCOMPARE(flags.mid(15), (QStringList {"环节", "评分", "表决", "计时", "分数", "排名", "抽签", "环节分"}));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM JMGL WHERE lx <> '菜单'")).toInt(), 15);
        // The main menu as the title screen reads it, in row order.
        QCOMPARE(column(db, QStringLiteral("SELECT mc FROM JMGL WHERE (lx = '菜单') AND (ynuse = 1)")),
                 (QStringList {"环节", "抢答器", "选手", "评委", "抽签", "计时", "分数", "排名", "评分", "表决", "颁奖"}));

        // Every element name the screens read has its row.
        const QList<QPair<QString, QStringList>> elements = {
            {"5", {"标题", "照片", "介绍", "编号"}},
            {"7", {"标题", "照片", "介绍", "编号"}},
            {"10",
             {"标题", "姓名", "照片", "分数", "平均得分", "平均得分面板", "平均分总分", "最后得分面板", "分值颜色", "评分面板",
              "评分内容详细", "选手编号排列", "菜单", "菜单面板", "计时", "比赛项目", "比赛分数"}},
            {"13", {"编号", "姓名", "照片", "选手简介", "比赛项目", "比赛分数", "比赛题目"}},
            {"23",
             {"标题",           "选手编号",       "选手姓名",         "选手照片",     "选手简介", "选手编号排列", "比赛题目",
              "投票选项",       "投票数目",       "详细信息",         "观众编号面板", "图表设置", "开始/停止",    "柱状图投票",
              "柱状图投票信息", "柱状图投票数目", "柱状图投票百分比", "菜单",         "菜单面板", "计时"}},
            {"26", {"共答内容布局", "共答结果面板", "共答编号面板", "共答选手编号", "选手简介"}},
            {"1010", {"抢答器", "抢答器面板"}},
            {"1011", {"抢答器", "抢答器面板"}},
            {"1012", {"分数面板", "分数选手编号排列"}},
            {"11", {"标题", "计时"}},
            {"12", {"平均得分面板", "平均得分", "菜单", "标题", "姓名", "照片", "分数"}},
            {"24", {"比赛题目", "姓名", "编号", "照片", "选手简介"}},
            {"25", {"选手简介"}},
            {"2", {"菜单"}},
            {"50", {"PPT菜单返回"}},
        };
        // Every element a screen reads must exist, fit inside the 1024 × 768 stage and have a
        // positive font size.
        for (const auto &[key, names] : elements)
            for (const QString &name : names) {
                TShuXing sx;
                QVERIFY2(ReadSX(db, key, name, sx), qPrintable(key + QLatin1Char('/') + name));
                // On the 1024 × 768 stage.
                QVERIFY2(sx.Left >= 0 && sx.Top >= 0 && sx.Left + sx.Width <= 1024 && sx.Top + sx.Height <= 768,
                         qPrintable(key + QLatin1Char('/') + name));
                QVERIFY(sx.FontSize > 0);
            }

        // Function modules: the screen code of "选手" is "07", its elements sit under "7".
        for (const QString &module : {QStringLiteral("选手"), QStringLiteral("评委"), QStringLiteral("演唱比赛"),
                                      QStringLiteral("观众投票"), QStringLiteral("成绩")}) {
            TGNMK m;
            // The same text that timingDirectionOf reads as Up; the module must still name a
            // screen.
            ReadGNMK(db, module, QStringLiteral("正计时"), m);
            QVERIFY2(screenCodeOf(m.FName) > 0, qPrintable(module));
            QVERIFY(m.BackPicture.startsWith(QStringLiteral("Res\\images\\")));
        }
        // With an empty timing text the contestants' module still names its screen, whose first
        // two characters are "07", normalised to "7" as the key of its elements.
        TGNMK contestants;
        ReadGNMK(db, QStringLiteral("选手"), QString(), contestants);
        QCOMPARE(contestants.FName.left(2), QStringLiteral("07"));
        QCOMPARE(screenKey(contestants.FName.left(2)), QStringLiteral("7"));
        TShuXing numbers;
        QVERIFY(ReadSX(db, contestants.FName.left(2), QStringLiteral("编号"), numbers));
        // The numbers element is of kind 2 with a grid of at least one row and one column.
        QCOMPARE(numbers.Kind, 2);
        QVERIFY(numbers.Rows > 0 && numbers.Cols > 0);
        QCOMPARE(shippedFunctionModules().size(), 11);
        // Each of the eleven shipped modules has an FName row whose screen code is positive.
        for (const QString &module : shippedFunctionModules())
            QCOMPARE(screenCodeOf(scalar(db, QStringLiteral("SELECT FName FROM FName WHERE GNMK = ?"), {module}).toString()) > 0,
                     true);

        // Screen menus: "平均分" and "总分" exclude each other.
        const QStringList scoring = ReadCaiDan(db, QStringLiteral("10"));
        // Exactly one of the two entries is on the menu: the != is true only when one is present
        // and the other absent.
        QVERIFY(scoring.contains(QStringLiteral("平均分")) != scoring.contains(QStringLiteral("总分")));
        QCOMPARE(ReadCaiDan(db, QStringLiteral("23")).first(), QStringLiteral("开始"));
        QCOMPARE(ReadCaiDan(db, QStringLiteral("231")), QStringList {QStringLiteral("环节")});
        QVERIFY(shippedPictures().contains(QStringLiteral("Res\\images\\选手介绍.jpg")));
    }

    void demoContest()
    {
        QSqlDatabase db = freshDatabase();
        QString error;
        QVERIFY(installShippedRows(db, &error));
        QVERIFY2(installDemoContest(db, &error), qPrintable(error));
        QCOMPARE(ContestDatabase::check(db), QStringList());
        QCOMPARE(shippedRowProblems(db), QStringList());

        // Rounds of all nine categories; every quiz round has its questions.
        QCOMPARE(column(db, QStringLiteral("SELECT DISTINCT lb FROM sttx ORDER BY lb")),
                 (QStringList {"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
        QSqlQuery rounds(db);
        // Categories 0..5 are the quiz rounds checked for questions; 6..8 are not.
        QVERIFY(rounds.exec(QStringLiteral("SELECT sttx, lb FROM sttx WHERE lb <= 5")));
        while (rounds.next()) {
            const int n
                = scalar(db, QStringLiteral("SELECT COUNT(*) FROM question WHERE tx = ? AND stno <> 9999"), {rounds.value(0)})
                      .toInt();
            // Category 3 rounds need at least 8 questions, other quiz rounds at least 12; stno
            // 9999 rows are not counted.
            QVERIFY2(n >= (rounds.value(1).toInt() == 3 ? 8 : 12), qPrintable(rounds.value(0).toString()));
        }
        QCOMPARE(scalar(db, QStringLiteral("SELECT xs FROM sttx WHERE lb = 0")).toString(), QStringLiteral("消失"));
        // Exactly one question row in the whole contest carries the number 9999.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM question WHERE stno = 9999")).toInt(), 1);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(DISTINCT xz) FROM question WHERE tx = '选组答题'")).toInt(), 3);

        // Answers name options the question offers; numbers are unique per round.
        QSqlQuery q(db);
        // "select" is quoted because it is an SQL keyword.
        QVERIFY(q.exec(QStringLiteral("SELECT tx, stno, question, answer, \"select\" FROM question WHERE stno <> 9999")));
        // An option is a line that starts with a letter A..F, a dot and a blank; MultilineOption
        // makes ^ match at every line start.
        static const QRegularExpression optionLine(QStringLiteral("^([A-F])\\. "), QRegularExpression::MultilineOption);
        while (q.next()) {
            const QString where = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
            QString letters;
            for (auto it = optionLine.globalMatch(q.value(2).toString()); it.hasNext();)
                letters += it.next().captured(1);
            // The select column holds the number of options as text: lines A. to D. give letters
            // "ABCD" and select "4"; no option lines expect an empty select.
            QCOMPARE(q.value(4).toString(), letters.isEmpty() ? QString() : QString::number(letters.size()));
            QVERIFY2(!q.value(3).toString().isEmpty(), qPrintable(where));
            // Every character of the answer must be one of the offered letters, so "AC" passes
            // only if A and C are options.
            if (!letters.isEmpty())
                for (QChar c : q.value(3).toString())
                    QVERIFY2(letters.contains(c), qPrintable(where));
        }
        // Counts (tx, stno) pairs that occur more than once; a question number repeated within a
        // round fails here.
        QCOMPARE(
            scalar(db,
                   QStringLiteral("SELECT COUNT(*) FROM (SELECT tx, stno FROM question GROUP BY tx, stno HAVING COUNT(*) > 1)"))
                .toInt(),
            0);

        // People.
        // Hardware IDs clear of the timer display's unit (QDQ_JSPH 4) and the
        // host's (QDQ_ZKIDH 10): no team's display shows the clock.
        QCOMPARE(column(db, QStringLiteral("SELECT ID FROM groupname ORDER BY groupno")),
                 (QStringList {"11", "12", "13", "14", "15", "16", "17", "18"}));
        QCOMPARE(column(db, QStringLiteral("SELECT groupno FROM groupname ORDER BY ID")),
                 (QStringList {"1", "2", "3", "4", "5", "6", "7", "8"}));

        // One question of each media kind, numbered on in its round.
        QCOMPARE(
            column(db,
                   QStringLiteral("SELECT tss || ' ' || stno || ' ' || wenjian FROM question "
                                  "WHERE tss <> '0' ORDER BY stno")),
            (QStringList {"1 13 Res\\media\\安全标志.jpg", "3 14 Res\\media\\火警电话.wav", "2 15 Res\\media\\灭火器使用.avi"}));
        // Exactly one group name contains an apostrophe, so quoting of names is exercised.
        QCOMPARE(
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM groupname WHERE groupname LIKE ?"), {QStringLiteral("%'%")}).toInt(),
            1);
        // Five distinct judge ComIDs and twenty audience ones; the person columns checked below
        // follow from these counts.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(DISTINCT comID) FROM PingWei")).toInt(), 5);
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(DISTINCT ComID) FROM gz")).toInt(), 20);

        // Scoring and voting items belong to the rounds of categories 6 and 7.
        QCOMPARE(
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM PF_XM JOIN sttx ON PF_XM.TX = sttx.sttx WHERE sttx.lb = 6")).toInt(),
            8);
        QVERIFY(
            scalar(db, QStringLiteral("SELECT COUNT(*) FROM TP_XM JOIN sttx ON TP_XM.TX = sttx.sttx WHERE sttx.lb = 7")).toInt()
            >= 3);
        // Every vote item's TP_SZ text starts with option "A.".
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM TP_XM WHERE TP_SZ NOT LIKE 'A.%'")).toInt(), 0);
        for (const QString &table : {QStringLiteral("jp"), QStringLiteral("TP_SZ"), QStringLiteral("student")})
            QVERIFY2(scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt() > 0, qPrintable(table));
        QCOMPARE(scalar(db, QStringLiteral("SELECT lx FROM gz_read WHERE show_title = '比赛规则'")).toString(),
                 QStringLiteral("图文"));
        // Read as bytes; the rules text is HTML beginning with an h1 element.
        QVERIFY(
            scalar(db, QStringLiteral("SELECT gz FROM gz_read WHERE show_title = '比赛规则'")).toByteArray().startsWith("<h1"));
        QCOMPARE(scalar(db, QStringLiteral("SELECT ynuse FROM JMGL WHERE mc = '比赛规则' AND lx = '菜单' AND FZ_CD = '辅助菜单'"))
                     .toInt(),
                 1);

        // The score sheet: one final-score row per group, one past the rounds.
        const int rounds11 = scalar(db, QStringLiteral("SELECT COUNT(*) FROM sttx")).toInt();
        QCOMPARE(column(db, QStringLiteral("SELECT DISTINCT bh2 FROM XS_BSXM WHERE bsxm = '最后得分'")),
                 QStringList {QString::number(rounds11 + 1)});
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bsxm = '最后得分'")).toInt(), 8);
        // The whole table equals the eight final-score rows, so the demo adds no other score rows.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM XS_BSXM")).toInt(), 8);
        // A column "5" and a column "20" match the highest judge and audience numbers above.
        QVERIFY(ContestDatabase::existingColumns(db, QStringLiteral("XS_BSXM")).contains(QStringLiteral("5")));
        QVERIFY(ContestDatabase::existingColumns(db, QStringLiteral("TP_BSXM")).contains(QStringLiteral("20")));

        // A second demo would mix two contests.
        QVERIFY(!installDemoContest(db, &error));
        QVERIFY(error.contains(QStringLiteral("already")));
        QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM groupname")).toInt(), 8);
    }
};

// Runs with a core application object, enough for the SQL driver without any widgets.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_core_database.moc"
