// The "辅助窗口" tab on a real contest database and settings file: the
// shared geometry defaults, saving, loading, modifying and deleting windows,
// the ticks of the menu entries, whole-title lookups.
#include "backoffice/ui/auxwindowpage.h"
#include "backoffice/ui/questioneditor.h"
#include "core/settings.h"
#include "core/testsupport/stagehome.h"
#include "shows/logic/pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTextEdit>

using namespace qs;
using qs::test::StageHome;

namespace {

QStringList rows(QSqlDatabase db, const QString &sql, const QVariantList &values = {})
{
    QStringList out;
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return {QStringLiteral("error")};
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

QStringList listed(const AuxWindowPage &page)
{
    QStringList out;
    for (int i = 0; i < page.menuList()->count(); ++i) {
        const QListWidgetItem *item = page.menuList()->item(i);
        out << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-"));
    }
    return out;
}

// The entries the stage's function menu offers.
QStringList offered(QSqlDatabase db)
{
    return rows(db, QStringLiteral("SELECT mc FROM JMGL WHERE FZ_CD = '辅助菜单' AND ynuse <> 0 ORDER BY bh, rowid"));
}

void click(QListWidget *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

void tick(QListWidget *list, int row)
{
    // The check box sits at the left of the row.
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 10, r.center().y()));
}

struct Fixture
{
    Fixture()
    {
        home.exec(QStringLiteral("DELETE FROM gz_read"));
        home.exec(QStringLiteral("DELETE FROM JMGL WHERE FZ_CD = '辅助菜单'"));
        page.resize(1000, 700);
        page.show();
    }
    void clearMessages() { home.dialogs.messages.clear(); }
    StageHome home {StageHome::Rows::Shipped};
    bool opened = (home.open(), true); // before the page reads the database
    Settings settings {home.folder};
    AuxWindowPage page {home.db(), settings, home.dialogs};
};

} // namespace

class TestAuxWindowPage : public QObject
{
    Q_OBJECT

private slots:
    // "添加" empties the window and fills the geometry from JB_GZ, with the
    // catalogue's defaults for keys the file lacks.
    void addFillsTheSharedDefaults()
    {
        Fixture f;
        f.home.setting(QStringLiteral("JB_GZ"), QStringLiteral("JB_GZ_TOP"), QStringLiteral("100"));
        // The tab reads the settings file once, as the back office opens.
        AuxWindowPage page(f.home.db(), Settings(f.home.folder), f.home.dialogs);
        page.titleEdit()->setText(QStringLiteral("旧"));
        page.typeBox()->setCurrentText(QStringLiteral("视频"));
        page.fileEdit()->setText(QStringLiteral("a.avi"));
        page.editor()->editor()->setPlainText(QStringLiteral("旧内容"));
        page.addWindow();
        const AuxWindow w = page.window();
        QCOMPARE((QStringList {w.title, w.type, w.file, w.top, w.left, w.width, w.height}),
                 (QStringList {"", "图文", "", "100", "16", "993", "521"}));
        QCOMPARE(w.background, QStringLiteral("C:\\Program Files\\Velmora知识竞赛系统\\images\\规则。竞赛.jpg"));
        QVERIFY(w.document.isEmpty());
        QVERIFY(f.home.dialogs.messages.empty());
    }

