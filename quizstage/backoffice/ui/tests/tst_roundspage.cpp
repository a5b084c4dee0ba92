// The round list's buttons on the "环节设置" tab with the TF_TXSZ dialog
// filled as the operator would, on a real contest database.
#include "backoffice/ui/questionbankpage.h"
#include "backoffice/ui/rounddialog.h"
#include "core/sheets/sheetfiles.h"
#include "core/testsupport/stagehome.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace qs;
using qs::test::StageHome;

namespace {

// Returns the round names in list order, so a comparison also checks the order.
QStringList rounds(const QuestionBankPage &page)
{
    QStringList out;
    for (int i = 0; i < page.roundList()->count(); ++i)
        out << page.roundList()->item(i)->text();
    return out;
}

} // namespace

class TestRoundsPage : public QObject
{
    Q_OBJECT

private slots:
    void roundButtons()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        // Starting with no rounds lets the tests below compare the whole list exactly.
        QVERIFY(home.exec(QStringLiteral("DELETE FROM sttx")));
        const Settings settings(home.folder);
        DiskSheetFiles files;
        QuestionBankPage page(home.db(), settings, home.dialogs, files);
        // The page fills its lists only on reload(), so this call must come before any button is
        // used.
        page.reload();

        // Defaults; "取消" after an invalid time says nothing.
        RoundRecord seen;
        page.runRoundDialog = [&seen](TF_TXSZ &d) {
            // The record is read before the dialog is edited, so seen holds the dialog's defaults.
            seen = d.record();
            d.time()->setText(QStringLiteral("61:00"));
            // An invalid time followed by "取消" must produce no message, so the time is checked
            // only on accept.
            return false;
        };
        page.addRound();
        QVERIFY(home.dialogs.messages.empty());
        QCOMPARE(seen.time, QStringLiteral("01:00"));
        QCOMPARE(seen.points, QStringLiteral("10"));
        QCOMPARE(seen.ratio, QStringLiteral("1"));
        QCOMPARE(seen.hide, QStringLiteral("消失"));

        // "61:00" is refused with one message and "59:59" is accepted; the lambda reads time by
        // reference.
        QString time = QStringLiteral("61:00");
        page.runRoundDialog = [&time](TF_TXSZ &d) {
            d.number()->setText(QStringLiteral("1"));
            d.name()->setText(QStringLiteral("必答题"));
            d.time()->setText(time);
            return true;
        };
        page.addRound();
        QCOMPARE(home.dialogs.texts(), QStringList {QStringLiteral("时间输入无效！")});
        time = QStringLiteral("59:59");
        page.addRound();
        QCOMPARE(rounds(page), QStringList {QStringLiteral("必答题")});

        // The ratio field refuses a letter as it is typed.
        home.dialogs.messages.clear();
        {
            // This dialog lives in its own scope and is destroyed before the page is used again.
            TF_TXSZ dialog(home.dialogs);
            dialog.ratio()->clear();
            QTest::keyClicks(dialog.ratio(), QStringLiteral("1a.5"));
            // Typing "1a.5" leaves "1.5": the letter is dropped and reported once.
            QCOMPARE(dialog.ratio()->text(), QStringLiteral("1.5"));
            QCOMPARE(home.dialogs.texts(), QStringList {QStringLiteral("请输入正确的格式")});
        }

        // Modify renames; a round with questions is kept; reset asks first.
        page.runRoundDialog = [](TF_TXSZ &d) {
            d.name()->setText(QStringLiteral("抢答题"));
            return true;
        };
        page.modifyRound();
        QCOMPARE(rounds(page), QStringList {QStringLiteral("抢答题")});
        // A question whose tx names the round blocks its deletion until the question is removed.
        QVERIFY(home.exec(QStringLiteral("INSERT INTO question (tx, stno) VALUES ('抢答题', 1)")));
        home.dialogs.messages.clear();
        page.deleteRound();
        QCOMPARE(home.dialogs.texts(), QStringList {QStringLiteral("请先删除该类试题!")});
        QVERIFY(home.exec(QStringLiteral("DELETE FROM question")));
        home.dialogs.messages.clear();
        // The Ok answers the delete confirmation, after which the list must be empty.
        home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        page.deleteRound();
        QCOMPARE(home.dialogs.texts(), QStringList {QStringLiteral("确认删除吗？")});
        QVERIFY(rounds(page).isEmpty());
    }
};

QTEST_MAIN(TestRoundsPage)
#include "tst_roundspage.moc"
