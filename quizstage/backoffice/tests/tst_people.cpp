// Contestants, judges and audience on a real contest database: numbers,
// photos, score rows found by number, the resets and the audience import.
#include "backoffice/databasebackup.h"
#include "backoffice/people.h"
#include "core/testsupport/testhome.h"

#include <QSqlRecord>
#include <QTest>

using namespace qs;

namespace {

// Returns the first column of the first row, or an invalid QVariant when the query fails or finds
// no row.
QVariant one(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
}

// An empty photo means no photo file is chosen.
ContestantRecord contestant(const QString &number, const QString &name, const QString &photo = {})
{
    ContestantRecord r;
    r.number = number;
    r.name = name;
    r.photo = photo;
    return r;
}

// The header row is sheet row 1, so the first data row is row 2, as stopRow counts them.
SheetTable audienceSheet(const QList<QStringList> &rows)
{
    SheetTable sheet;
    sheet.appendTexts({QStringLiteral("编号"), QStringLiteral("姓名"), QStringLiteral("内容编码"), QStringLiteral("硬件ID")});
    for (const QStringList &row : rows)
        sheet.appendTexts(row);
    return sheet;
}

} // namespace

// Score rows of rounds: every contestant also has its final-score row.
const QString kRoundRows = QStringLiteral("SELECT COUNT(*) FROM XS_BSXM WHERE bsxm <> '最后得分'");

