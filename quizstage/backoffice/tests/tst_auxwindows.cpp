// Auxiliary windows on a real contest database and settings file: whole
// titles, the menu entry and its tick, the JB_GZ defaults and a failed
// settings write that stops the save with a message.
#include "backoffice/auxwindows.h"
#include "core/testsupport/testhome.h"

#include <QTest>

using namespace qs;

class TestAuxWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestHome> m_home;

    QSqlDatabase db() const { return m_home->db(); }
    AuxWindowStore store() const { return AuxWindowStore(db(), Settings(m_home->folder)); }
    int count(const QString &sql) const
    {
        QSqlQuery q(db());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void init()
    {
        m_home = std::make_unique<test::TestHome>(test::TestHome::Rows::Shipped);
        m_home->open();
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM gz_read")));
        QVERIFY(m_home->exec(QStringLiteral("DELETE FROM JMGL WHERE FZ_CD = '辅助菜单'")));
    }
    void cleanup() { m_home.reset(); }

    // 规则 while 规则2 exists is another title; a taken title creates nothing.
    void wholeTitles()
    {
        AuxWindow w = store().fresh();
        QCOMPARE(w.top, QStringLiteral("140"));
        QCOMPARE(w.height, QStringLiteral("521"));
        QCOMPARE(w.type, QStringLiteral("图文"));
        w.title = QStringLiteral("规则2");
        w.document = QStringLiteral("<p>第二页</p>").toUtf8();
        QString message;
        QVERIFY(store().create(w, &message));
        QCOMPARE(message, auxmessages::kSaved);
        w.title = QStringLiteral(" 规则 ");
        w.top = QStringLiteral("150");
        QVERIFY(store().create(w, &message));
        QVERIFY(!store().create(w, &message));
        QCOMPARE(message, auxmessages::kTitleTaken);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gz_read")), 2);
        QCOMPARE(store().entries(), (QList<QPair<QString, bool>> {{"规则2", false}, {"规则", false}}));
        QCOMPARE(store().fresh().top, QStringLiteral("150")); // JB_GZ follows the fields
        QCOMPARE(store().load(QStringLiteral("规则2"))->document, QStringLiteral("<p>第二页</p>").toUtf8());

        w.title = QString();
        QVERIFY(!store().create(w, &message));
        QCOMPARE(message, auxmessages::kTitleEmpty);
        w.title = QStringLiteral("规");
        QVERIFY(!store().update(w, &message));
        QCOMPARE(message, auxmessages::kTitleMissing);
        w.title = QStringLiteral("规则");
        w.type = QStringLiteral("视频");
        QVERIFY(store().update(w, &message));
        QCOMPARE(store().load(QStringLiteral("规则"))->type, QStringLiteral("视频"));
        QCOMPARE(store().load(QStringLiteral("规则"))->top, QStringLiteral("150"));
    }

    // A tick offers the window in the menu; delete takes both rows.
    void ticksAndDelete()
    {
        AuxWindow w = store().fresh();
        w.title = QStringLiteral("比赛规则");
        QString message;
        QVERIFY(store().create(w, &message));
        QVERIFY(store().setTicks({{QStringLiteral("比赛规则"), true}}));
        QCOMPARE(count(QStringLiteral("SELECT ynuse FROM JMGL WHERE mc = '比赛规则'")), 1);
        QVERIFY(!store().remove(QString(), &message));
        QVERIFY(store().remove(QStringLiteral("比赛规则"), &message));
        QCOMPARE(message, auxmessages::kDeleted);
        QVERIFY(store().entries().isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gz_read")), 0);
    }

    // A settings value the file cannot take stops the save with a message;
    // nothing reaches the database.
    void failedSettingsWrite()
    {
        AuxWindow w = store().fresh();
        w.title = QStringLiteral("规则");
        w.background = QStringLiteral("a\nb");
        QString message;
        QVERIFY(!store().create(w, &message));
        QVERIFY2(message.startsWith(QStringLiteral("设置文件写入失败")), qPrintable(message));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM gz_read")), 0);
    }
};

QTEST_GUILESS_MAIN(TestAuxWindows)
#include "tst_auxwindows.moc"
