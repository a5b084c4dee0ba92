// The items of scoring and voting rounds on the "环节设置" tab, edited with
// TF_ST's item panels as the operator would, on a real contest database;
// and the item editors' tools (pictures, page colour, document files,
// remembered fonts).
#include "backoffice/ui/itemlistview.h"
#include "backoffice/ui/itempanels.h"
#include "backoffice/ui/questionbankpage.h"
#include "backoffice/ui/questioneditor.h"
#include "core/settings.h"
#include "core/sheets/sheetfiles.h"
#include "core/testsupport/stagehome.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

using namespace qs;
using qs::test::StageHome;

namespace {

// Runs `sql` and returns each row as its fields joined by '|', in query order; a NULL field
// becomes empty text. A failing query returns the single entry "error", so a comparison fails with
// a visible marker rather than an empty list.
QStringList rows(QSqlDatabase db, const QString &sql)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {QStringLiteral("error")};
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// Returns the horizontal header captions from left to right.
QStringList headers(const QTableWidget *table)
{
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << table->horizontalHeaderItem(c)->text();
    return out;
}

// Returns the first push button at any depth under `parent` whose caption equals `text`, or
// nullptr.
QPushButton *button(QWidget *parent, const QString &text)
{
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// How many red pixels a rich-text viewer shows for `html`, as the judging
// and rules screens show a stored document (JPEG blurs the red a little).
int redPixels(const QByteArray &html)
{
    // Renders the viewer offscreen at 400 x 300 into an RGB32 image. It counts pixels with red
    // above 220 and green and blue below 40, a tolerance wide enough for JPEG's blur.
    QTextBrowser viewer;
    viewer.resize(400, 300);
    viewer.setHtml(QString::fromUtf8(html));
    QImage shot(viewer.size(), QImage::Format_RGB32);
    viewer.render(&shot);
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            count += c.red() > 220 && c.green() < 40 && c.blue() < 40;
        }
    return count;
}

// Members are initialised in declaration order: the home, then `opened`, which opens it, then
// settings, files and page. The constructor then replaces the rounds and groups and reloads the
// page so that it lists them. The groups are inserted as 2, 1, 3, so the tests can check that
// selectors sort them by number.
struct Fixture
{
    Fixture()
    {
        home.exec(QStringLiteral("DELETE FROM sttx"));
        home.exec(QStringLiteral("INSERT INTO sttx (txno, sttx, lb) VALUES (1, '才艺展示', 6), (2, '观众表决', 7)"));
        home.exec(QStringLiteral("DELETE FROM groupname"));
        home.exec(QStringLiteral("INSERT INTO groupname (groupno, groupname) VALUES (2, '蓝队'), (1, '红队'), (3, '绿队')"));
        page.reload();
    }
    StageHome home {StageHome::Rows::Shipped};
    bool opened = (home.open(), true); // before the page reads the database
    Settings settings {home.folder};
    DiskSheetFiles files;
    QuestionBankPage page {home.db(), settings, home.dialogs, files};
};

} // namespace

