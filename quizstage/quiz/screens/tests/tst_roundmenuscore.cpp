// The round menu's score panel against real trouble on the real contest
// file: another program's write lock, a connection that cannot write, points
// no total may hold; and taking back a change with Ctrl+Z.
#include "quizscreenfixture.h"

#include "core/testsupport/lockholder.h"
#include "input/keypadrecords.h"
#include "quiz/screens/handsetscorelink.h"
#include "quiz/screens/roundmenuscoredesk.h"
#include "quiz/screens/roundmenuscorepanel.h"
#include "quiz/screens/roundmenuscreen.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QValidator>
#include <QtTest>

using namespace qs;

namespace {

// Keypads that answer every score query with `reply` (five characters).
class AnsweringKeypad : public FakeKeypadLink
{
public:
    bool send(const QByteArray &record) override
    {
        if (!FakeKeypadLink::send(record))
            return false;
        const std::optional<KeypadEvent> e = parseKeypadRecord(record);
        if (e && e->command == keypadcmd::Query) {
            // Each handset its own score when asked to: its hardware ID x 10.
            const QByteArray score = ownScores ? QByteArray::number(e->handset * 10).rightJustified(5, '0') : reply;
            const QByteArray answer = keypadRecord(kKeypadClassHandset, keypadcmd::Query, e->handset, QByteArray("1") + score);
            // After the query is registered, before its wait ends.
            QMetaObject::invokeMethod(
                this, [this, answer] { inject(answer); }, Qt::QueuedConnection);
        }
        return true;
    }
    QByteArray reply = "00120";
    bool ownScores = false;
};

// Stand-in links whose keypad receiver answers score queries.
class AnsweringLinks : public FakeLinks
{
public:
    std::unique_ptr<KeypadLink> makeKeypadLink() override
    {
        auto link = std::make_unique<AnsweringKeypad>();
        keypad = link.get();
        if (onKeypad)
            onKeypad(*link);
        return link;
    }
};

// What goes wrong with the database while an action runs.
enum class Trouble { None, Lock, ReadOnly };

class Trial
{
public:
    explicit Trial(bool keypad = false)
    {
        if (keypad) {
            f.dm->ShengYin.QDQ_XH = QStringLiteral("KTB-35型抢答器");
            links.onKeypad = [this](FakeKeypadLink &link) { f.keypad = &link; };
            f.context->setLinks(&links);
        }
        menu = std::make_unique<TF_JSZJM>(*f.context, f.services);
        menu->prepare();
        menu->show();
        menu->runCommand(QStringLiteral("记分"));
        panel = menu->scorePanel();
    }

    QVariant value(const QString &sql) const
    {
        QSqlQuery q(f.db());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    double fenShu(int group) const
    {
        return value(QStringLiteral("SELECT FenShu FROM groupname WHERE groupno = %1").arg(group)).toDouble();
    }
    int journal() const { return value(QStringLiteral("SELECT COUNT(*) FROM qs_score_journal")).toInt(); }
    QStringList warnings() const
    {
        QStringList out;
        for (const auto &m : f.dialogs.messages)
            if (m.kind == QStringLiteral("warning"))
                out << m.text;
        return out;
    }
    // Runs `action` under `trouble`, then waits for the panel.
    void under(Trouble trouble, const std::function<void()> &action)
    {
        std::unique_ptr<test::LockHolder> lock;
        QSqlQuery q(f.db());
        if (trouble == Trouble::Lock)
            lock = std::make_unique<test::LockHolder>(f.folder.databaseFile());
        if (trouble == Trouble::ReadOnly)
            q.exec(QStringLiteral("PRAGMA query_only = ON"));
        action();
        QTRY_VERIFY(!panel->desk().isBusy());
        if (trouble == Trouble::ReadOnly)
            q.exec(QStringLiteral("PRAGMA query_only = OFF"));
    }

    // Ctrl+Z where the operator's keys arrive: the focused widget (the
    // points box, most often), or the screen.
    void undoKey()
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : menu.get(), Qt::Key_Z, Qt::ControlModifier);
    }

    AnsweringLinks links; // outlives the screen that holds its links
    test::QuizScreenFixture f;
    std::unique_ptr<TF_JSZJM> menu;
    RoundMenuScorePanel *panel = nullptr;
};

} // namespace

