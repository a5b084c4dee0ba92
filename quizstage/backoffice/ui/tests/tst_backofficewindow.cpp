// The back-office window on a real contest database: layout flags on tabs
// and buttons, the password, the question bank's buttons through the editor,
// and the page conventions (digit fields, cancelled pickers).
#include "backoffice/backofficepassword.h"
#include "backoffice/layoutflags.h"
#include "backoffice/ui/backofficescreens.h"
#include "backoffice/ui/backofficewindow.h"
#include "backoffice/ui/layoutpreview.h"
#include "backoffice/ui/pagewidgets.h"
#include "backoffice/ui/questionbankpage.h"
#include "backoffice/ui/questioneditor.h"
#include "backoffice/ui/resultspage.h"
#include "backoffice/ui/settingspagewidget.h"
#include "core/shippedrows.h"
#include "core/testsupport/filesizelimit.h"
#include "core/testsupport/stagehome.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace qs;
using qs::test::StageHome;

namespace {

// Collects the captions of the tabs that are visible on the page behind the left button `button`,
// in tab order. Hidden tabs keep their index, so each index is checked with isTabVisible instead
// of counting tabs.
QStringList shownTabs(const TF_HouTaiNew &window, const QString &button)
{
    QStringList tabs;
    const QTabWidget *page = window.page(button);
    for (int i = 0; i < page->count(); ++i)
        if (page->isTabVisible(i))
            tabs << page->tabText(i);
    return tabs;
}

// Returns the first push button found at any depth under `parent` whose caption equals `text`
// exactly, or nullptr when none matches.
QPushButton *findButton(QWidget *parent, const QString &text)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Keeps the captions from buttonCaptions() whose left button is not hidden, in that list's order.
// isHidden is used rather than isVisible because most tests never show the window, and isVisible
// would then be false for every button.
QStringList shownButtons(const TF_HouTaiNew &window)
{
    QStringList shown;
    for (const QString &caption : TF_HouTaiNew::buttonCaptions())
        if (!window.button(caption)->isHidden())
            shown << caption;
    return shown;
}

} // namespace

// Each slot builds its own StageHome from the shipped rows, so no test sees another test's
// database edits. Prompts are answered from the queues on home.dialogs (textAnswers,
// buttonAnswers, fileAnswers), which must be filled before the call that prompts. What the window
// says is read back from messages.
class TestBackOfficeWindow : public QObject
{
    Q_OBJECT

private slots:
    // "后台" opens the window through the presenter.
    void opensFromTheMenu()
    {
        // The back-office screens are registered on the launcher before the command is opened. The
        // presenter's shown list records the qualified class name of each screen it was handed;
        // here there is exactly one.
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        QVERIFY(registerBackOfficeScreens(home.context->launcher));
        QVERIFY(home.context->launcher.openCommand(QStringLiteral("后台")));
        QCOMPARE(home.presenter.shown, QStringList {QStringLiteral("qs::TF_HouTaiNew")});
    }

