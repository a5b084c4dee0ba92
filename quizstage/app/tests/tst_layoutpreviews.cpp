// The layout tabs' previews drawn by the real stage screens: a changed value
// shows where its element is, the contest's files stay as they were, the
// screen opened after "保存" shows what the preview showed, the preview
// widget follows edits; and the two round-score ticks of "排名界面".
#include "backoffice/layoutpages.h"
#include "backoffice/ui/backofficewindow.h"
#include "backoffice/ui/layoutpreview.h"
#include "backoffice/ui/settingspagewidget.h"
#include "core/contestdb.h"
#include "core/datamodule.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/ui/screenpreviews.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagetour.h"
#include "input/linkfactory.h"
#include "screens.h"
#include "tour.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

using namespace qs;

namespace {

// Addresses are parts joined by tabs, and Area::in relies on the tab to tell an address from a
// plain number.
const QString kTab = QStringLiteral("\t");

QString sxAddress(const char *module, const char *element, const char *column)
{
    // The address of a value stored with a screen module, for example sx, 23, 图表设置 and LEFT joined
    // by tabs.
    return QStringList {QStringLiteral("sx"), QString::fromUtf8(module), QString::fromUtf8(element), QString::fromLatin1(column)}
        .join(kTab);
}

QString iniAddress(const char *section, const char *key)
{
    // The address of a value in the settings file. Its third part is always "-".
    return QStringList {QStringLiteral("ini"), QString::fromLatin1(section), QStringLiteral("-"), QString::fromLatin1(key)}.join(
        kTab);
}

// The demo contest in a throwaway program folder.
struct Contest
{
    DemoHome demo;
    ProgramFolder folder;
    // On failure the error is only printed and false is returned, so callers QVERIFY the result.
    // folder is taken from the demo only on success.
    bool make()
    {
        QString error;
        if (!demo.create(&error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        folder = demo.folder();
        return true;
    }

    LayoutValues stored(const LayoutTab &tab) const
    {
        // It uses a connection of its own whose handle goes out of scope before close, so it never
        // shares a connection with a live data module.
        const QString connection = QStringLiteral("test-stored");
        LayoutValues values;
        {
            QSqlDatabase db = ContestDatabase::open(folder.databaseFile(), connection);
            loadLayoutTab(Settings(folder), db, tab, &values);
        }
        ContestDatabase::close(connection);
        return values;
    }

    bool save(const LayoutTab &tab, const LayoutValues &values) const
    {
        const QString connection = QStringLiteral("test-save");
        bool ok = false;
        {
            QSqlDatabase db = ContestDatabase::open(folder.databaseFile(), connection);
            // Only the ok flag of saveLayoutTab's result is reported.
            ok = saveLayoutTab(Settings(folder), db, tab, values).ok;
        }
        ContestDatabase::close(connection);
        return ok;
    }
};

// Every file of the contest folder's own (not the linked pictures) with
// its bytes, and the names of everything else.
QByteArray fingerprint(const ProgramFolder &folder)
{
    QByteArray out;
    // Hidden entries and subfolders are included. A symbolic link adds only its name, because its
    // target is neither opened nor hashed.
    QDirIterator it(folder.exePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList entries;
    while (it.hasNext())
        entries << it.next();
    // Sorting makes the result independent of the iterator's order, so two fingerprints of an
    // unchanged folder compare equal.
    entries.sort();
    for (const QString &path : entries) {
        out += path.toUtf8() + '\n';
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink()) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                out += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex() + '\n';
        }
    }
    return out;
}

// The smallest rectangle holding every pixel that differs (null if none).
QRect changedArea(const QImage &a, const QImage &b)
{
    // Both images are converted to RGB32 so that pixels compare as 32-bit words whatever format
    // each image had.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size())
        return QRect(QPoint(0, 0), x.size().expandedTo(y.size()));
    // A null QRect united with a 1x1 rectangle gives that rectangle, so the area grows from
    // nothing to the bounding box of all differences and stays null when no pixel differs.
    QRect area;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (p[col] != q[col])
                area |= QRect(col, row, 1, 1);
    }
    return area;
}

// An element's rectangle from four fields: an address, or a number.
struct Area
{
    QString left, top, width, height;
    QRect in(const LayoutValues &values) const
    {
        auto number
            = [&](const QString &spec) { return spec.contains(kTab) ? values.value(spec).text.trimmed().toInt() : spec.toInt(); };
        return QRect(number(left), number(top), number(width), number(height));
    }
};

} // namespace

// This registration lets Area travel in a QTest data column.
Q_DECLARE_METATYPE(Area)

class TestLayoutPreviews : public QObject
{
    Q_OBJECT

private:
    // Filled once in initTestCase and shared by every preview drawn below.
    ScreenPreviews m_previews;