// init and cleanup give every test a new home with the shipped rows and destroy it afterwards, so
// no test sees another's data.
class TestPeople : public QObject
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

    // Numbers compare whole; an empty number is refused without a word.
    void contestantNumbers()
    {
        const PeopleStore store(db());
        QString message;
        QVERIFY(store.addContestant(contestant(QStringLiteral("1"), QStringLiteral("甲队")), &message));
        // The number is trimmed and stored as "12", so the later "12" is refused as taken.
        QVERIFY(store.addContestant(contestant(QStringLiteral(" 12 "), QStringLiteral("乙队")), &message));
        QVERIFY(!store.addContestant(contestant(QStringLiteral("12"), QStringLiteral("丙队")), &message));
        QCOMPARE(message, peoplemessages::kNumberTaken);
        // A number that is only whitespace is refused with an empty message, unlike the other
        // refusals.
        QVERIFY(!store.addContestant(contestant(QStringLiteral(" "), QStringLiteral("丁队")), &message));
        QCOMPARE(message, QString());
        QVERIFY(!store.addContestant(contestant(QStringLiteral("3a"), QStringLiteral("丁队")), &message));
        QCOMPARE(message, peoplemessages::kDigitsOnly);
        const QList<ContestantRecord> list = store.contestants();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].number, QStringLiteral("12"));
        // A new contestant starts with base "100" and score 100.
        QCOMPARE(list[1].base, QStringLiteral("100"));
        QCOMPARE(list[1].score, 100.0);
    }

    void photos_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("type");
        // Upper- and lower-case suffixes count the same: JPEG and JPG give Pic_LX 1, BMP gives 2,
        // and anything else gives 0.
        QTest::newRow("jpeg lower") << QStringLiteral("a.jpeg") << 1;
        QTest::newRow("JPG upper") << QStringLiteral("b.JPG") << 1;
        QTest::newRow("BMP upper") << QStringLiteral("c.BMP") << 2;
        QTest::newRow("png") << QStringLiteral("d.png") << 0;
    }
    void photos()
    {
        QFETCH(QString, file);
        QFETCH(int, type);
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = QDir(m_home->path()).filePath(file);
        // The image is saved in the format its suffix names, inside the home folder.
        const char *format = file.endsWith(QLatin1String("png")) ? "PNG" : file.endsWith(QLatin1String("BMP")) ? "BMP" : "JPG";
        QVERIFY(image.save(path, format));
        const PeopleStore store(db());
        QString message;
        QVERIFY(store.addContestant(contestant(QStringLiteral("1"), QStringLiteral("甲队"), path), &message));
        QCOMPARE(one(db(), QStringLiteral("SELECT Pic_LX FROM groupname")).toInt(), type);
        const QByteArray stored = one(db(), QStringLiteral("SELECT Pic FROM groupname")).toByteArray();
        if (type == 1) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // For JPEG the file's bytes are stored exactly as they are.
            QCOMPARE(stored, f.readAll());
        }
        // For png, the stored Pic is not readable as an image.
        QCOMPARE(QImage::fromData(stored).isNull(), type == 0);
        // No photo chosen on modify: the stored one stays.
        ContestantRecord r = store.contestants().constFirst();
        QVERIFY(store.modifyContestant(r, &message));
        QCOMPARE(one(db(), QStringLiteral("SELECT Pic FROM groupname")).toByteArray(), stored);
    }

    // Score rows belong to the number: a rename carries them, a namesake's
    // stay when a contestant is deleted, "成绩复位" clears them all.
    void scoreRowsByNumber()
    {
        const PeopleStore store(db());
        QString message;
        QVERIFY(store.addContestant(contestant(QStringLiteral("1"), QStringLiteral("同名")), &message));
        QVERIFY(store.addContestant(contestant(QStringLiteral("2"), QStringLiteral("同名")), &message));
        // Two score rows share the same name and differ only by bh1, the number.
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, name, bsxm, FS) VALUES (1, '同名', '必答题', 10), "
                                            "(2, '同名', '必答题', 20)")));
        // Setting FenShu to 130 lets the reset's return to 100 be seen.
        QVERIFY(m_home->exec(QStringLiteral("UPDATE groupname SET FenShu = 130")));
        ContestantRecord r = store.contestants().constFirst();
        r.name = QStringLiteral("新名");
        QVERIFY(store.modifyContestant(r, &message));
        // The rename reaches only rows with bh1 = 1; the namesake's row keeps the old name.
        QCOMPARE(one(db(), QStringLiteral("SELECT name FROM XS_BSXM WHERE bh1 = 1")).toString(), QStringLiteral("新名"));
        QCOMPARE(one(db(), QStringLiteral("SELECT name FROM XS_BSXM WHERE bh1 = 2")).toString(), QStringLiteral("同名"));
        QVERIFY(store.removeContestant(QStringLiteral("1")));
        // Removing contestant 1 deletes only its round rows, leaving number 2's one row.
        QCOMPARE(one(db(), kRoundRows).toInt(), 1);
        QVERIFY(store.resetScores(&message));
        QCOMPARE(one(db(), kRoundRows).toInt(), 0);
        QCOMPARE(one(db(), QStringLiteral("SELECT FenShu FROM groupname")).toDouble(), 100.0);
        // resetScores writes one .db backup into the backup folder.
        QCOMPARE(QDir(backupFolder(db())).entryList({QStringLiteral("*.db")}, QDir::Files).size(), 1);
    }

    // Proposed numbers, the coefficient, and the numbered columns a new
    // judge or member gets.
    void judgesAndAudience()
    {
        const PeopleStore store(db());
        QString message;
        // Both tables are emptied so the proposed numbers start from "1".
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM PingWei")));
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM gz")));
        QCOMPARE(store.proposedJudgeNumber(), QStringLiteral("1"));
        JudgeRecord j;
        j.number = QStringLiteral("7");
        j.name = QStringLiteral("王评委");
        j.keypad = QStringLiteral("3");
        QVERIFY(store.addJudge(j, &message));
        // After judge 7, the proposal is "8", one past the number just used.
        QCOMPARE(store.proposedJudgeNumber(), QStringLiteral("8"));
        // A judge added with no factor reads back "1".
        QCOMPARE(store.judges().constFirst().factor, QStringLiteral("1"));
        j.factor = QStringLiteral("x");
        QVERIFY(!store.modifyJudge(j, &message));
        QCOMPARE(message, peoplemessages::kDigitsOnly);
        // Adding judge 7 adds a column named "7" to XS_BSXM.
        QSqlRecord columns = db().record(QStringLiteral("XS_BSXM"));
        QVERIFY(columns.contains(QStringLiteral("7")));

        AudienceRecord a {store.proposedAudienceNumber(), QStringLiteral("观众"), QStringLiteral("5"), QStringLiteral("101")};
        QCOMPARE(a.number, QStringLiteral("1"));
        QVERIFY(store.addAudience(a, &message));
        QVERIFY(!store.addAudience(a, &message));
        QCOMPARE(message, peoplemessages::kNumberTaken);
        a.name = QStringLiteral("改名");
        QVERIFY(store.modifyAudience(a, &message));
        QCOMPARE(store.audience().constFirst().name, QStringLiteral("改名"));
        // Audience member 1 likewise gets a column "1" in TP_BSXM.
        QVERIFY(db().record(QStringLiteral("TP_BSXM")).contains(QStringLiteral("1")));
        QVERIFY(store.removeAudience(QStringLiteral("1")));
        QVERIFY(store.removeJudge(QStringLiteral("7")));
        QVERIFY(store.audience().isEmpty() && store.judges().isEmpty());
    }

    // Row 4 repeats row 2: rows 2 and 3 stay, the stop is told.
    void importStopsAtRepeatedNumber()
    {
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM gz")));
        const PeopleStore store(db());
        // The repeated "1" is the third data row, which is sheet row 4 counting the header. Import
        // stops there, keeps rows 2 and 3, and never reaches "4".
        const AudienceImport result = store.importAudience(audienceSheet(
            {{"1", "甲", "11", "101"}, {"2", "乙", "12", "102"}, {"1", "丙", "13", "103"}, {"4", "丁", "14", "104"}}));
        QCOMPARE(result.imported, 2);
        QCOMPARE(result.stopRow, 4);
        QCOMPARE(result.message, peoplemessages::kImportRepeated);
        const QList<AudienceRecord> list = store.audience();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].keypad, QStringLiteral("102"));

        // Up to the first empty number only.
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM gz")));
        // An empty number at sheet row 3 ends the import without an error. Row 2 is imported and
        // "6" is not.
        const AudienceImport upToGap
            = store.importAudience(audienceSheet({{"5", "戊", "", ""}, {"", "空", "", ""}, {"6", "己", "", ""}}));
        QVERIFY(upToGap.ok());
        QCOMPARE(upToGap.imported, 1);
    }

    // Both resets go through the score book: backed up first, journalled per
    // contestant, and all or nothing (a failing journal leaves the votes,
    // the rows and the scores as they were).
    void resetsThroughTheScoreBook_data()
    {
        QTest::addColumn<bool>("votes");
        QTest::addColumn<QString>("cause");
        QTest::newRow("成绩复位") << false << QStringLiteral("成绩复位");
        QTest::newRow("数据复位") << true << QStringLiteral("数据复位");
    }
    void resetsThroughTheScoreBook()
    {
        QFETCH(bool, votes);
        QFETCH(QString, cause);
        const PeopleStore store(db());
        QString message, error;
        QVERIFY(store.addContestant(contestant(QStringLiteral("1"), QStringLiteral("甲队")), &message));
        QVERIFY(store.addContestant(contestant(QStringLiteral("2"), QStringLiteral("乙队")), &message));
        QVERIFY(m_home->exec(QStringLiteral("UPDATE groupname SET FenShu = 150")));
        // Both contestants get one round row of 50 and a FenShu of 150, so each reset must journal
        // -50 per contestant.
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, FS) VALUES (1, '必答', 50), (2, '必答', 50)")));
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM gz")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO gz (bh, name, TP) VALUES (1, 'a', 'A')")));
        const auto reset = [&] { return votes ? store.resetVotes(&message, &error) : store.resetScores(&message, &error); };

        // The trigger makes the journal insert for contestant 2 fail. The checks then show that
        // contestant 1's changes were undone too: no round row, score or vote changed and no
        // journal row remains.
        QVERIFY(m_home->exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON qs_score_journal WHEN NEW.groupno = 2 "
                                            "BEGIN SELECT RAISE(ABORT, 'boom'); END")));
        QVERIFY(!reset());
        QVERIFY(error.contains(QStringLiteral("boom")));
        QCOMPARE(one(db(), kRoundRows).toInt(), 2);
        QCOMPARE(one(db(), QStringLiteral("SELECT MIN(FenShu) FROM groupname")).toDouble(), 150.0);
        QCOMPARE(one(db(), QStringLiteral("SELECT TP FROM gz")).toString(), QStringLiteral("A"));
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM qs_score_journal")).toInt(), 0);

        QVERIFY(m_home->exec(QStringLiteral("DROP TRIGGER boom")));
        QVERIFY2(reset(), qPrintable(message + error));
        QCOMPARE(one(db(), kRoundRows).toInt(), 0);
        QCOMPARE(one(db(), QStringLiteral("SELECT MAX(FenShu) FROM groupname")).toDouble(), 100.0);
        // Only resetVotes clears the vote column; resetScores leaves "A".
        QCOMPARE(one(db(), QStringLiteral("SELECT TP FROM gz")).toString(), votes ? QString() : QStringLiteral("A"));
        QSqlQuery q(db());
        QVERIFY(q.exec(QStringLiteral("SELECT groupno, amount, cause FROM qs_score_journal ORDER BY id")));
        QStringList journal;
        while (q.next())
            journal << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toDouble()).arg(q.value(2).toString());
        // One journal row per contestant, in order, each taking the score from 150 to 100 and
        // naming the reset as cause.
        QCOMPARE(journal, (QStringList {QStringLiteral("1 -50 ") + cause, QStringLiteral("2 -50 ") + cause}));
        // One backup per attempt: the failed one was copied first too.
        QCOMPARE(QDir(backupFolder(db())).entryList({QStringLiteral("*.db")}, QDir::Files).size(), 2);
    }

    // "清空数据" and "数据复位" take what they should and nothing else.
    void audienceWipes()
    {
        const PeopleStore store(db());
        QString message;
        QVERIFY(store.addContestant(contestant(QStringLiteral("1"), QStringLiteral("甲队")), &message));
        QVERIFY(m_home->exec(QStringLiteral("UPDATE groupname SET FenShu = 150")));
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM gz")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO gz (bh, name, TP) VALUES (1, 'a', 'A'), (2, 'b', 'B')")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO TP_BSXM (bh1, bsxm) VALUES (1, '表决')")));
        QVERIFY(m_home->exec(QStringLiteral("INSERT INTO XS_BSXM (bh1, bsxm, FS) VALUES (1, '必答', 50)")));
        // resetVotes blanks TP but keeps both audience rows, empties TP_BSXM and every XS_BSXM
        // row, and puts FenShu back to 100.
        QVERIFY(store.resetVotes(&message));
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM gz WHERE TP <> ''")).toInt(), 0);
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM gz")).toInt(), 2);
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM TP_BSXM")).toInt(), 0);
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM XS_BSXM")).toInt(), 0);
        QCOMPARE(one(db(), QStringLiteral("SELECT FenShu FROM groupname")).toDouble(), 100.0);
        // clearAudience deletes the audience rows themselves, while the contestants stay.
        QVERIFY(store.clearAudience(&message));
        QCOMPARE(one(db(), QStringLiteral("SELECT COUNT(*) FROM gz")).toInt(), 0);
        QCOMPARE(store.contestants().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPeople)
#include "tst_people.moc"
