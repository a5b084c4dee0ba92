// The people tabs of the back-office window on a real contest database:
// the dialogs filled as the operator would, cancel without a word, the
// refusals shown, and every wipe asking first.
#include "backoffice/ui/backofficewindow.h"
#include "backoffice/ui/peoplepage.h"
#include "core/testsupport/stagehome.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace qs;
using qs::test::StageHome;

namespace {

QStringList column(const QTableWidget *table, int c)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out << table->item(r, c)->text();
    return out;
}

} // namespace

class TestPeoplePage : public QObject
{
    Q_OBJECT

private slots:
    void contestants()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        PeoplePage *page = window.people(QStringLiteral("选手设置"));
        QVERIFY(page);
        QVERIFY(window.people(QStringLiteral("评委设置")) && window.people(QStringLiteral("观众设置")));

        // "取消" shows nothing and adds nothing.
        page->runDialog = [](PersonDialog &d) {
            d.number()->setText(QStringLiteral("1"));
            return false;
        };
        page->add();
        QVERIFY(home.dialogs.messages.empty());

        QString number = QStringLiteral("1");
        QStringList seen;
        page->runDialog = [&number, &seen](PersonDialog &d) {
            seen << d.windowTitle() << d.third()->text();
            d.number()->setText(number);
            d.name()->setText(QStringLiteral("甲队"));
            return true;
        };
        const int before = page->list()->rowCount();
        page->add();
        QCOMPARE(seen, (QStringList {"选手信息添加修改", "100"}));
        QCOMPARE(page->list()->rowCount(), before + 1);
        page->add();
        QCOMPARE(home.dialogs.texts(), QStringList {QStringLiteral("编号不能重复")});
        number = QStringLiteral("12");
        page->add();
        QVERIFY(column(page->list(), 0).contains(QStringLiteral("12")));

        // Modify keeps the number; the wipes ask, and "取消" keeps the data.
        page->setCurrentRow(page->list()->rowCount() - 1);
        bool numberEditable = true;
        page->runDialog = [&numberEditable](PersonDialog &d) {
            numberEditable = d.number()->isEnabled();
            d.name()->setText(QStringLiteral("乙队"));
            return true;
        };
        page->modify();
        QVERIFY(!numberEditable);
        QVERIFY(column(page->list(), 1).contains(QStringLiteral("乙队")));
        home.dialogs.messages.clear();
        home.dialogs.buttonAnswers = {Dialogs::Button::Cancel};
        page->remove();
        QCOMPARE(home.dialogs.texts(), QStringList {QStringLiteral("确认删除吗？")});
        QVERIFY(column(page->list(), 1).contains(QStringLiteral("乙队")));
        home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        page->remove();
        QVERIFY(!column(page->list(), 1).contains(QStringLiteral("乙队")));
    }

    void judgesAndAudience()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        PeoplePage *judges = window.people(QStringLiteral("评委设置"));
        QString proposed, factor;
        judges->runDialog = [&proposed, &factor](PersonDialog &d) {
            proposed = d.number()->text();
            factor = d.third()->text();
            d.name()->setText(QStringLiteral("新评委"));
            d.intro()->setPlainText(QStringLiteral("资深"));
            return true;
        };
        const int judgesBefore = judges->list()->rowCount();
        judges->add();
        QCOMPARE(judges->list()->rowCount(), judgesBefore + 1);
        QCOMPARE(column(judges->list(), 0).constLast(), proposed);
        QCOMPARE(factor, QStringLiteral("1"));

        PeoplePage *audience = window.people(QStringLiteral("观众设置"));
        home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        audience->clearAudience();
        QCOMPARE(audience->list()->rowCount(), 0);
        audience->runDialog = [&proposed](PersonDialog &d) {
            proposed = d.number()->text();
            d.name()->setText(QStringLiteral("观众甲"));
            d.device()->setText(QStringLiteral("101"));
            return true;
        };
        audience->add();
        QCOMPARE(proposed, QStringLiteral("1"));
        QCOMPARE(column(audience->list(), 3), QStringList {QStringLiteral("101")});
        home.dialogs.messages.clear();
        audience->importSheet(); // the file dialog cancelled: nothing
        QCOMPARE(home.dialogs.messages.size(), 1);
    }
};

QTEST_MAIN(TestPeoplePage)
#include "tst_peoplepage.moc"