    // One changed value per row, with the rectangle of the element it
    // belongs to (before and after the change).
    void changes_data()
    {
        // The columns are the tab id, the one address changed, its new value, and the rectangle
        // the changed pixels must stay inside.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Area>("area");
        // The full stage width, matching the 1024x768 pictures checked below.
        const QString full = QStringLiteral("1024");
        {
            // The chart's rectangle is read from its four stored fields, so the check follows the
            // chart to both its old and its new position.
            const QString left = sxAddress("23", "图表设置", "LEFT");
            QTest::newRow("voting chart moved left")
                << "voting-result" << left << "200"
                << Area {left, sxAddress("23", "图表设置", "TOP"), sxAddress("23", "图表设置", "WIDTH"),
                         sxAddress("23", "图表设置", "HEIGHT")};
        }
        {
            // The event title moves down: a band across the stage.
            const QString top = iniAddress("JB_QS", "JB_QS_HDBT_TOP");
            // A band the full width of the stage and 120 high, starting at the title's top as it
            // was stored and as it is changed.
            QTest::newRow("event title lowered")
                << "title" << top << "520" << Area {QStringLiteral("0"), top, full, QStringLiteral("120")};
        }
        {
            // A larger answer: only the answer panel at the bottom changes.
            QTest::newRow("answer font larger") << "question" << iniAddress("HJ_JM", "HJ_JM_ST_DA_SIZE") << "44"
                                                << Area {QStringLiteral("0"), QStringLiteral("480"), full, QStringLiteral("288")};
        }
    }

    // Drawn through layoutScreenPicture with a ScratchHome. A null picture is returned after its
    // error is printed, so the caller's size check fails.
    QImage preview(const LayoutTab &tab, const LayoutValues &values, const ProgramFolder &live)
    {
        ScratchHome scratch;
        QString error;
        const QImage picture = layoutScreenPicture(tab, values, live, m_previews, scratch, &error);
        if (picture.isNull())
            qWarning("%s: %s", qPrintable(tab.id), qPrintable(error));
        return picture;
    }

private slots:
    void initTestCase()
    {
        // Installed before any picture is drawn, because every preview below draws text.
        installStageFonts();
        m_previews = stagePreviews();
    }

    // Every tab has its screen's opener.
    void everyTabHasAnOpener()
    {
        // The tab id is the failure message, naming any tab without an opener.
        for (const LayoutTab &tab : layoutTabs())
            QVERIFY2(m_previews.has(tab.id), qPrintable(tab.id));
    }

    void changedValueShowsWhereItsElementIs_data() { changes_data(); }
    void changedValueShowsWhereItsElementIs()
    {
        QFETCH(QString, tab);
        QFETCH(QString, address);
        QFETCH(QString, value);
        QFETCH(Area, area);
        // Each row gets a fresh demo contest, so a change made in one row never reaches the next.
        Contest contest;
        QVERIFY(contest.make());
        const LayoutTab *layout = layoutTab(tab);
        QVERIFY(layout);
        const LayoutField *field = layout->fieldAt(address);
        QVERIFY(field);
        const LayoutValues stored = contest.stored(*layout);
        LayoutValues changed = stored;
        // changed differs from stored in this one value only, so every differing pixel must come
        // from it.
        changed.insert(address, layoutValue(*field, value));

        // Taken before the live module exists and compared after both previews are drawn: drawing
        // must leave every file of the folder byte for byte as it was.
        const QByteArray before = fingerprint(contest.folder);
        RecordingDialogs quiet;
        TDM live(contest.folder, quiet, QStringLiteral("test-live"));
        // DM points at the live module while the previews draw. It must still be the same pointer
        // afterwards, and it is cleared before live goes out of scope.
        DM = &live;
        const QImage was = preview(*layout, stored, contest.folder);
        const QImage now = preview(*layout, changed, contest.folder);
        QCOMPARE(DM, &live); // never left on the scratch module
        DM = nullptr;
        QCOMPARE(fingerprint(contest.folder), before);

        // Equal sizes also make changedArea compare pixel by pixel instead of returning the whole
        // picture.
        QCOMPARE(was.size(), QSize(1024, 768));
        QCOMPARE(now.size(), QSize(1024, 768));
        const QRect changedPixels = changedArea(was, now);
        QVERIFY2(!changedPixels.isNull(), "the change does not show");
        // The union covers the element before and after the change, widened by 16 pixels on each
        // side. For the title row with a stored top T, it spans y from min(T,520)-16 to
        // max(T,520)+136, across x from -16 to 1040.
        const QRect element = (area.in(stored) | area.in(changed)).adjusted(-16, -16, 16, 16);
        QVERIFY2(element.contains(changedPixels),
                 qPrintable(QStringLiteral("changed %1,%2 %3x%4 outside the element at %5,%6 %7x%8")
                                .arg(changedPixels.x())
                                .arg(changedPixels.y())
                                .arg(changedPixels.width())
                                .arg(changedPixels.height())
                                .arg(element.x())
                                .arg(element.y())
                                .arg(element.width())
                                .arg(element.height())));
    }