    // Clears every ynuse flag in JMGL and pins what remains: two tabs on 基本设置, one on 环节设置, and
    // four left buttons.
    void allFlagsOff()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        // The flags are written before the window is constructed, because the left buttons read
        // them only when a window opens (see flagTiming).
        QVERIFY(home.exec(QStringLiteral("UPDATE JMGL SET ynuse = 0")));
        TF_HouTaiNew window(*home.context, home.dialogs);
        QCOMPARE(window.windowTitle(), QStringLiteral("后台管理系统"));
        // After FormShow the first left button, 基本设置, is current.
        window.FormShow();
        QCOMPARE(window.currentButton(), QStringLiteral("基本设置"));
        QCOMPARE(shownTabs(window, QStringLiteral("基本设置")), (QStringList {"基本设置", "辅助窗口"}));
        window.switchTo(QStringLiteral("环节设置"));
        QCOMPARE(shownTabs(window, QStringLiteral("环节设置")), QStringList {"环节设置"});
        QCOMPARE(shownButtons(window), (QStringList {"基本设置", "环节设置", "硬件设置", "其他设置"}));
    }

    // Saved flags reach tabs at the next page switch and the left buttons
    // only when the window opens again.
    void flagTiming()
    {
        // Saved flags are not applied everywhere at once. Tabs follow them at the next switchTo,
        // left buttons only in a window opened afterwards.
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        window.FormShow();
        // Switching to 其他设置 prompts for the password, and textAnswers answers prompts in order.
        // The answer must therefore be queued before the switch.
        home.dialogs.textAnswers.push_back(QStringLiteral("908172"));
        window.switchTo(QStringLiteral("其他设置"));
        QVERIFY(window.tabShown(QStringLiteral("其他设置"), QStringLiteral("布局设置")));
        QVERIFY(window.layoutFlag(QStringLiteral("评分系统"))->isChecked());
        window.layoutFlag(QStringLiteral("评分系统"))->setChecked(false);
        window.layoutFlag(QStringLiteral("选手设置"))->setChecked(false);
        // saveLayoutFlags writes the boxes and says 设置成功！. MenuFlagStore then reads 评分系统 back from
        // the database as off.
        window.saveLayoutFlags();
        QVERIFY(home.dialogs.said(QStringLiteral("设置成功！")));
        QVERIFY(!MenuFlagStore(home.db()).read(QStringLiteral("评分系统")));

        // This window's left button for 评分系统 stays shown although its flag is now off. A tab does
        // follow the new flags once the page is switched: 选手设置 disappears from 基本设置.
        QVERIFY(!window.button(QStringLiteral("评分系统"))->isHidden());
        window.switchTo(QStringLiteral("基本设置"));
        QVERIFY(!window.tabShown(QStringLiteral("基本设置"), QStringLiteral("选手设置")));

        // A second window built after the save reads the flags again and hides the 评分系统 button.
        TF_HouTaiNew again(*home.context, home.dialogs);
        again.FormShow();
        QVERIFY(again.button(QStringLiteral("评分系统"))->isHidden());

        // "取消" reloads the boxes from the database.
        window.layoutFlag(QStringLiteral("环节分"))->setChecked(true);
        // The unsaved tick on 环节分 is replaced by the stored value, which is off.
        window.loadLayoutFlags();
        QVERIFY(!window.layoutFlag(QStringLiteral("环节分"))->isChecked());
    }

    // There are four rows: right, wrong, empty and cancelled. `told` is the warning expected after
    // the prompt, and it is empty when nothing should follow. An empty entry is treated like a
    // wrong one, while a cancelled prompt stays silent.
    void password_data()
    {
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("told"); // after the prompt
        QTest::newRow("right") << false << QStringLiteral("908172") << true << QString();
        QTest::newRow("wrong") << false << QStringLiteral("123456") << false << wrongPasswordText();
        QTest::newRow("empty") << false << QString() << false << wrongPasswordText();
        QTest::newRow("cancelled") << true << QString() << false << QString();
    }
    void password()
    {
        QFETCH(bool, cancelled);
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        QFETCH(QString, told);
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        window.FormShow();
        // An empty optional in textAnswers cancels the prompt; a value is taken as the typed text.
        home.dialogs.textAnswers.push_back(cancelled ? std::optional<QString>() : std::optional<QString>(typed));
        window.switchTo(QStringLiteral("其他设置"));
        // The switch to the button happens whatever the answer is. Only the 布局设置 tab depends on
        // the password.
        QCOMPARE(window.currentButton(), QStringLiteral("其他设置"));
        QCOMPARE(window.tabShown(QStringLiteral("其他设置"), QStringLiteral("布局设置")), shown);
        // The prompt itself is always the first recorded message, and both its text and its title
        // are checked.
        QCOMPARE(home.dialogs.messages.front().text, QStringLiteral("请输入密码"));
        QCOMPARE(home.dialogs.messages.front().title, QStringLiteral("密码"));
        // A wrong entry is said, not left as a blank page.
        QCOMPARE(home.dialogs.messages.size(), size_t(told.isEmpty() ? 1 : 2));
        if (!told.isEmpty()) {
            // A rejected entry is recorded as a warning carrying the row's text.
            QCOMPARE(home.dialogs.messages.back().kind, QStringLiteral("warning"));
            QCOMPARE(home.dialogs.messages.back().text, told);
        }
    }

    // A device's notice while the window is up (the stage under it would
    // hide it) shows on the window's notice line, never in a box; once the
    // window has closed the stage hears them again.
    void noticesShowOnTheWindowWhileItIsUp()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        QStringList stage;
        // listenToNotices returns a handle that stopListening takes at the end. The lambda
        // collects what the stage would have shown.
        const int listening = home.dialogs.listenToNotices([&stage](const QString &text) { stage << text; });
        {
            TF_HouTaiNew window(*home.context, home.dialogs);
            window.show();
            // The window is shown and exposed before any notice is sent, so that
            // noticeLine()->isVisible() reflects a mapped window.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(window.noticeLine()->isHidden());
            home.dialogs.notify(QStringLiteral("该选手无设备！"));
            home.dialogs.notify(QStringLiteral("该选手无设备！"));
            // The same notice sent twice is listed once in notices(), and none of the notices
            // reaches the stage listener while the window is up.
            QCOMPARE(window.notices(), QStringList {QStringLiteral("该选手无设备！")});
            QVERIFY(window.noticeLine()->isVisible());
            QCOMPARE(window.noticeLine()->text(), QStringLiteral("该选手无设备！"));
            QVERIFY(stage.isEmpty());
            // After close() the window still exists, but the next notice goes to the stage; the
            // window's list stays at one entry.
            window.close();
            home.dialogs.notify(QStringLiteral("设备端口 COM1 已断开（设备已断开），正在重新连接"));
            QCOMPARE(window.notices().size(), 1);
        }
        // Once the scope has destroyed the window, the stage holds only the notice sent after
        // close. A later notice also reaches the stage, and no message box was opened at any
        // point.
        QCOMPARE(stage, QStringList {QStringLiteral("设备端口 COM1 已断开（设备已断开），正在重新连接")});
        home.dialogs.notify(QStringLiteral("找不到参赛组！"));
        QCOMPARE(stage.size(), 2);
        QVERIFY(home.dialogs.boxes().isEmpty());
        // Removes the listener, which captures the local `stage`, before that list goes out of
        // scope.
        home.dialogs.stopListening(listening);
    }

    // The bank's buttons through the editor: a group round refuses an
    // empty group, proposals follow the list, templates round-trip,
    // deleting from an empty list says so, a presentation round is inert.
    void questionBankButtons()
    {
        StageHome home(StageHome::Rows::Shipped);
        // Two rounds are inserted before open() so that the bank loads them: 选组题 with lb 2 and 讲座
        // with lb 8. The first of these is selected by default.
        QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '选组题', 2), (2, '讲座', 8)")));
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        window.FormShow();
        window.switchTo(QStringLiteral("环节设置"));
        QuestionBankPage *bank = window.questionBank();
        QCOMPARE(bank->selectedRound(), QStringLiteral("选组题"));

        int editorRuns = 0;
        std::function<void(TF_ST &)> fill;
        // Replaces the modal run of the editor. It counts runs, lets the current `fill` check and
        // set fields, and returns true as if OK had been pressed. `fill` is reassigned before each
        // call so that each step checks its own proposal.
        bank->runEditor = [&](TF_ST &editor) {
            ++editorRuns;
            fill(editor);
            return true;
        };

        // An empty list refuses deletion with 无记录！ without asking for confirmation.
        bank->deleteQuestion();
        QVERIFY(home.dialogs.said(QStringLiteral("无记录！")));

        // The first add proposes number 1, shows the group box and carries the question caption.
        // Leaving the group empty makes the add fail with the message and store nothing.
        fill = [](TF_ST &editor) {
            QVERIFY(editor.groupShown());
            QCOMPARE(editor.numberEdit()->text(), QStringLiteral("1"));
            QCOMPARE(editor.windowTitle(), QStringLiteral("题库及选项"));
        };
        bank->addQuestion();
        QVERIFY(home.dialogs.said(QStringLiteral("添加试题失败,题组不能为空！请重新添加！")));
        QVERIFY(bank->questions().isEmpty());

        // The template is stored as the code "3" rather than its caption, and the group is stored
        // as typed.
        fill = [](TF_ST &editor) {
            editor.groupBox()->setCurrentText(QStringLiteral("2"));
            editor.numberEdit()->setText(QStringLiteral("12"));
            editor.templateBox()->setCurrentText(QStringLiteral("声音题"));
            editor.questionEditor()->setPlainText(QStringLiteral("听音辨曲"));
        };
        bank->addQuestion();
        QCOMPARE(bank->questions().size(), 1);
        QCOMPARE(bank->questions().at(0).templateCode, QStringLiteral("3"));
        QCOMPARE(bank->questions().at(0).group, QStringLiteral("2"));

        // After 12 has been stored, the next proposal is 13.
        fill = [](TF_ST &editor) {
            QCOMPARE(editor.numberEdit()->text(), QStringLiteral("13"));
            editor.groupBox()->setCurrentText(QStringLiteral("2"));
        };
        bank->addQuestion();
        QCOMPARE(bank->questions().size(), 2);

        // Modify reloads the stored question into the editor and disables number and group, so
        // only the content can change. The answer typed here is saved to row 0.
        fill = [](TF_ST &editor) {
            QCOMPARE(editor.templateBox()->currentText(), QStringLiteral("声音题"));
            QVERIFY(!editor.numberEdit()->isEnabled());
            QVERIFY(!editor.groupBox()->isEnabled());
            QCOMPARE(editor.questionEditor()->plainText(), QStringLiteral("听音辨曲"));
            editor.answerEditor()->setPlainText(QStringLiteral("茉莉花"));
        };
        bank->setCurrentQuestion(0);
        bank->modifyQuestion();
        QCOMPARE(bank->questions().at(0).answer, QStringLiteral("茉莉花"));

        // Cancel at the confirmation keeps both questions; Ok then deletes the current one.
        home.dialogs.buttonAnswers.push_back(Dialogs::Button::Cancel);
        bank->deleteQuestion();
        QCOMPARE(bank->questions().size(), 2);
        home.dialogs.buttonAnswers.push_back(Dialogs::Button::Ok);
        bank->deleteQuestion();
        QCOMPARE(bank->questions().size(), 1);

        // In the presentation round, add and modify never run the editor (the run count is
        // unchanged). Messages are cleared just before delete, so the empty check shows that
        // delete says nothing.
        const int runs = editorRuns;
        bank->selectRound(QStringLiteral("讲座"));
        bank->addQuestion();
        bank->modifyQuestion();
        home.dialogs.messages.clear();
        bank->deleteQuestion();
        QCOMPARE(editorRuns, runs);
        QVERIFY(home.dialogs.messages.empty());

        bank->selectRound(QStringLiteral("选组题"));
        // Clear asks a Yes/No question with this text, and Yes removes every question of the
        // selected round.
        home.dialogs.buttonAnswers.push_back(Dialogs::Button::Yes);
        bank->clearQuestions();
        QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("确定要清空所有试题？,选择是清空,否取消"));
        QVERIFY(bank->questions().isEmpty());
    }

    // The buzz-in page: a refused time shows 00:15 and writes nothing; the
    // master ID follows mode 3.
    void buzzInPage()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        window.FormShow();
        window.switchTo(QStringLiteral("抢答系统"));
        SettingsPageWidget *page = window.settingsPage(QStringLiteral("抢答设置"));
        QVERIFY(page);
        // Controls are looked up by their settings key. Mode 3 enables the QDQ_ZKIDH field, and
        // mode 2 disables it again.
        auto *time = qobject_cast<QLineEdit *>(page->control(QStringLiteral("QDQ_XS")));
        auto *mode = qobject_cast<QLineEdit *>(page->control(QStringLiteral("QDQ_QDFS")));
        mode->setText(QStringLiteral("3"));
        QVERIFY(page->control(QStringLiteral("QDQ_ZKIDH"))->isEnabled());
        mode->setText(QStringLiteral("2"));
        QVERIFY(!page->control(QStringLiteral("QDQ_ZKIDH"))->isEnabled());

        // A time the page rejects is reset to 00:15 with 时间输入无效！. The settings file is not even
        // created, so the rejected save wrote nothing.
        time->setText(QStringLiteral("01:75"));
        page->save();
        QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("时间输入无效！"));
        QCOMPARE(time->text(), QStringLiteral("00:15"));
        QVERIFY(!QFile::exists(Settings(home.folder).path()));
        time->setText(QStringLiteral("59:59"));
        page->save();
        QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("基本设置-功能设置成功！"));
        // readRaw returns the stored string under group QDQ, key QDQ_XS, exactly as typed.
        QCOMPARE(Settings(home.folder).readRaw(QStringLiteral("QDQ"), QStringLiteral("QDQ_XS")), QStringLiteral("59:59"));
    }

    // "保存" on a full disk (the file size limit: a write past it fails as on
    // a full disk): the page's failure text, the settings file byte for byte
    // as it was.
    void pageSaveOnAFullDisk_data()
    {
        // Each row names the left tab, the settings page, its time key and the failure text that
        // page shows.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("failure");
        QTest::newRow("抢答设置") << "抢答系统"
                                  << "抢答设置"
                                  << "QDQ_XS"
                                  << "基本设置-功能设置失败！";
        QTest::newRow("计时设置") << "计时系统"
                                  << "计时设置"
                                  << "JS_JM_JSCZ"
                                  << "计时系统界面设置失败！";
    }
    void pageSaveOnAFullDisk()
    {
        QFETCH(QString, tab);
        QFETCH(QString, page);
        QFETCH(QString, key);
        QFETCH(QString, failure);
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        window.FormShow();
        window.switchTo(tab);
        SettingsPageWidget *widget = window.settingsPage(page);
        QVERIFY(widget);
        auto *time = qobject_cast<QLineEdit *>(widget->control(key));
        QVERIFY(time);
        time->setText(QStringLiteral("00:20"));
        // A first save at 00:20 must succeed and leave a file larger than 64 bytes. Because of
        // that size, a 64-byte limit is enough to make the next write fail.
        widget->save();
        QVERIFY(!home.dialogs.said(failure));
        QFile file(Settings(home.folder).path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(before.size() > 64);

        time->setText(QStringLiteral("00:40"));
        {
            // The limit holds only inside this block. The test requires it to be active, because
            // otherwise no failure would be provoked.
            test::FileSizeLimit limit(64);
            QVERIFY(limit.isActive());
            widget->save();
        }
        // The page shows its own failure text, the file is unchanged byte for byte, and the key
        // still reads 00:20 rather than 00:40. The group is chosen by the key's prefix: QDQ keys
        // live under QDQ, the others under JS_JM.
        QCOMPARE(home.dialogs.messages.back().text, failure);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(Settings(home.folder)
                     .readRaw(key.startsWith(QLatin1String("QDQ")) ? QStringLiteral("QDQ") : QStringLiteral("JS_JM"), key),
                 QStringLiteral("00:20"));
    }

    // A layout tab loads on the page switch, saves through its table, ticks
    // of a pair follow each other, the round-score choice is stored at once,
    // an empty number field is refused with the field focused.
    void layoutTabs()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        window.FormShow();
        window.switchTo(QStringLiteral("表决系统"));
        SettingsPageWidget *page = window.settingsPage(QStringLiteral("表决基本设置"));
        QVERIFY(page);
        // Layout control keys are four tab-separated parts; this one addresses the width of one
        // stage line.
        const QString width = QStringLiteral("sx\t23\t选手编号排列\tWIDTH");
        QCOMPARE(page->label(width)->text(), QStringLiteral("表决编号设置：宽"));
        auto *edit = qobject_cast<QLineEdit *>(page->control(width));
        QVERIFY(edit && !edit->text().isEmpty());
        // The preview follows the unsaved value: the stage picture changes.
        QWidget *view = page->parentWidget()->parentWidget()->parentWidget(); // viewport, scroll area, view
        // The preview draws a 1024 x 768 stage picture. It may update only after the event loop
        // runs, so QTRY_VERIFY retries the comparison after the edit.
        auto *preview = view->findChild<LayoutPreview *>();
        QVERIFY(preview && !preview->picture().isNull());
        QCOMPARE(preview->picture().size(), QSize(1024, 768));
        const QImage before = preview->picture();
        edit->setText(QStringLiteral("300"));
        QTRY_VERIFY(preview->picture() != before);
        page->save();
        QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("数据设置成功！"));
        // Clearing the field and reloading brings back 300, which shows that the save wrote it.
        edit->clear();
        page->load();
        QCOMPARE(edit->text(), QStringLiteral("300"));
        edit->clear();
        // An empty number is refused with 修改失败！, and a reload still shows 300.
        page->save();
        QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("修改失败！"));
        page->load();
        QCOMPARE(edit->text(), QStringLiteral("300"));

        // "导出布局…" and "导入布局…": the tab's lines to a file and back.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("look.tsv"));
        // The export's save dialog takes its path from fileAnswers. After 77 has been saved,
        // importing the same file restores 300. The import message is prefixed with "voting-basic:
        // ".
        home.dialogs.fileAnswers.push_back(file);
        findButton(view, QStringLiteral("导出布局…"))->click();
        QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("导出成功！"));
        edit->setText(QStringLiteral("77"));
        page->save();
        home.dialogs.fileAnswers.push_back(file);
        findButton(view, QStringLiteral("导入布局…"))->click();
        QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("voting-basic: 数据设置成功！"));
        QCOMPARE(edit->text(), QStringLiteral("300"));

        window.switchTo(QStringLiteral("评分系统"));
        page = window.settingsPage(QStringLiteral("评分设置1"));
        auto *average = qobject_cast<QCheckBox *>(page->control(QStringLiteral("caidan\t10\t平均分\tIsShow")));
        auto *total = qobject_cast<QCheckBox *>(page->control(QStringLiteral("caidan\t10\t总分\tIsShow")));
        QVERIFY(average && total);
        // The two ticks work as a pair: ticking 平均分 unticks 总分, and unticking 平均分 ticks 总分 again.
        average->setChecked(true);
        QVERIFY(!total->isChecked());
        average->setChecked(false);
        QVERIFY(total->isChecked());

        window.switchTo(QStringLiteral("记分系统"));
        page = window.settingsPage(QStringLiteral("排名界面"));
        auto *hidden = qobject_cast<QCheckBox *>(page->control(QStringLiteral("ini\tJF_PM\t-\tJF_PM_HJF")));
        QVERIFY(hidden && hidden->isChecked());
        // Clicking the ranking box writes 0 to JF_PM_HJF at once, without any save.
        hidden->click();
        QCOMPARE(Settings(home.folder).readRaw(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF")), QStringLiteral("0"));
    }

    // The keypad ports: whole names, shown only for the voting keypads, a
    // hidden text still saved.
    void hardwarePage()
    {
        StageHome home(StageHome::Rows::Shipped);
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        window.FormShow();
        window.switchTo(QStringLiteral("硬件设置"));
        SettingsPageWidget *page = window.settingsPage(QStringLiteral("硬件设置"));
        auto *model = qobject_cast<QComboBox *>(page->control(QStringLiteral("QDQ_XH")));
        auto *port = qobject_cast<QComboBox *>(page->control(QStringLiteral("QDQ_COM")));
        auto *ports = qobject_cast<QLineEdit *>(page->control(QStringLiteral("TPQ_Com")));
        QVERIFY(model && port && ports);
        // The default model hides the port list. The list is shown only when KTB-70表决器 is chosen.
        QCOMPARE(model->currentText(), QStringLiteral("KTB-50型抢答器"));
        QVERIFY(ports->isHidden());
        model->setCurrentText(QStringLiteral("KTB-70表决器"));
        QVERIFY(!ports->isHidden());
        QPushButton *add = nullptr;
        QPushButton *clear = nullptr;
        for (QPushButton *b : page->findChildren<QPushButton *>()) {
            if (b->text() == QStringLiteral("添加"))
                add = b;
            if (b->text() == QStringLiteral("清除"))
                clear = b;
        }
        QVERIFY(add && clear);
        // Clear empties the list first. Adding COM3 twice keeps a single entry, and COM4 is
        // appended after a comma.
        clear->click();
        port->setCurrentText(QStringLiteral("COM3"));
        add->click();
        add->click();
        QCOMPARE(ports->text(), QStringLiteral("COM3"));
        port->setCurrentText(QStringLiteral("COM4"));
        add->click();
        QCOMPARE(ports->text(), QStringLiteral("COM3,COM4"));
        // Switching back hides the list, but the save still writes its text under TP/TPQ_Com. The
        // chosen model is stored under TP/TPQ_XH.
        model->setCurrentText(QStringLiteral("KTB-50型抢答器"));
        QVERIFY(ports->isHidden());
        page->save();
        QCOMPARE(home.dialogs.messages.back().text, QStringLiteral("参数设置成功！"));
        QCOMPARE(Settings(home.folder).readRaw(QStringLiteral("TP"), QStringLiteral("TPQ_Com")), QStringLiteral("COM3,COM4"));
        QCOMPARE(Settings(home.folder).readRaw(QStringLiteral("TP"), QStringLiteral("TPQ_XH")), QStringLiteral("KTB-50型抢答器"));
    }

    // The statistics tab: modes switch the table and the round selector;
    // the export writes a workbook and opens it.
    void resultsTab()
    {
        StageHome home(StageHome::Rows::Shipped);
        // One round with lb 6 and one group scoring 80 are inserted before open() so that the
        // results page sees them.
        QVERIFY(home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '才艺', 6)")));
        QVERIFY(home.exec(QStringLiteral("INSERT INTO groupname (groupno, groupname, FenShu) VALUES (1, '一队', 80)")));
        home.open();
        TF_HouTaiNew window(*home.context, home.dialogs);
        window.FormShow();
        window.switchTo(QStringLiteral("记分系统"));
        ResultsPage *results = window.results();
        QVERIFY(results);
        // The round selector is hidden in the starting mode. It shows in JudgeScores mode,
        // labelled and set to the lb 6 round.
        QVERIFY(results->roundBox()->isHidden());
        results->setMode(ResultsMode::JudgeScores);
        QVERIFY(!results->roundBox()->isHidden());
        QCOMPARE(results->roundLabel()->text(), QStringLiteral("选择评分环节"));
        QCOMPARE(results->roundBox()->currentText(), QStringLiteral("才艺"));
        results->setMode(ResultsMode::Ranking);
        // In Ranking mode the cell at row 1, column 2 holds the group name, centred.
        QCOMPARE(results->table()->item(1, 2)->text(), QStringLiteral("一队"));
        QCOMPARE(results->table()->item(1, 2)->textAlignment(), int(Qt::AlignCenter));

        QTemporaryDir dir;
        QStringList openedFiles;
        // Replaces opening the exported workbook with recording its path.
        results->openExported = [&](const QString &path) { openedFiles << path; };
        home.dialogs.fileAnswers.push_back(dir.filePath(QStringLiteral("成绩.xlsx")));
        results->exportTable();
        QCOMPARE(openedFiles, QStringList {dir.filePath(QStringLiteral("成绩.xlsx"))});
        // No file answer is queued for this call, so the save dialog counts as cancelled and
        // nothing is exported or opened.
        results->exportTable(); // cancelled save dialog: nothing
        QCOMPARE(openedFiles.size(), 1);

        // The decimals text is stored in the database at once and read back as the number 3.
        results->setDecimalsText(QStringLiteral("3"));
        QCOMPARE(readResultsSettings(home.db())->decimals, 3);
    }

    // A letter typed into a number field is refused with the message;
    // digits and backspace work; a cancelled file dialog changes nothing.
    void pageConventions()
    {
        // Uses a standalone RecordingDialogs without a contest home. Typing "1a2" keeps "12" and
        // says 只能输入数字 for the letter.
        RecordingDialogs dialogs;
        QLineEdit edit;
        makeDigitField(&edit, dialogs);
        QTest::keyClicks(&edit, QStringLiteral("1a2"));
        QCOMPARE(edit.text(), QStringLiteral("12"));
        QVERIFY(dialogs.said(QStringLiteral("只能输入数字")));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("1"));

        QLineEdit file;
        file.setText(QStringLiteral("Res/images/旧.jpg"));
        BrowseLabel browse(&file, dialogs);
        // No file answer is queued, so the browse is cancelled and the old path stays.
        browse.browse(); // cancelled: no file
        QCOMPARE(file.text(), QStringLiteral("Res/images/旧.jpg"));
        dialogs.fileAnswers.push_back(QStringLiteral("/tmp/新.jpg"));
        browse.browse();
        QCOMPARE(file.text(), QStringLiteral("/tmp/新.jpg"));

        ColorLabel fc(QStringLiteral("FC"), dialogs);
        fc.setColor(Qt::red);
        // No colour answer is queued, so the pick is cancelled and red is kept.
        fc.pick(); // cancelled
        QCOMPARE(fc.color(), QColor(Qt::red));
    }
};

QTEST_MAIN(TestBackOfficeWindow)
#include "tst_backofficewindow.moc"