class TestItemPanels : public QObject
{
    Q_OBJECT

private slots:
    // One of the three panels shows, with its caption.
    void onePanelShows_data()
    {
        // `panel` is 0 for the question panel, 1 for scoring and 2 for voting, each with the
        // caption the dialog must carry.
        QTest::addColumn<int>("panel");
        QTest::addColumn<QString>("caption");
        QTest::newRow("question") << 0 << QStringLiteral("题库及选项");
        QTest::newRow("scoring") << 1 << QStringLiteral("添加综合评分选项");
        QTest::newRow("voting") << 2 << QStringLiteral("表决项添加或修改");
    }
    void onePanelShows()
    {
        QFETCH(int, panel);
        QFETCH(QString, caption);
        StageHome home;
        const Settings settings(home.folder);
        TF_ST editor(settings, home.dialogs);
        // A dialog used for an item first and a question then shows the
        // question panel only (and the other way round).
        if (panel == 0)
            editor.prepareItem(ItemKind::Voting, RoundItem());
        else
            editor.prepareAdd(0, QStringLiteral("1"));
        if (panel == 0)
            editor.prepareAdd(0, QStringLiteral("1"));
        else
            editor.prepareItem(panel == 1 ? ItemKind::Scoring : ItemKind::Voting, RoundItem());
        // The casts give the conditional a common QWidget pointer type. The loop then counts the
        // panels that are not hidden and requires exactly one.
        QWidget *expected = panel == 0 ? editor.questionPanel()
            : panel == 1               ? static_cast<QWidget *>(editor.scoringPanel())
                                       : static_cast<QWidget *>(editor.votingPanel());
        QCOMPARE(editor.windowTitle(), caption);
        QCOMPARE(editor.shownPanel(), expected);
        int shown = 0;
        for (QWidget *p : {editor.questionPanel(), static_cast<QWidget *>(editor.scoringPanel()),
                           static_cast<QWidget *>(editor.votingPanel())})
            shown += !p->isHidden();
        QCOMPARE(shown, 1);
    }

