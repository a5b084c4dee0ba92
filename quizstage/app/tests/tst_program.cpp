// The program itself: a missing database ends it with the message and a
// non-zero exit, never a crash.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void missingDatabaseEndsTheProgram()
    {
        const QString program = QDir(qEnvironmentVariable("QS_PROGRAM_DIR")).filePath(QStringLiteral("quizstage"));
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--home"), home.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(
            QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("数据库连接错误，请确定数据库是否存在！")));
    }
};

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