    // What the preview showed is what the screen shows once the tab is
    // saved: the tour's picture of the saved contest.
    void savedScreenShowsThePreview_data()
    {
        // These are the same rows as the change test plus one more. The extra row's Area is left
        // empty because this test never fetches area.
        changes_data();
        // The round menu makes room for a raised score panel.
        QTest::newRow("score panel raised") << "score-panel" << sxAddress("1012", "分数面板", "TOP") << "420" << Area {};
    }
    void savedScreenShowsThePreview()
    {
        QFETCH(QString, tab);
        QFETCH(QString, address);
        QFETCH(QString, value);
        Contest contest;
        QVERIFY(contest.make());
        const LayoutTab *layout = layoutTab(tab);
        QVERIFY(layout);
        LayoutValues values = contest.stored(*layout);
        values.insert(address, layoutValue(*layout->fieldAt(address), value));
        // Drawn from the unsaved values. After the save, the tour draws the screen from the stored
        // contest instead.
        const QImage previewed = preview(*layout, values, contest.folder);
        QVERIFY(!previewed.isNull());
        QVERIFY(contest.save(*layout, values));

        StageTour tour;
        addTourStops(tour);
        // All tour stops are added only to find this tab's stop by name. Copying just that stop
        // into one makes runTour open a single screen and write a single picture.
        const QString stop = tour.previewStop(tab);
        QVERIFY(!stop.isEmpty());
        StageTour one;
        for (const TourStop &s : tour.stops())
            if (s.name == stop)
                one.add(s.name, s.open);
        QTemporaryDir out;
        RecordingDialogs quiet;
        TDM dm(contest.folder, quiet, QStringLiteral("test-tour"));
        // DM points at dm from before DataModuleCreate until after the tour, and is cleared before
        // dm is destroyed.
        DM = &dm;
        QVERIFY(dm.DataModuleCreate());
        RecordingSound sound;
        TourPresenter presenter(out.path());
        // No waiting and no command bar, so the written picture holds only the screen.
        presenter.settleMs = 0;
        presenter.videoWaitMs = 0;
        presenter.revealCommandBar = false;
        FakeLinks links;
        {
            // The context has its own scope, so it is destroyed before DM is cleared and before dm
            // goes away.
            StageContext context(dm, sound, presenter, &links);
            registerScreens(context.launcher);
            QCOMPARE(runTour(one, context, presenter), 1);
        }
        DM = nullptr;
        // The first written file is loaded. If nothing was written the path is empty, the image is
        // null, the sizes differ, and the comparison below fails.
        const QImage shown(presenter.written().value(0));
        // An empty QRect means the sizes match and no pixel differs.
        QCOMPARE(changedArea(shown, previewed), QRect());
    }

    // `quizstage --preview TAB OUT.png --with FILE` draws the same picture
    // through the same path, and leaves the contest as it was.
    void commandLineDrawsTheSamePicture()
    {
        Contest contest;
        QVERIFY(contest.make());
        const LayoutTab *layout = layoutTab(QStringLiteral("voting-result"));
        const QString left = sxAddress("23", "图表设置", "LEFT");
        QTemporaryDir out;
        // The --with file holds one address, a tab and a value per line. Here it moves the chart's
        // LEFT to 200.
        const QString lines = out.filePath(QStringLiteral("look.tsv"));
        {
            QFile file(lines);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write((left + kTab + QStringLiteral("200\n")).toUtf8());
        }
        const QByteArray before = fingerprint(contest.folder);
        const QString picture = out.filePath(QStringLiteral("preview.png"));
        QProcess program;
        // QS_PROGRAM_DIR must name the folder that holds the built program.
        program.start(QDir(qEnvironmentVariable("QS_PROGRAM_DIR")).filePath(QStringLiteral("quizstage")),
                      {QStringLiteral("--home"), contest.folder.exePath(), QStringLiteral("--preview"), layout->id, picture,
                       QStringLiteral("--with"), lines});
        // The separate process gets up to 60 seconds.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(fingerprint(contest.folder), before);
        LayoutValues values = contest.stored(*layout);
        values.insert(left, layoutValue(*layout->fieldAt(left), QStringLiteral("200")));
        // The expected picture is drawn in this process from the stored values with the same
        // single change.
        QCOMPARE(changedArea(QImage(picture), preview(*layout, values, contest.folder)), QRect());
    }

