// The show log of a contest folder records what happened on stage: a score
// change with its journal id, a change refused because another program held
// the file, and what the operator was told.
#include "core/showlog.h"
#include "core/testsupport/lockholder.h"
#include "core/testsupport/stagehome.h"
#include "core/ui/stagescreen.h"
#include "scoring/scorebook.h"

#include <QFile>
#include <QTest>

using namespace qs;

namespace {

// Reads the whole file as UTF-8 and splits it at line breaks, dropping empty lines. A file that
// cannot be opened gives an empty list, so the counts below fail instead of the test stopping.
QStringList linesOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Keeps, in their order, the lines that contain `text` anywhere. The test counts the matches to
// prove each event was logged exactly once.
QStringList containing(const QStringList &lines, const QString &text)
{
    QStringList out;
    for (const QString &line : lines)
        if (line.contains(text))
            out << line;
    return out;
}

} // namespace

class TestScoringShowLog : public QObject
{
    Q_OBJECT

private slots:
    void aShowLeavesItsLines();
};

// One short show for group 3 in round 抢答题: a 15-point change that commits, a 5-point change made
// while another holder locks the database file, and one operator notice. Then the log is read
// back.
void TestScoringShowLog::aShowLeavesItsLines()
{
    test::StageHome home;
    home.exec(QStringLiteral("INSERT INTO groupname (ID, groupno, groupname, FenShu) VALUES (3, 3, '三队', 0)"));
    home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx) VALUES (1, '抢答题')"));
    TDM &dm = home.open();

    ShowLog log;
    QString error;
    // The log keeps at most kKeptShowLogs files in the folder's log folder. The next check pins
    // that folder below Res/logs of the program folder.
    QVERIFY2(log.start(home.folder.logFolder(), kKeptShowLogs, &error), qPrintable(error));
    QVERIFY(log.file().startsWith(home.folder.exePath() + QStringLiteral("Res/logs/")));

    ScoreBook book(dm.db(), ScoreSettings::fromDataModule(dm));
    QVERIFY2(book.ChangeRound(ScoreField::Score, 3, QStringLiteral("抢答题"), 0, 15, QStringLiteral("抢答")),
             qPrintable(book.lastError()));
    // QList::value(0) gives a default entry with id 0 when the journal is empty, so an empty
    // journal fails the check below.
    const qint64 journalId = book.ReadJournal().value(0).id;
    QVERIFY(journalId > 0);
    {
        // The inner block releases the lock when it ends, so only the 5-point change meets it, not
        // the notice or the flush.
        test::LockHolder other(home.folder.databaseFile());
        QVERIFY(other.locked());
        QVERIFY(!book.ChangeRound(ScoreField::Score, 3, QStringLiteral("抢答题"), 0, 5, QStringLiteral("抢答")));
    }
    StageScreen screen(*home.context);
    screen.tellOperator(QStringLiteral("找不到参赛组！"));
    // Flushing first puts the buffered lines on disk before the file is read.
    QVERIFY(log.flush());
    const QStringList lines = linesOf(log.file());

    // The committed change, once, with its journal id; the refused one only
    // as refused.
    const QStringList changes = containing(lines, QStringLiteral(" info qs.scoring journal "));
    QCOMPARE(changes.size(), 1);
    QVERIFY2(changes.first().contains(QStringLiteral("journal %1: 3号台「抢答题」加15分").arg(journalId)),
             qPrintable(changes.first()));
    const QStringList refused = containing(lines, QStringLiteral(" warning qs.scoring score change refused"));
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().contains(QStringLiteral("数据库被占用")), qPrintable(refused.first()));
    // The refused change may appear only as refused, so no line may mention its five points.
    QCOMPARE(containing(lines, QStringLiteral("加5分")).size(), 0);
    QCOMPARE(containing(lines, QStringLiteral(" warning qs.ui operator notice: 找不到参赛组！")).size(), 1);
}

QTEST_MAIN(TestScoringShowLog)
#include "tst_scoring_showlog.moc"