    void scoringItems()
    {
        Fixture f;
        QSqlDatabase db = f.home.db();
        // A scoring round (lb 6) hides the question list and shows the item list with three
        // columns.
        f.page.selectRound(QStringLiteral("才艺展示"));
        QVERIFY(f.page.questionList()->isHidden());
        QVERIFY(!f.page.itemList()->isHidden());
        QCOMPARE(headers(f.page.itemList()),
                 (QStringList {QStringLiteral("编号"), QStringLiteral("被评分对象"), QStringLiteral("详细信息")}));

        // Nothing to delete: told, not asked.
        f.page.deleteQuestion();
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("无记录！")});
        f.home.dialogs.messages.clear();

        // "添加" proposes 1 as number and scored contestant; the selector
        // lists every group number in order; any text may be typed.
        QStringList offered;
        // The proposal is number 1 and contestant 1. The selector lists 1, 2, 3 in order even
        // though the groups were inserted as 2, 1, 3. The typed edit text 3 is stored as the
        // scored contestant.
        f.page.runEditor = [&offered](TF_ST &editor) {
            ScoringItemPanel *panel = editor.scoringPanel();
            offered << panel->numberEdit()->text() << panel->targetBox()->currentText();
            for (int i = 0; i < panel->targetBox()->count(); ++i)
                offered << panel->targetBox()->itemText(i);
            panel->targetBox()->setEditText(QStringLiteral("3"));
            panel->editor()->editor()->setPlainText(QStringLiteral("情景剧"));
            return true;
        };
        f.page.addQuestion();
        QCOMPARE(offered, (QStringList {"1", "1", "1", "2", "3"}));
        // The PF_XM row holds number, round name and contestant. RICH_MEMO holds the document
        // containing the text, and column 2 of the list shows its plain text.
        QCOMPARE(rows(db, QStringLiteral("SELECT BH, TX, PFDX FROM PF_XM")), QStringList {QStringLiteral("1|才艺展示|3")});
        QVERIFY(rows(db, QStringLiteral("SELECT RICH_MEMO FROM PF_XM")).first().contains(QStringLiteral("情景剧")));
        QCOMPARE(f.page.itemList()->item(0, 2)->text(), QStringLiteral("情景剧"));

        // A contestant joining later is offered when the selector drops down.
        f.home.exec(QStringLiteral("INSERT INTO groupname (groupno, groupname) VALUES (4, '黄队')"));
        offered.clear();
        // The number proposed next is 2, following item 1. refill re-reads the groups, now 1 to 4,
        // and keeps the typed text 9. Returning false stores nothing and says nothing.
        f.page.runEditor = [&offered](TF_ST &editor) {
            RefillingComboBox *target = editor.scoringPanel()->targetBox();
            offered << editor.scoringPanel()->numberEdit()->text();
            target->setEditText(QStringLiteral("9"));
            target->refill();
            for (int i = 0; i < target->count(); ++i)
                offered << target->itemText(i);
            offered << target->currentText();
            return false; // "取消"
        };
        f.page.addQuestion();
        QCOMPARE(offered, (QStringList {"2", "1", "2", "3", "4", "9"}));
        QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM PF_XM")), QStringList {QStringLiteral("1")});
        QVERIFY(f.home.dialogs.messages.empty());

        // An empty number is refused and writes nothing.
        f.page.runEditor = [](TF_ST &editor) {
            editor.scoringPanel()->numberEdit()->clear();
            return true;
        };
        f.page.addQuestion();
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("只能输入数字")});
        QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM PF_XM")), QStringList {QStringLiteral("1")});
        f.home.dialogs.messages.clear();

        // "修改" loads number, contestant and document.
        f.page.runEditor = [&offered](TF_ST &editor) {
            ScoringItemPanel *panel = editor.scoringPanel();
            offered = {panel->numberEdit()->text(), panel->targetBox()->currentText(), panel->editor()->plainText()};
            panel->targetBox()->setEditText(QStringLiteral("2"));
            return true;
        };
        f.page.modifyQuestion();
        QCOMPARE(offered, (QStringList {"1", "3", "情景剧"}));
        QCOMPARE(rows(db, QStringLiteral("SELECT BH, TX, PFDX FROM PF_XM")), QStringList {QStringLiteral("1|才艺展示|2")});

        // The round keeps its items; "删除" asks, "取消" keeps the item.
        f.page.deleteRound();
        // deleteRound refuses while the round still has items.
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("请先删除该类试题!")});
        f.home.dialogs.messages.clear();
        // The queue is assigned rather than appended, so each delete gets exactly the one answer
        // given here.
        f.home.dialogs.buttonAnswers = {Dialogs::Button::Cancel};
        f.page.deleteQuestion();
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("确认删除吗？")});
        QCOMPARE(f.page.itemList()->items().size(), 1);
        f.home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        f.page.deleteQuestion();
        QVERIFY(f.page.itemList()->items().isEmpty());
        QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM PF_XM")), QStringList {QStringLiteral("0")});
    }

    // "清空" asks with Yes and No; it clears the selected round only, and
    // the emptied round can be deleted.
    void clearItems_data()
    {
        // Each row names a round and the table that holds its items.
        QTest::addColumn<QString>("round");
        QTest::addColumn<QString>("table");
        QTest::newRow("scoring") << QStringLiteral("才艺展示") << QStringLiteral("PF_XM");
        QTest::newRow("voting") << QStringLiteral("观众表决") << QStringLiteral("TP_XM");
    }
    void clearItems()
    {
        QFETCH(QString, round);
        QFETCH(QString, table);
        Fixture f;
        // Three items go into the selected round and three into 其他, so the test shows that
        // clearing touches only the selected round's TX. The values are bound as parameters.
        for (const QString &r : {round, QStringLiteral("其他")})
            for (int bh = 1; bh <= 3; ++bh)
                f.home.exec(QStringLiteral("INSERT INTO %1 (BH, TX, PFDX) VALUES (?, ?, ?)").arg(table), {bh, r, bh});
        f.page.selectRound(round);
        QCOMPARE(f.page.itemList()->rowCount(), 3);

        // No declines the clear: one message with this text and title is recorded, and the three
        // rows stay.
        f.home.dialogs.buttonAnswers = {Dialogs::Button::No};
        f.page.clearQuestions();
        QCOMPARE(f.home.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.home.dialogs.messages.front().text, QStringLiteral("确定要清空所有内容？,选择是清空,否取消"));
        QCOMPARE(f.home.dialogs.messages.front().title, QStringLiteral("提示"));
        QCOMPARE(f.page.itemList()->rowCount(), 3);

        // The queue is empty now, and the test relies on that confirming the clear. Only the 其他
        // rows remain.
        f.page.clearQuestions();
        QCOMPARE(f.page.itemList()->rowCount(), 0);
        QCOMPARE(rows(f.home.db(), QStringLiteral("SELECT TX, COUNT(*) FROM %1 GROUP BY TX").arg(table)),
                 QStringList {QStringLiteral("其他|3")});

        f.home.dialogs.messages.clear();
        f.home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        // The emptied round can now be deleted: Ok at 确认删除吗？ removes its sttx row.
        f.page.deleteRound();
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("确认删除吗？")});
        QCOMPARE(rows(f.home.db(), QStringLiteral("SELECT COUNT(*) FROM sttx WHERE sttx = '%1'").arg(round)),
                 QStringList {QStringLiteral("0")});
    }

    void votingItems()
    {
        Fixture f;
        QSqlDatabase db = f.home.db();
        f.page.selectRound(QStringLiteral("观众表决"));
        // Voting rounds add a 投票选项 column, giving four columns.
        QCOMPARE(headers(f.page.itemList()),
                 (QStringList {QStringLiteral("编号"), QStringLiteral("被评分对象"), QStringLiteral("投票选项"),
                               QStringLiteral("详细信息")}));

        // Defaults: "单选", range 1 至 4, no options.
        QStringList seen;
        // The defaults are number 1, single choice, range 1 to 4 and no options. Of the four added
        // texts, the empty one is dropped and "  乙 " is trimmed, so TP_SZ stores 甲,乙,丙. MAX_S
        // takes the low field and XXS the high one, TP_LX is 投票表决 and JF_FS is 总分.
        f.page.runEditor = [&seen](TF_ST &editor) {
            VotingItemPanel *panel = editor.votingPanel();
            seen << panel->numberEdit()->text() << QString::number(panel->singleButton()->isChecked()) << panel->lowEdit()->text()
                 << panel->highEdit()->text() << QString::number(panel->optionList()->count());
            for (const char *option : {"甲", "  乙 ", "", "丙"}) {
                panel->optionEdit()->setText(QString::fromUtf8(option));
                panel->addOption();
            }
            panel->editor()->editor()->setPlainText(QStringLiteral("最佳节目"));
            return true;
        };
        f.page.addQuestion();
        QCOMPARE(seen, (QStringList {"1", "1", "1", "4", "0"}));
        QCOMPARE(rows(db, QStringLiteral("SELECT BH, TX, PFDX, TP_LX, TP_SZ, JF_FS, MAX_S, XXS FROM TP_XM")),
                 QStringList {QStringLiteral("1|观众表决|1|投票表决|甲,乙,丙|总分|1|4")});

        // No options store empty text; "多选" keeps its range.
        f.page.runEditor = [](TF_ST &editor) {
            VotingItemPanel *panel = editor.votingPanel();
            panel->multipleButton()->setChecked(true);
            panel->lowEdit()->setText(QStringLiteral("2"));
            panel->highEdit()->setText(QStringLiteral("3"));
            return true;
        };
        f.page.addQuestion();
        QCOMPARE(rows(db, QStringLiteral("SELECT BH, PFDX, TP_LX, TP_SZ, MAX_S, XXS FROM TP_XM WHERE BH = 2")),
                 QStringList {QStringLiteral("2|2|差额投票||2|3")});
        QCOMPARE(f.page.itemList()->item(1, 2)->text(), QStringLiteral("差额投票"));

        // A range the ballot cannot meet is refused.
        f.page.runEditor = [](TF_ST &editor) {
            editor.votingPanel()->lowEdit()->setText(QStringLiteral("3"));
            editor.votingPanel()->highEdit()->setText(QStringLiteral("2"));
            return true;
        };
        f.page.addQuestion();
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("选项范围不正确！")});
        QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM TP_XM")), QStringList {QStringLiteral("2")});

        // "修改" keeps the remembered number and scoring mode, and options
        // holding blanks and commas survive two saves.
        QVERIFY(f.home.exec(QStringLiteral("UPDATE TP_XM SET JF_FS = '平均分', PFDX = '7' WHERE BH = 1")));
        f.page.selectRound(QStringLiteral("观众表决"));
        f.page.itemList()->selectRow(0);
        for (int pass = 0; pass < 2; ++pass) {
            seen.clear();
            // Pass 0 replaces the first option with text containing a comma and blanks. Pass 1
            // only reopens the item, so `seen` holds what the first save stored.
            f.page.runEditor = [&seen, pass](TF_ST &editor) {
                VotingItemPanel *panel = editor.votingPanel();
                seen = panel->options();
                seen << QString::number(panel->singleButton()->isChecked()) << panel->editor()->plainText();
                if (pass == 0) {
                    panel->optionList()->setCurrentRow(0);
                    panel->optionEdit()->setText(QStringLiteral("A. 赞成, 全力"));
                    panel->modifyOptions();
                }
                return true;
            };
            f.page.modifyQuestion();
            f.page.itemList()->selectRow(0);
        }
        QCOMPARE(seen, (QStringList {"A. 赞成, 全力", "乙", "丙", "1", "最佳节目"}));
        // The option containing a comma is stored in double quotes and the others bare. PFDX 7 and
        // JF_FS 平均分 survive, although the editor does not show them.
        QCOMPARE(rows(db, QStringLiteral("SELECT PFDX, JF_FS, TP_SZ FROM TP_XM WHERE BH = 1")),
                 QStringList {QStringLiteral("7|平均分|\"A. 赞成, 全力\",乙,丙")});
    }

    // "添加..", "修改..", "删除.." act on the selection; a click on an option
    // copies it into "选项内容".
    void optionButtons()
    {
        StageHome home;
        // The panel is shown and sized so that the mouse click lands on real item geometry.
        // Clicking item 2 copies 丙 into the option field.
        VotingItemPanel panel(home.dialogs);
        panel.resize(700, 500);
        panel.show();
        RoundItem item;
        item.options = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};
        panel.setItem(item);
        QListWidget *list = panel.optionList();

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(panel.optionEdit()->text(), QStringLiteral("丙"));

        // Nothing happens for an empty text.
        list->item(0)->setSelected(true);
        list->item(1)->setSelected(true);
        // Blank text does nothing for modify or add, even with two options selected.
        panel.optionEdit()->setText(QStringLiteral("  "));
        panel.modifyOptions();
        panel.addOption();
        QCOMPARE(panel.options(), (QStringList {"甲", "乙", "丙", "丁"}));

        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(3)->setSelected(true);
        // Modify replaces every selected option with the trimmed text, and delete removes every
        // selected option. No message is said for any of this.
        panel.optionEdit()->setText(QStringLiteral(" 弃权 "));
        panel.modifyOptions();
        QCOMPARE(panel.options(), (QStringList {"弃权", "乙", "丙", "弃权"}));
        list->clearSelection();
        list->item(1)->setSelected(true);
        list->item(2)->setSelected(true);
        panel.deleteOptions();
        QCOMPARE(panel.options(), (QStringList {"弃权", "弃权"}));
        QVERIFY(home.dialogs.messages.empty());
    }

    // Each item editor remembers its font under its own prefix.
    void rememberedFonts_data()
    {
        // `kind` is passed as an int and cast back to ItemKind. `prefix` is the key prefix that
        // kind's font is stored under.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("scoring") << int(ItemKind::Scoring) << QStringLiteral("PF");
        QTest::newRow("voting") << int(ItemKind::Voting) << QStringLiteral("TP");
    }
    void rememberedFonts()
    {
        QFETCH(int, kind);
        QFETCH(QString, prefix);
        StageHome home;
        const Settings settings(home.folder);
        const auto editorOf = [kind](const TF_ST &dialog) {
            return ItemKind(kind) == ItemKind::Scoring ? dialog.scoringPanel()->editor() : dialog.votingPanel()->editor();
        };
        {
            TF_ST dialog(settings, home.dialogs);
            dialog.prepareItem(ItemKind(kind), RoundItem());
            QCOMPARE(editorOf(dialog)->fonts().size, QStringLiteral("14"));
            // The size selector is taken as the editor's second QComboBox child; its default is
            // 14. The dialog is destroyed at the end of the block, and afterwards ST_OP holds 28
            // under this kind's key only.
            QComboBox *size = editorOf(dialog)->findChildren<QComboBox *>().at(1);
            size->setCurrentText(QStringLiteral("28"));
        }
        QCOMPARE(settings.readString(QStringLiteral("ST_OP"), prefix + QStringLiteral("_Font_Size"), QString()),
                 QStringLiteral("28"));
        // The question editor's key stays unset, so it reads the fallback "none".
        QCOMPARE(settings.readString(QStringLiteral("ST_OP"), QStringLiteral("Question_Font_Size"), QStringLiteral("none")),
                 QStringLiteral("none"));
        TF_ST again(settings, home.dialogs);
        again.prepareItem(ItemKind(kind), RoundItem());
        // A new dialog reads 28 back and applies it to the editor's current font.
        QCOMPARE(editorOf(again)->fonts().size, QStringLiteral("28"));
        QCOMPARE(editorOf(again)->editor()->currentFont().pointSize(), 28);
    }

    // "插图" embeds the picture so the stored document shows it on its own.
    void pictureTravelsWithTheDocument_data()
    {
        // Each row is an image format name, used both for writing the picture and, lowercased, as
        // the file extension.
        QTest::addColumn<QString>("format");
        QTest::newRow("png") << QStringLiteral("PNG");
        QTest::newRow("jpeg") << QStringLiteral("JPG");
        QTest::newRow("bmp") << QStringLiteral("BMP");
    }
    void pictureTravelsWithTheDocument()
    {
        QFETCH(QString, format);
        StageHome home;
        // Writes a red picture file in the row's format.
        const QString file = home.picture(QStringLiteral("pictures/red.") + format.toLower(), Qt::red, qPrintable(format));
        ScoringItemPanel panel(home.dialogs);
        panel.editor()->editor()->setPlainText(QStringLiteral("节目"));
        // The file dialog is answered with that picture, and 插图 appears among the recorded texts.
        home.dialogs.fileAnswers = {file};
        button(&panel, QStringLiteral("插图"))->click();
        QVERIFY(home.dialogs.texts().contains(QStringLiteral("插图")));
        const QByteArray stored = panel.item().document;
        // The stored document embeds the picture as a data URI instead of referring to the file.
        QVERIFY(stored.contains("src=\"data:image/"));
        // The 64 x 48 picture shows with the file gone.
        QVERIFY(QFile::remove(file));
        // The 64 x 48 picture covers 3072 pixels. Requiring more than 2500 red ones leaves room
        // for JPEG's blurred edges.
        QVERIFY(redPixels(stored) > 2500);
    }

    // A file that is no picture, a missing one or a cancelled dialog insert
    // nothing; the first two are told.
    void pictureRefused_data()
    {
        // `content` "-" stands for a cancelled dialog and empty content for a missing file; other
        // text is written to a .png file.
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("told");
        QTest::newRow("text") << QStringLiteral("not a picture") << true;
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("cancelled") << QStringLiteral("-") << false;
    }
    void pictureRefused()
    {
        QFETCH(QString, content);
        QFETCH(bool, told);
        StageHome home;
        VotingItemPanel panel(home.dialogs);
        panel.editor()->editor()->setPlainText(QStringLiteral("标题"));
        const QByteArray before = panel.item().document;
        // An empty path as the file answer cancels the dialog.
        if (content == QStringLiteral("-"))
            home.dialogs.fileAnswers = {QString()};
        else
            home.dialogs.fileAnswers = {content.isEmpty() ? home.dir.filePath(QStringLiteral("gone.png"))
                                                          : home.file(QStringLiteral("note.png"), content.toUtf8())};
        button(&panel, QStringLiteral("插图"))->click();
        QCOMPARE(panel.item().document, before);
        // The document is unchanged in every row, and the last message is a warning exactly when
        // `told` is set.
        QCOMPARE(home.dialogs.messages.back().kind == QStringLiteral("warning"), told);
    }

    // "背景" colours the page while editing; neither the document nor the
    // settings file keep it. "保存文档" and "打开文档" move it to a file.
    void backgroundAndDocumentFiles()
    {
        StageHome home;
        const Settings settings(home.folder);
        TF_ST dialog(settings, home.dialogs);
        dialog.prepareItem(ItemKind::Scoring, RoundItem());
        QuestionTextEditor *editor = dialog.scoringPanel()->editor();
        editor->editor()->setHtml(QStringLiteral("<p><b>粗体</b>正文</p>"));
        const QByteArray before = editor->documentBytes();
        // Reads the whole settings file, or returns empty bytes when it cannot be opened, so the
        // file can be compared before and after.
        const auto settingsFile = [&settings] {
            QFile f(settings.path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray settingsBefore = settingsFile();

        // The first colour answer cancels, leaving the page colour as it was. The second sets (0,
        // 0, 128). Neither the document bytes nor the settings file change.
        home.dialogs.colorAnswers = {std::nullopt, QColor(0, 0, 128)};
        const QColor original = editor->pageColor();
        button(editor, QStringLiteral("背景"))->click();
        QCOMPARE(editor->pageColor(), original);
        button(editor, QStringLiteral("背景"))->click();
        QCOMPARE(editor->pageColor(), QColor(0, 0, 128));
        QCOMPARE(editor->documentBytes(), before);
        QCOMPARE(settingsFile(), settingsBefore);

        const QString file = home.dir.filePath(QStringLiteral("item.html"));
        home.dialogs.fileAnswers = {file};
        // Saving writes the document to the chosen file. A second editor opened on that file gets
        // the text back, with the bold kept as a font-weight style.
        button(editor, QStringLiteral("保存文档"))->click();
        QuestionTextEditor other {QString()};
        QVERIFY(other.openDocument(file));
        QCOMPARE(other.plainText(), QStringLiteral("粗体正文"));
        QVERIFY(other.documentBytes().contains("font-weight"));

        // A plain text file opens as text; an unreadable one is told.
        const QString text = home.file(QStringLiteral("note.txt"), "<b>不是标记");
        home.dialogs.fileAnswers = {text, home.dir.filePath(QStringLiteral("gone.html"))};
        button(editor, QStringLiteral("打开文档"))->click();
        QCOMPARE(editor->plainText(), QStringLiteral("<b>不是标记"));
        button(editor, QStringLiteral("打开文档"))->click();
        QCOMPARE(home.dialogs.messages.back().kind, QStringLiteral("warning"));
        QCOMPARE(editor->plainText(), QStringLiteral("<b>不是标记"));
    }

    // Stored documents come back as they were: Qt HTML as rich text, text
    // without markup as plain text, nothing as an empty document.
    void storedDocuments()
    {
        // Empty bytes stay empty, and "<3" without markup loads as plain text. Qt HTML loads as
        // rich text and saves back to the same bytes.
        QuestionTextEditor editor {QString()};
        editor.setDocumentBytes(QByteArray());
        QVERIFY(editor.documentBytes().isEmpty());
        editor.setDocumentBytes(QByteArrayLiteral("红队 <3 蓝队"));
        QCOMPARE(editor.plainText(), QStringLiteral("红队 <3 蓝队"));
        editor.editor()->setHtml(QStringLiteral("<p>一<b>二</b></p>"));
        const QByteArray stored = editor.documentBytes();
        QuestionTextEditor back {QString()};
        back.setDocumentBytes(stored);
        QCOMPARE(back.plainText(), QStringLiteral("一二"));
        QCOMPARE(back.documentBytes(), stored);
    }
};

QTEST_MAIN(TestItemPanels)
#include "tst_itempanels.moc"