    // The widget: drawn by the screen when shown, following an edit.
    void previewWidgetFollowsEdits()
    {
        Contest contest;
        QVERIFY(contest.make());
        const LayoutTab *layout = layoutTab(QStringLiteral("score-panel"));
        LayoutPreview preview(*layout, contest.folder, &m_previews);
        QVERIFY(preview.drawnByScreen());
        LayoutValues values = contest.stored(*layout);
        preview.setValues(values);
        preview.resize(512, 384);
        preview.show();
        // The picture appears only after the widget is shown, so QTRY polls until it exists.
        QTRY_VERIFY(!preview.picture().isNull());
        const QImage first = preview.picture();
        // The picture has the screen's size, not the 512x384 size of the widget.
        QCOMPARE(first.size(), QSize(1024, 768));
        const QString top = sxAddress("1012", "分数面板", "TOP");
        values.insert(top, layoutValue(*layout->fieldAt(top), QStringLiteral("300")));
        QSignalSpy drawn(&preview, &LayoutPreview::pictureChanged);
        preview.setValues(values);
        // setValues does not redraw at once. The picture changes only after the quiet time, when
        // pictureChanged fires exactly once.
        QCOMPARE(preview.picture(), first); // not before the quiet time
        QTRY_COMPARE(drawn.count(), 1);
        QVERIFY(preview.picture() != first);
        // A value the save refuses keeps the last picture.
        values.insert(top, layoutValue(*layout->fieldAt(top), QString()));
        const QImage kept = preview.picture();
        preview.renderNow();
        QCOMPARE(preview.picture(), kept);
    }

    // "不显示环节分" and "显示环节分": one click stores the choice at
    // once, the other tick follows; "取消" shows what was stored.
    void roundScoreTicks_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("hiddenTicked");
        // The setting starts at "1", with 不显示环节分 ticked. Clicking one box stores the choice and
        // the other box follows, so clicking a ticked box unticks it and ticks the other. For
        // example, shown then shown stores "1" again.
        QTest::newRow("显示环节分") << QStringList {"shown"} << "0" << false;
        QTest::newRow("back to 不显示环节分") << QStringList {"shown", "hidden"} << "1" << true;
        QTest::newRow("显示环节分 unticked") << QStringList {"shown", "shown"} << "1" << true;
        QTest::newRow("不显示环节分 unticked") << QStringList {"hidden"} << "0" << false;
    }
    void roundScoreTicks()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, stored);
        QFETCH(bool, hiddenTicked);
        Contest contest;
        QVERIFY(contest.make());
        // Written before the module opens, so the page starts with 不显示环节分 ticked.
        Settings(contest.folder).write(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF"), QStringLiteral("1"));
        RecordingDialogs dialogs;
        TDM dm(contest.folder, dialogs, QStringLiteral("test-ticks"));
        QVERIFY(dm.DataModuleCreate());
        RecordingSound sound;
        RecordingPresenter presenter;
        StageContext context(dm, sound, presenter);
        TF_HouTaiNew window(context, dialogs);
        window.FormShow();
        window.switchTo(QStringLiteral("记分系统"));
        SettingsPageWidget *page = window.settingsPage(QStringLiteral("排名界面"));
        QVERIFY(page);
        const QString key = iniAddress("JF_PM", "JF_PM_HJF");
        // The tick for the stored key is found by its address. The other tick is found by object
        // name.
        auto *hidden = qobject_cast<QCheckBox *>(page->control(key));
        auto *shown = page->findChild<QCheckBox *>(QStringLiteral("round-score-shown"));
        QVERIFY(hidden && shown);
        QCOMPARE(hidden->text(), QStringLiteral("不显示环节分"));
        QCOMPARE(shown->text(), QStringLiteral("显示环节分"));
        QCOMPARE(page->label(key)->text(), QStringLiteral("环节分："));
        QVERIFY(hidden->isChecked() && !shown->isChecked());

        for (const QString &c : clicks)
            (c == QLatin1String("shown") ? shown : hidden)->click();
        QCOMPARE(hidden->isChecked(), hiddenTicked);
        QCOMPARE(shown->isChecked(), !hiddenTicked);
        // Stored without "保存".
        QCOMPARE(Settings(contest.folder).readRaw(QStringLiteral("JF_PM"), QStringLiteral("JF_PM_HJF")), stored);
        // "取消" after the other way round shows what was stored.
        hidden->setChecked(!hiddenTicked);
        // load must bring both boxes back to the stored choice after one was flipped without a
        // click.
        page->load();
        QCOMPARE(hidden->isChecked(), hiddenTicked);
        QCOMPARE(shown->isChecked(), !hiddenTicked);
    }
};

// QTEST_MAIN also creates the application object that the widgets above need.
QTEST_MAIN(TestLayoutPreviews)
#include "tst_layoutpreviews.moc"
