// The round list on a real contest database: the dialog's checks, a rename
// carrying questions, items and score rows along, delete and reset keeping
// every total right, and the copy taken before a reset.
#include "backoffice/databasebackup.h"
#include "backoffice/rounds.h"
#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;

namespace {

// Runs one statement with positional bind values and returns the first column of the first row. A
// failed query or an empty result gives an invalid QVariant, so toInt gives 0 and toString an
// empty text.
QVariant one(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0) : QVariant();
}

// table and where are pasted into the SQL text with arg; only values are bound. The default "1"
// makes the WHERE match every row.
int rows(QSqlDatabase db, const QString &table, const QString &where = QStringLiteral("1"), const QVariantList &values = {})
{
    return one(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values).toInt();
}

// Sets only number, name and category; every other field keeps its default, which addWithDefaults
// shows the store filling in.
RoundRecord roundNamed(const QString &number, const QString &name, int category = 0)
{
    RoundRecord r;
    r.number = number;
    r.name = name;
    r.category = category;
    return r;
}

} // namespace

// Each test function gets a fresh contest home with no rounds, so every test adds the rounds it
// needs.
class TestRounds : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestHome> m_home;

    QSqlDatabase db() const { return m_home->db(); }

private slots:
    void init()
    {
        m_home = std::make_unique<test::TestHome>(test::TestHome::Rows::Shipped);
        m_home->open();
    }
    void cleanup() { m_home.reset(); }

    // A valid time is two-digit minutes, a colon and two-digit seconds, each at most 59. "61:00",
    // "00:60", letters, the input mask's blanks and a one-digit minute are all refused.
    void times_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("valid");
        QTest::newRow("default") << QStringLiteral("01:00") << true;
        QTest::newRow("59:59") << QStringLiteral("59:59") << true;
        QTest::newRow("61:00") << QStringLiteral("61:00") << false;
        QTest::newRow("00:60") << QStringLiteral("00:60") << false;
        QTest::newRow("letters") << QStringLiteral("0a:10") << false;
        QTest::newRow("blank mask") << QStringLiteral("  :  ") << false;
        QTest::newRow("short") << QStringLiteral("1:00") << false;
    }
    void times()
    {
        QFETCH(QString, time);
        QFETCH(bool, valid);
        QCOMPARE(roundTimeValid(time), valid);
        RoundRecord r = roundNamed(QStringLiteral("1"), QStringLiteral("必答题"));
        r.time = time;
        QString message;
        // add agrees with roundTimeValid. A refused time writes no row and sets kTimeInvalid; an
        // accepted one leaves the message empty.
        QCOMPARE(RoundStore(db()).add(r, &message), valid);
        QCOMPARE(message, valid ? QString() : roundmessages::kTimeInvalid);
        QCOMPARE(rows(db(), QStringLiteral("sttx")), valid ? 1 : 0);
    }

    // A ratio is digits with at most one point, and it may not be only a point or empty.
    void ratios_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<bool>("valid");
        QTest::newRow("1") << QStringLiteral("1") << true;
        QTest::newRow("1.5") << QStringLiteral("1.5") << true;
        QTest::newRow("1.2.3") << QStringLiteral("1.2.3") << false;
        QTest::newRow("point only") << QStringLiteral(".") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("letter") << QStringLiteral("1a") << false;
    }
    void ratios()
    {
        QFETCH(QString, ratio);
        QFETCH(bool, valid);
        QCOMPARE(roundRatioValid(ratio), valid);
        RoundRecord r = roundNamed(QStringLiteral("1"), QStringLiteral("必答题"));
        r.ratio = ratio;
        QString message;
        QCOMPARE(RoundStore(db()).add(r, &message), valid);
        QCOMPARE(message, valid ? QString() : roundmessages::kRatioFormat);
        // The per-character filter refuses letters and allows the point, while the whole text is
        // still checked on add.
        QVERIFY(!roundRatioCharAllowed(QLatin1Char('a')));
        QVERIFY(roundRatioCharAllowed(QLatin1Char('.')));
    }

    // The dialog's defaults land in the row as the list shows them; a second
    // round of the same name is refused.
    void addWithDefaults()
    {
        const RoundStore store(db());
        QString message;
        // Blanks around number and name are trimmed before storing, so "必答题" is then taken and a
        // second round of that name is refused although its number differs.
        QVERIFY(store.add(roundNamed(QStringLiteral(" 2 "), QStringLiteral(" 必答题 ")), &message));
        QVERIFY(!store.add(roundNamed(QStringLiteral("3"), QStringLiteral("必答题")), &message));
        QCOMPARE(message, roundmessages::kNameTaken);
        const QList<RoundRecord> list = store.rounds();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].number, QStringLiteral("2"));
        QCOMPARE(list[0].name, QStringLiteral("必答题"));
        // A record with only number and name set gets these defaults in the stored row, and RD
        // stays empty.
        QCOMPARE(list[0].time, QStringLiteral("01:00"));
        QCOMPARE(list[0].points, QStringLiteral("10"));
        QCOMPARE(list[0].hide, QStringLiteral("消失"));
        QCOMPARE(list[0].ratio, QStringLiteral("1"));
        QCOMPARE(one(db(), QStringLiteral("SELECT RD FROM sttx")).toString(), QString());
    }

    // A rename takes questions, items and score rows along; a round that
    // still bears the old name keeps them.
    void renameCarriesRows()
    {
        const RoundStore store(db());
        // A nullptr message is accepted when the caller needs no text.
        QVERIFY(store.add(roundNamed(QStringLiteral("1"), QStringLiteral("评分题"), 6), nullptr));
        // One row for the round in each of the four tables, plus a score row of another round that
        // the rename must leave alone.
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO PF_XM (BH, TX, PFDX) VALUES (1, '评分题', '1')")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO question (tx, stno) VALUES ('评分题', 1)")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm) VALUES (1, '评分题')")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, FS) VALUES (1, '评分题', 5), (1, '别的', 2)")));
        RoundRecord r = *store.round(QStringLiteral("评分题"));
        r.name = QStringLiteral("综合评分");
        r.number = QStringLiteral("99"); // not editable: ignored
        QString message;
        QVERIFY2(store.modify(QStringLiteral("评分题"), r, &message), qPrintable(message));
        // The number stays 1 despite the 99 in the record.
        QCOMPARE(store.rounds().constFirst().number, QStringLiteral("1"));
        // Each of the four tables now holds its one row under the new name.
        for (const auto &[table, column] :
             {std::pair {"question", "tx"}, {"PF_XM", "TX"}, {"TP_BSXM", "bsxm"}, {"XS_BSXM", "bsxm"}})
            QCOMPARE(rows(db(), QLatin1String(table), QLatin1String(column) + QStringLiteral(" = '综合评分'")), 1);
        // The other round's score row keeps its name.
        QCOMPARE(rows(db(), QStringLiteral("XS_BSXM"), QStringLiteral("bsxm = '别的'")), 1);

        // Two rounds of one name (an older file): renaming one leaves the rows.
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (2, '综合评分', 6)")));
        // With two rounds named "综合评分", renaming one leaves the rows under the old name, because
        // the other round still bears it.
        r.name = QStringLiteral("第三轮");
        QVERIFY(store.modify(QStringLiteral("综合评分"), r, &message));
        QCOMPARE(rows(db(), QStringLiteral("PF_XM"), QStringLiteral("TX = '综合评分'")), 1);

        // A bad time refuses the whole change.
        r.name = QStringLiteral("又一名");
        // The new name comes with an invalid time, so nothing changes: the round is still found
        // under "第三轮".
        r.time = QStringLiteral("00:60");
        QVERIFY(!store.modify(QStringLiteral("第三轮"), r, &message));
        QCOMPARE(message, roundmessages::kTimeInvalid);
        QVERIFY(store.round(QStringLiteral("第三轮")));
    }

    // A round with content is kept; once empty, it goes with its score rows
    // and the totals drop its points.
    void deleteKeepsTotals()
    {
        const RoundStore store(db());
        QVERIFY(store.add(roundNamed(QStringLiteral("1"), QStringLiteral("必答题")), nullptr));
        QVERIFY(store.add(roundNamed(QStringLiteral("2"), QStringLiteral("表决题"), 7), nullptr));
        // The contestant's total of 130 is its base score of 100 plus the round scores 20 and 10
        // inserted below.
        QVERIFY(m_home->exec(
            QStringLiteral("INSERT INTO groupname (groupno, groupname, jbscore, FenShu) VALUES (1, '甲队', 100, 130)")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS) VALUES (1, '甲队', 1, '必答题', 20), "
                                            "(1, '甲队', 2, '表决题', 10), (1, '甲队', 3, '最后得分', 130)")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO question (tx, stno) VALUES ('必答题', 1)")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO TP_XM (BH, TX) VALUES (1, '表决题')")));
        QString message;
        // Each round still has content, a question or a voting item, so both removals are refused
        // with kHasContent.
        for (const QString &name : {QStringLiteral("必答题"), QStringLiteral("表决题")}) {
            QVERIFY(!store.remove(name, &message));
            QCOMPARE(message, roundmessages::kHasContent);
        }
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM TP_XM")));
        // Once its voting item is gone, the voting round can be removed.
        QVERIFY2(store.remove(QStringLiteral("表决题"), &message), qPrintable(message));
        QCOMPARE(store.rounds().size(), 1);
        QCOMPARE(rows(db(), QStringLiteral("XS_BSXM"), QStringLiteral("bsxm = '表决题'")), 0);
        // The removed round's 10 points leave the total: 130 - 10 = 120, both in groupname and in
        // the final score row.
        QCOMPARE(one(db(), QStringLiteral("SELECT FenShu FROM groupname")).toDouble(), 120.0);
        QCOMPARE(one(db(), QStringLiteral("SELECT FS FROM XS_BSXM WHERE bsxm = '最后得分'")).toDouble(), 120.0);
        // The final row's bh2 moves from 3 to 2, into the place of the removed row.
        QCOMPARE(one(db(), QStringLiteral("SELECT bh2 FROM XS_BSXM WHERE bsxm = '最后得分'")).toInt(), 2);
        // A name matching no round is refused with kNoRecord.
        QVERIFY(!store.remove(QStringLiteral("没有"), &message));
        QCOMPARE(message, roundmessages::kNoRecord);
    }

    // Three rounds and two contestants: the sheet holds exactly the two
    // final rows, at the base score, and every question is free again.
    void resetThreeRoundsTwoContestants()
    {
        const RoundStore store(db());
        for (int i = 1; i <= 3; ++i)
            QVERIFY(store.add(roundNamed(QString::number(i), QStringLiteral("环节%1").arg(i)), nullptr));
        // Contestant 1 has base score 100 and total 150; contestant 2 has base 0 and total 30.
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO groupname (groupno, groupname, jbscore, FenShu) VALUES "
                                            "(1, '甲队', 100, 150), (2, '乙队', 0, 30)")));
        // The third score row belongs to contestant 9, who is not in groupname.
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bh2, bsxm, FS) VALUES (1, '甲队', 1, '环节1', 50), "
                                            "(2, '乙队', 1, '环节1', 30), (9, '走了', 1, '环节2', 5)")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO question (tx, stno, haveselect) VALUES ('环节1', 1, 1)")));
        QString message;
        QVERIFY2(store.reset(&message), qPrintable(message));
        // Only two rows remain, one final row for each contestant in groupname; contestant 9's row
        // is gone.
        QCOMPARE(rows(db(), QStringLiteral("XS_BSXM")), 2);
        // With three rounds present, both final rows carry bh2 4.
        QCOMPARE(rows(db(), QStringLiteral("XS_BSXM"), QStringLiteral("bh2 = 4 AND bsxm = '最后得分'")), 2);
        // Each total falls back to the base score, 100 for contestant 1 and 0 for contestant 2, in
        // the sheet and in groupname.
        QCOMPARE(one(db(), QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = 1")).toDouble(), 100.0);
        QCOMPARE(one(db(), QStringLiteral("SELECT name FROM XS_BSXM WHERE bh1 = 2")).toString(), QStringLiteral("乙队"));
        QCOMPARE(one(db(), QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 1")).toDouble(), 100.0);
        QCOMPARE(one(db(), QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = 2")).toDouble(), 0.0);
        // haveselect is cleared on every question.
        QCOMPARE(rows(db(), QStringLiteral("question"), QStringLiteral("haveselect <> 0")), 0);

        // The copy taken first still holds the old sheet.
        const QStringList copies = QDir(backupFolder(db())).entryList({QStringLiteral("qzbank-*.db")}, QDir::Files);
        // Exactly one copy exists: the one reset took before changing anything.
        QCOMPARE(copies.size(), 1);
        {
            // The copy is opened on a second, named connection inside its own scope. The handle is
            // destroyed before removeDatabase, which Qt otherwise warns is still in use.
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
            copy.setDatabaseName(QDir(backupFolder(db())).filePath(copies.first()));
            QVERIFY(copy.open());
            // The copy still holds all 3 score rows from before the reset.
            QCOMPARE(rows(copy, QStringLiteral("XS_BSXM")), 3);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    }

    // Copies in one second never overwrite each other; the newest twenty stay.
    void backupsKeepTwenty()
    {
        // A fixed timestamp: the first three copies share one second, and the other twenty follow
        // one second apart.
        const QDateTime at(QDate(2026, 12, 14), QTime(13, 0, 0));
        QString first;
        for (int i = 0; i < 23; ++i) {
            QString error;
            // For i below 3 the time is the same, so names clash; from i = 3 on, the time is the
            // base plus i seconds.
            const QString path = backupDatabase(db(), &error, i < 3 ? at : at.addSecs(i));
            QVERIFY2(!path.isEmpty(), qPrintable(error));
            // The second copy in the same second gets a "-2" suffix instead of overwriting the
            // first.
            if (i == 1)
                QVERIFY(path.endsWith(QStringLiteral("qzbank-20261214-130000-2.db")));
            if (i == 0)
                first = path;
        }
        const QStringList copies = QDir(backupFolder(db())).entryList({QStringLiteral("qzbank-*.db")}, QDir::Files);
        // 23 copies were made and kKeptBackups remain.
        QCOMPARE(copies.size(), kKeptBackups);
        // The oldest copy was deleted to make room.
        QVERIFY(!QFileInfo::exists(first));
        // The twenty kept are the copies at +3 to +22 seconds: the newest is present and all three
        // same-second copies, the "-3" one included, are gone.
        QVERIFY(copies.contains(QStringLiteral("qzbank-20261214-130022.db")));
        QVERIFY(!copies.contains(QStringLiteral("qzbank-20261214-130000-3.db")));
    }

    // Files that failed copies left (empty, cut short: a full disk, an older
    // program) are no backups: newer than every good copy and more than
    // twenty of them, they push no good copy out, and they go.
    void incompleteCopiesPushNothingOut_data()
    {
        // Good copies come from backupDatabase. Empty and half-length files are then written by
        // hand under names later than every good copy.
        QTest::addColumn<int>("good");
        QTest::addColumn<int>("empty");
        QTest::addColumn<int>("cutShort");
        QTest::newRow("three good, 25 empty") << 3 << 25 << 0;
        QTest::newRow("three good, 21 cut short") << 3 << 0 << 21;
        QTest::newRow("twenty good, 21 empty and cut short") << 20 << 11 << 10;
    }
    void incompleteCopiesPushNothingOut()
    {
        QFETCH(int, good);
        QFETCH(int, empty);
        QFETCH(int, cutShort);
        const QDateTime at(QDate(2026, 12, 14), QTime(13, 0, 0));
        QStringList kept;
        // Good copies one second apart, their names collected in order of age.
        for (int i = 0; i < good; ++i) {
            QString error;
            const QString path = backupDatabase(db(), &error, at.addSecs(i));
            QVERIFY2(!path.isEmpty(), qPrintable(error));
            kept << QFileInfo(path).fileName();
        }
        QByteArray whole;
        {
            // The bytes of the first good copy are read, to cut the short files from them.
            QFile f(QDir(backupFolder(db())).filePath(kept.first()));
            QVERIFY(f.open(QIODevice::ReadOnly));
            whole = f.readAll();
        }
        QVERIFY(whole.size() > 4096);
        // 600 seconds later, so every hand-made name sorts after the good copies.
        const QDateTime later = at.addSecs(600);
        for (int i = 0; i < empty + cutShort; ++i) {
            // The hand-made names follow the pattern of the real copies, one second apart, without
            // a suffix.
            const QString name = QStringLiteral("qzbank-%1.db").arg(later.addSecs(i).toString(QStringLiteral("yyyyMMdd-HHmmss")));
            QFile f(QDir(backupFolder(db())).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The first empty files stay zero length; the rest get half of the good copy's bytes.
            if (i >= empty)
                QCOMPARE(f.write(whole.left(whole.size() / 2)), whole.size() / 2);
        }

        QString error;
        // One more real copy, an hour later, which must remove the bad files rather than count
        // them toward the limit.
        const QString newest = backupDatabase(db(), &error, at.addSecs(3600));
        QVERIFY2(!newest.isEmpty(), qPrintable(error));
        kept << QFileInfo(newest).fileName();
        // The expected set is every good copy plus the newest, oldest first, trimmed to
        // kKeptBackups: 20 good + 1 = 21 drops the first, while 3 good + 1 keeps all 4.
        while (kept.size() > kKeptBackups)
            kept.removeFirst();
        // Every file in the folder is listed, so a bad file left behind fails the comparison. Both
        // lists are sorted by name.
        QStringList copies = QDir(backupFolder(db())).entryList(QDir::Files, QDir::Name);
        kept.sort();
        QCOMPARE(copies, kept);
    }
};

QTEST_GUILESS_MAIN(TestRounds)
#include "tst_rounds.moc"