class TestRoundMenuScore : public QObject
{
    Q_OBJECT

private slots:
    void failuresAreTold_data()
    {
        QTest::addColumn<int>("trouble");
        QTest::addColumn<QString>("cause");
        QTest::newRow("another writer's lock") << int(Trouble::Lock) << QStringLiteral("数据库被占用");
        QTest::newRow("read-only") << int(Trouble::ReadOnly) << QStringLiteral("只读");
    }
    // "加分" and "读取分" that cannot be stored: one message naming what was
    // not recorded and why; nothing journalled; the stored total shown.
    void failuresAreTold()
    {
        QFETCH(int, trouble);
        QFETCH(QString, cause);
        {
            Trial t;
            QVERIFY(t.panel->isVisible());
            t.panel->groupBox()->setCurrentText(QStringLiteral("3"));
            t.panel->selectGroup(2);
            t.panel->roundBox()->setCurrentText(QStringLiteral("抢答题"));
            t.panel->pointsEdit()->setText(QStringLiteral("15"));
            const double before = t.fenShu(3);
            const int journal = t.journal();
            t.under(Trouble(trouble), [&t] { t.panel->addPoints(); });
            QCOMPARE(t.warnings().size(), 1);
            QVERIFY2(t.warnings().first().contains(QStringLiteral("3号台「抢答题」加15分")), qPrintable(t.warnings().first()));
            QVERIFY(t.warnings().first().contains(cause));
            QCOMPARE(t.fenShu(3), before);
            QCOMPARE(t.journal(), journal);
            QCOMPARE(t.panel->scoreLabel()->text(), t.panel->desk().formatTotal(before));
            // The display got the stored total, not the one that was not
            // recorded.
            QCOMPARE(t.f.serial->writes.size(), 1);
            QCOMPARE(int(t.f.serial->writes.first().at(5)), int(before) % 10);
            // Free again: the same press is stored and journalled.
            t.under(Trouble::None, [&t] { t.panel->addPoints(); });
            QCOMPARE(t.fenShu(3), before + 15);
            QCOMPARE(t.journal(), journal + 1);
        }
        {
            Trial t(true);
            t.panel->groupBox()->setCurrentText(QStringLiteral("2"));
            const double before = t.fenShu(2);
            const int journal = t.journal();
            t.under(Trouble(trouble), [&t] { t.panel->readScores(); });
            QCOMPARE(t.warnings().size(), 1);
            QVERIFY2(t.warnings().first().contains(QStringLiteral("2号台从抢答器读取的成绩 120")),
                     qPrintable(t.warnings().first()));
            QVERIFY(t.warnings().first().contains(cause));
            QCOMPARE(t.fenShu(2), before);
            QCOMPARE(t.journal(), journal);
            // Free again: the total read is booked and journalled.
            t.under(Trouble::None, [&t] { t.panel->readScores(); });
            QCOMPARE(t.fenShu(2), 120.0);
            QCOMPARE(t.journal(), journal + 1);
            QCOMPARE(t.value(QStringLiteral("SELECT cause FROM qs_score_journal ORDER BY id DESC LIMIT 1")).toString(),
                     QStringLiteral("读取分"));
            QCOMPARE(t.value(QStringLiteral("SELECT FS FROM XS_BSXM WHERE bh1 = 2 AND bsxm = '最后得分'")).toDouble(), 120.0);
        }
    }

    // "读取分" asks each group's own handset (the demo's hardware IDs are
    // 11-18, not the group numbers) and books its answer on that group.
    void readScoresAskEachGroupsOwnHandset()
    {
        Trial t(true);
        static_cast<AnsweringKeypad *>(t.f.keypad)->ownScores = true;
        QVERIFY(t.value(QStringLiteral("SELECT COUNT(*) FROM groupname WHERE ID <> groupno")).toInt() > 0);
        t.panel->groupBox()->setCurrentText(RoundMenuScorePanel::allGroups());
        t.under(Trouble::None, [&t] { t.panel->readScores(); });
        QSqlQuery q(t.f.db());
        QVERIFY(q.exec(QStringLiteral("SELECT groupno, ID FROM groupname ORDER BY groupno")));
        int groups = 0;
        while (q.next()) {
            ++groups;
            QCOMPARE(t.fenShu(q.value(0).toInt()), q.value(1).toDouble() * 10);
        }
        QVERIFY(groups > 1);
        QCOMPARE(t.warnings(), QStringList());
    }

