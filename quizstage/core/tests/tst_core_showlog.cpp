// The show log: the message handler's lines in a real file of a temporary
// contest folder, and the rotation of old logs.
#include "core/logcategories.h"
#include "core/programfolder.h"
#include "core/showlog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qs;

namespace {

QStringList linesOf(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestShowLog : public QObject
{
    Q_OBJECT

private slots:
    void messagesBecomeLines();
    void theNewestLogsAreKept();
    void oneLogAtATime();
};

void TestShowLog::messagesBecomeLines()
{
    QTemporaryDir dir;
    const QString folder = ProgramFolder(dir.path()).logFolder();
    ShowLog log;
    QString error;
    QVERIFY2(log.start(folder, kKeptShowLogs, &error), qPrintable(error));
    QVERIFY(log.file().startsWith(folder));
    QVERIFY(QFileInfo(log.file()).fileName().startsWith(QLatin1String("show-")));

    qCInfo(lcScoring, "journal 7: 3号台「抢答题」加15分");
    qCWarning(lcUi, "operator notice: 找不到参赛组！\n请检查设置");
    qDebug("a library's chatter");
    qCDebug(lcInput, "a debug line of ours, off by default");
    qWarning("a warning without a category");
    QVERIFY(log.flush());
    const QString file = log.file();
    log.stop();
    // The handler is gone: nothing more lands in the file.
    qCInfo(lcUi, "after the show");

    const QStringList lines = linesOf(file);
    QCOMPARE(lines.size(), 3);
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "));
    for (const QString &line : lines)
        QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
    QVERIFY(lines.at(0).endsWith(QStringLiteral(" info qs.scoring journal 7: 3号台「抢答题」加15分")));
    // A notice of several lines stays one line.
    QVERIFY(lines.at(1).endsWith(QStringLiteral(" warning qs.ui operator notice: 找不到参赛组！ | 请检查设置")));
    QVERIFY(lines.at(2).endsWith(QStringLiteral(" warning default a warning without a category")));
}

// Thirty-two logs of earlier shows: the new one and the 29 newest of them
// stay; other files of the folder are not touched.
void TestShowLog::theNewestLogsAreKept()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Res/logs"));
    QVERIFY(QDir().mkpath(folder));
    QStringList old;
    for (int day = 1; day <= 32; ++day) {
        const QString name = QStringLiteral("%1/show-202401%2-190000-000.log").arg(folder).arg(day, 2, 10, QLatin1Char('0'));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        old << name;
    }
    QFile other(folder + QStringLiteral("/notes.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    ShowLog log;
    QVERIFY(log.start(folder, 30));
    const QString mine = log.file();
    log.stop();
    const QStringList kept = ShowLog::logsIn(folder);
    QCOMPARE(kept.size(), 30);
    QCOMPARE(kept.last(), mine);
    QCOMPARE(kept.mid(0, 29), old.mid(3));
    QVERIFY(QFile::exists(folder + QStringLiteral("/notes.txt")));

    // Two starts within the same millisecond still get a file each, in order.
    ShowLog first;
    QVERIFY(first.start(folder, 30));
    const QString firstFile = first.file();
    first.stop();
    ShowLog second;
    QVERIFY(second.start(folder, 30));
    const QString secondFile = second.file();
    second.stop();
    QVERIFY(firstFile != secondFile);
    QCOMPARE(ShowLog::logsIn(folder).last(), secondFile);
}

void TestShowLog::oneLogAtATime()
{
    QTemporaryDir dir;
    ShowLog a;
    QVERIFY(a.start(dir.filePath(QStringLiteral("a"))));
    ShowLog b;
    QString error;
    QVERIFY(!b.start(dir.filePath(QStringLiteral("b")), kKeptShowLogs, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(ShowLog::logsIn(dir.filePath(QStringLiteral("b"))).isEmpty());
    qCInfo(lcWeb, "still the first");
    QVERIFY(a.flush());
    QCOMPARE(linesOf(a.file()).size(), 1);
}

QTEST_GUILESS_MAIN(TestShowLog)
#include "tst_core_showlog.moc"