    void saveLoadModifyDelete()
    {
        Fixture f;
        QSqlDatabase db = f.home.db();

        // An empty title is refused.
        f.page.addWindow();
        f.page.titleEdit()->setText(QStringLiteral("  "));
        f.page.saveWindow();
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("界面标题名不能为空！")});
        QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM gz_read")), QStringList {QStringLiteral("0")});
        f.clearMessages();

        // "规则2" and then "规则": a title beginning like another is its own.
        const QString picture = f.home.picture(QStringLiteral("rules.png"), Qt::red, "PNG");
        f.page.titleEdit()->setText(QStringLiteral("规则2"));
        f.page.typeBox()->setCurrentText(QStringLiteral("PPT"));
        f.page.widthEdit()->setText(QStringLiteral("800"));
        f.page.editor()->editor()->setPlainText(QStringLiteral("第二条"));
        f.home.dialogs.fileAnswers = {picture};
        for (QPushButton *b : f.page.editor()->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("插图"))
                b->click();
        f.page.saveWindow();
        f.page.addWindow();
        f.page.titleEdit()->setText(QStringLiteral("规则"));
        f.page.editor()->editor()->setPlainText(QStringLiteral("第一条"));
        f.page.saveWindow();
        QCOMPARE(f.home.dialogs.texts(), (QStringList {"插图", "保存成功！", "保存成功！"}));
        QCOMPARE(listed(f.page), (QStringList {"规则2-", "规则-"}));
        QCOMPARE(rows(db, QStringLiteral("SELECT show_title, lx, show_width FROM gz_read ORDER BY rowid")),
                 (QStringList {"规则2|PPT|800", "规则|图文|800"}));
        QCOMPARE(rows(db, QStringLiteral("SELECT mc, ynuse, lx FROM JMGL WHERE FZ_CD = '辅助菜单' ORDER BY rowid")),
                 (QStringList {"规则2|0|菜单", "规则|0|菜单"}));
        // The rules page reads the document as HTML carrying its picture.
        const RulesText shown = rulesText(readPageRow(db, QStringLiteral("规则2"))->text);
        QVERIFY(shown.html);
        QVERIFY(shown.text.contains(QStringLiteral("第二条")));
        QVERIFY(shown.text.contains(QStringLiteral("src=\"data:image/png;base64,")));
        QCOMPARE(f.settings.readString(QStringLiteral("JB_GZ"), QStringLiteral("JB_GZ_K")), QStringLiteral("800"));
        f.clearMessages();

        // The same title again: only the refusal, nothing created.
        f.page.saveWindow();
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("界面标题名已存在！请重新输入！")});
        QCOMPARE(rows(db, QStringLiteral("SELECT COUNT(*) FROM gz_read")), QStringList {QStringLiteral("2")});
        f.clearMessages();

        // A click loads the window of that whole title.
        click(f.page.menuList(), 0);
        QCOMPARE(f.page.titleEdit()->text(), QStringLiteral("规则2"));
        QCOMPARE(f.page.typeBox()->currentText(), QStringLiteral("PPT"));
        QVERIFY(f.page.editor()->plainText().contains(QStringLiteral("第二条")));
        QVERIFY(f.page.editor()->documentBytes().contains("data:image/png"));

        // "修改" rewrites that window only; an unknown title is told.
        f.page.heightEdit()->setText(QStringLiteral("400"));
        f.page.modifyWindow();
        QCOMPARE(rows(db, QStringLiteral("SELECT show_title, show_height FROM gz_read ORDER BY rowid")),
                 (QStringList {"规则2|400", "规则|521"}));
        f.page.titleEdit()->setText(QStringLiteral("规则3"));
        f.page.modifyWindow();
        QCOMPARE(f.home.dialogs.texts(), (QStringList {"保存成功！", "界面标题名不已存在！请重新输入！"}));
        f.clearMessages();

        // A tick offers the window in the stage's function menu.
        tick(f.page.menuList(), 1);
        QCOMPARE(listed(f.page), (QStringList {"规则2-", "规则+"}));
        QCOMPARE(offered(db), QStringList {QStringLiteral("规则")});
        tick(f.page.menuList(), 0);
        QCOMPARE(offered(db), (QStringList {"规则2", "规则"}));
        tick(f.page.menuList(), 1);
        QCOMPARE(offered(db), QStringList {QStringLiteral("规则2")});

        // "删除": nothing for an empty title; asked first; "取消" keeps it.
        f.page.titleEdit()->clear();
        f.page.deleteWindow();
        QVERIFY(f.home.dialogs.messages.empty());
        click(f.page.menuList(), 0);
        f.home.dialogs.buttonAnswers = {Dialogs::Button::Cancel};
        f.page.deleteWindow();
        QCOMPARE(f.home.dialogs.texts(), QStringList {QStringLiteral("确认删除吗？")});
        QCOMPARE(listed(f.page).size(), 2);
        f.clearMessages();
        f.home.dialogs.buttonAnswers = {Dialogs::Button::Ok};
        f.page.deleteWindow();
        QCOMPARE(f.home.dialogs.texts(), (QStringList {"确认删除吗？", "数据已成功删除！"}));
        QCOMPARE(listed(f.page), QStringList {QStringLiteral("规则-")});
        QVERIFY(offered(db).isEmpty());
        QCOMPARE(rows(db, QStringLiteral("SELECT show_title FROM gz_read")), QStringList {QStringLiteral("规则")});
        const AuxWindow w = f.page.window();
        QCOMPARE((QStringList {w.title, w.type, w.file}), (QStringList {"", "图文", ""}));
        QVERIFY(w.document.isEmpty());
    }

    // A settings file that cannot be written stops "保存" and "修改" with
    // a message; nothing reaches the database.
    void settingsWriteFailureIsTold()
    {
        Fixture f;
        const QString path = f.settings.path();
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path)); // a folder where the file should be
        f.page.titleEdit()->setText(QStringLiteral("规则"));
        f.page.saveWindow();
        QCOMPARE(f.home.dialogs.messages.size(), size_t(1));
        QCOMPARE(f.home.dialogs.messages.front().kind, QStringLiteral("warning"));
        QVERIFY(f.home.dialogs.messages.front().text.startsWith(QStringLiteral("设置文件写入失败")));
        QCOMPARE(rows(f.home.db(), QStringLiteral("SELECT COUNT(*) FROM gz_read")), QStringList {QStringLiteral("0")});
        QVERIFY(f.page.menuList()->count() == 0);
    }

    // The check list lists the "辅助菜单" entries only, ticked by ynuse,
    // and an entry whose window is gone loads its title alone.
    void listsMenuEntries()
    {
        Fixture f;
        QVERIFY(f.home.exec(QStringLiteral("INSERT INTO JMGL (mc, ynuse, lx, FZ_CD, bh) VALUES "
                                           "('须知', 1, '菜单', '辅助菜单', 2), ('休息', 0, '菜单', '辅助菜单', 1), "
                                           "('别的', 1, '菜单', '主菜单', 0)")));
        f.page.reload();
        QCOMPARE(listed(f.page), (QStringList {"休息-", "须知+"}));
        click(f.page.menuList(), 1);
        QCOMPARE(f.page.titleEdit()->text(), QStringLiteral("须知"));
        QVERIFY(f.home.dialogs.messages.empty());
    }
};

QTEST_MAIN(TestAuxWindowPage)
#include "tst_auxwindowpage.moc"