    void syncScoresRoundLikeEverySend_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("shown");
        QTest::newRow("up") << 2.6 << 3;
        QTest::newRow("half up") << 7.5 << 8;
        QTest::newRow("down") << 7.4 << 7;
        QTest::newRow("negative half") << -2.5 << -3;
    }
    // "同步分" sends each total as every other send does: rounded.
    void syncScoresRoundLikeEverySend()
    {
        QFETCH(double, total);
        QFETCH(int, shown);
        Trial t(true);
        QSqlQuery q(t.f.db());
        QVERIFY(q.exec(QStringLiteral("UPDATE groupname SET FenShu = %1 WHERE groupno = 2").arg(total)));
        const int handset = t.value(QStringLiteral("SELECT ID FROM groupname WHERE groupno = 2")).toInt();
        t.panel->groupBox()->setCurrentText(QStringLiteral("2"));
        t.under(Trouble::None, [&t] { t.panel->syncScores(); });
        QVERIFY(!t.f.keypad->sent.isEmpty());
        QCOMPARE(t.f.keypad->sent.last(), keypadNumberRecord(handset, shown));
    }

    void pointsWithinRange()
    {
        Trial t;
        const QValidator *v = t.panel->pointsEdit()->validator();
        QVERIFY(v);
        QString text = QStringLiteral("1e308");
        int pos = 0;
        QVERIFY(v->validate(text, pos) != QValidator::Acceptable);
        text = QStringLiteral("2000000000");
        QVERIFY(v->validate(text, pos) != QValidator::Acceptable);
        text = QStringLiteral("-12.5");
        QCOMPARE(v->validate(text, pos), QValidator::Acceptable);
        // Text set past the box is still refused by the rule.
        const int journal = t.journal();
        t.panel->pointsEdit()->setText(QStringLiteral("1e308"));
        t.under(Trouble::None, [&t] { t.panel->addPoints(); });
        QCOMPARE(t.journal(), journal);
        QCOMPARE(t.warnings().size(), 1);
        QVERIFY(t.warnings().first().contains(QStringLiteral("超出范围")));
    }

    // Ctrl+Z asks, naming group, round and amount, and books the inverse.
    void undoWithConfirmation()
    {
        Trial t;
        t.panel->selectGroup(1);
        t.panel->roundBox()->setCurrentText(QStringLiteral("抢答题"));
        t.panel->pointsEdit()->setText(QStringLiteral("10"));
        const double before = t.fenShu(2);
        t.under(Trouble::None, [&t] { t.panel->addPoints(); });
        QCOMPARE(t.fenShu(2), before + 10);
        const qint64 id = t.value(QStringLiteral("SELECT MAX(id) FROM qs_score_journal")).toLongLong();

        t.f.dialogs.buttonAnswers.push_back(Dialogs::Button::No);
        t.undoKey();
        QCOMPARE(t.f.dialogs.messages.back().kind, QStringLiteral("question"));
        QCOMPARE(t.f.dialogs.messages.back().text, QStringLiteral("撤销第%1条记分：2号台「抢答题」加10分？").arg(id));
        QCOMPARE(t.fenShu(2), before + 10);

        t.undoKey(); // answered Yes
        QCOMPARE(t.fenShu(2), before);
        QCOMPARE(t.panel->scoreLabel()->text(), t.panel->desk().formatTotal(before));
        QCOMPARE(t.value(QStringLiteral("SELECT cause FROM qs_score_journal ORDER BY id DESC LIMIT 1")).toString(),
                 QStringLiteral("undo of %1").arg(id));

        // Nothing left to take back: said, nothing written.
        const int journal = t.journal();
        t.undoKey();
        QCOMPARE(t.f.dialogs.messages.back().kind, QStringLiteral("information"));
        QCOMPARE(t.journal(), journal);
    }
};

QTEST_MAIN(TestRoundMenuScore)
#include "tst_roundmenuscore.moc"
