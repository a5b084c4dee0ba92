// Stage geometry, cell grids, backgrounds, the command bar and the fonts.
#include "core/ansi.h"
#include "core/ui/cellgrid.h"
#include "core/ui/commandbar.h"
#include "core/ui/commandrowlayout.h"
#include "core/ui/pictureform.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace qs;

namespace {
// Writes a solid 32 by 24 picture in the given format, creating any missing folders first. Tests
// that need to tell one picture from another pass different colours. A failed save is recorded
// through QVERIFY, which only returns from this helper, so the calling test goes on.
void writePicture(const QString &file, const char *format, QColor color = Qt::blue)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(file, format));
}

// Creates the file with just the four bytes "RIFF", creating folders as needed. The tests that use
// it only compare paths, so nothing checks the content.
void writeFile(const QString &file)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
}

// Builds one grid style with fixed numbers that cellPositions checks: the first cell at 120,200,
// cells of 70 by 60, 20 px between columns and 30 px between rows.
TShuXing grid(int kind, int rows, int cols)
{
    TShuXing s;
    s.Kind = kind;
    s.Rows = rows;
    s.Cols = cols;
    s.Left = 120;
    s.Top = 200;
    s.Width = 70;
    s.Height = 60;
    s.RowGap = 30;
    s.ColGap = 20;
    s.FontName = QStringLiteral("黑体");
    s.FontSize = 25;
    // 0x000000F2 puts 0xF2 in the red byte, so cellPositions expects QColor(0xF2, 0, 0).
    s.FontColor = 0x000000F2; // red as 0x00BBGGRR
    s.Bold = true;
    return s;
}
} // namespace

// Each private slot is one test case, and each *_data slot feeds the slot of the same name one row
// at a time. m_home is an empty temporary program folder that the tests share through m_folder. No
// test writes into it, so button picture lookups through m_folder find nothing.
class TestStageWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot. The stage fonts are installed here so that stageFont
    // resolves the faces checked later. m_folder is only built after the temporary folder is known
    // to exist.
    void initTestCase()
    {
        installStageFonts();
        QVERIFY(m_home.isValid());
        m_folder = ProgramFolder(m_home.path());
    }

    // Each expected corner is half of the display size minus a 1024 by 768 stage, truncated toward
    // zero. For example, 1280x1024 gives (256/2, 256/2) = (128, 128), and 1367x769 gives (343/2,
    // 1/2) = (171, 0).
    void centredStage_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("1280x1024") << QSize(1280, 1024) << QPoint(128, 128);
        QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(0, 0);
        QTest::newRow("1366x768 odd half") << QSize(1367, 769) << QPoint(171, 0);
        // Smaller displays: the halves truncate toward zero.
        QTest::newRow("800x600") << QSize(800, 600) << QPoint(-112, -84);
        // A one-pixel shortfall gives -1/2, which truncates to 0, not -1.
        QTest::newRow("1023x767") << QSize(1023, 767) << QPoint(0, 0);
    }
    // Passes an explicit display size, so the result depends only on that size and not on the
    // panel's parent.
    void centredStage()
    {
        QFETCH(QSize, display);
        QFETCH(QPoint, topLeft);
        QWidget window;
        auto *panel = new QWidget(&window);
        // The panel starts hidden, so the check after the call proves that CenterStagePanel also
        // shows it.
        panel->hide();
        CenterStagePanel(panel, display);
        QCOMPARE(panel->geometry(), QRect(topLeft, kStageSize));
        QVERIFY(!panel->isHidden());
    }

    // Without a display size, the panel is centred on its parent. That parent is exactly the stage
    // size, so the panel lands at 0,0 and its earlier 5,5,10,10 geometry is replaced.
    void panelOnTheStageCoversIt()
    {
        QWidget stage;
        stage.resize(kStageSize);
        auto *panel = new QWidget(&stage);
        panel->setGeometry(5, 5, 10, 10);
        CenterStagePanel(panel);
        QCOMPARE(panel->geometry(), QRect(QPoint(0, 0), kStageSize));
    }

    // For 1920x1080 the height limits the scale: 1080/768 = 1.40625 is less than 1920/1024. The
    // stage becomes 1440 px wide, leaving (1920 - 1440)/2 = 240 px on each side. At 1024x768 the
    // factor is 1 and the target covers the whole display.
    void scaling()
    {
        const StageScaling s = stageScalingFor(QSize(1920, 1080));
        QCOMPARE(s.factor, 1080.0 / 768.0);
        QCOMPARE(s.target, QRect(240, 0, 1440, 1080));
        QCOMPARE(stageScalingFor(QSize(1024, 768)).target, QRect(0, 0, 1024, 768));
    }

    // Each column gets 8 px per GBK byte of its longest text, headers included, plus 3. Cells
    // without an item, such as (1,0), must not disturb the result.
    void fitGridColumns()
    {
        QTableWidget table(2, 3);
        table.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("No"), QStringLiteral("x")});
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1")));
        table.setItem(1, 1, new QTableWidgetItem(QStringLiteral("第一组队伍"))); // 10 bytes in GBK
        table.setItem(0, 2, new QTableWidgetItem(QStringLiteral("abc")));
        FitGridColumns(&table);
        // "编号" is 4 bytes and beats the cell "1", giving 8 × 4 + 3 = 35.
        QCOMPARE(table.columnWidth(0), 8 * 4 + 3);  // the header "编号" is the longest
        QCOMPARE(table.columnWidth(1), 8 * 10 + 3); // a Chinese character counts 2
        // The header "x" is shorter than the cell "abc", so the cell sets the width: 8 × 3 + 3 =
        // 27.
        QCOMPARE(table.columnWidth(2), 8 * 3 + 3);
    }

    // The kind selects which widget each cell gets: 0 a caption, 1 a picture, 2 a picture panel
    // holding a caption.
    void cellPositions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("captions") << 0;
        QTest::newRow("pictures") << 1;
        QTest::newRow("picture buttons") << 2;
    }
    // Every kind must place cell [i][j] at x = j × (70 + 20) + 120 and y = i × (60 + 30) + 200.
    // For example, [1][2] lands at 300,290.
    void cellPositions()
    {
        QFETCH(int, kind);
        QWidget parent;
        parent.resize(kStageSize);
        const TShuXing s = grid(kind, 2, 3);
        const CellGrids g = BuildCells(s, &parent, m_folder);
        QCOMPARE(g.rows, 2);
        QCOMPARE(g.cols, 3);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 3; ++j) {
                const QPoint expected(j * 70 + 120 + j * 20, i * 60 + 200 + i * 30);
                // The grid list checked depends on the kind. For picture buttons the outer panel
                // carries the geometry.
                QWidget *cell = kind == 0 ? static_cast<QWidget *>(g.captions[i][j])
                    : kind == 1           ? static_cast<QWidget *>(g.pictures[i][j])
                                          : static_cast<QWidget *>(g.panels[i][j]);
                QCOMPARE(cell->pos(), expected);
                QCOMPARE(cell->parentWidget(), &parent);
                // Caption cells are not held to 70 by 60, because they resize to their text.
                if (kind != 0)
                    QCOMPARE(cell->size(), QSize(70, 60));
            }
        }
        // Setting a four-character text must widen the caption beyond the advance of three
        // characters while it stays at 300,290.
        if (kind == 0) {
            StageLabel *c = g.captions[1][2];
            QCOMPARE(c->font().bold(), true);
            QCOMPARE(c->palette().color(QPalette::WindowText), QColor(0xF2, 0, 0));
            c->setText(QStringLiteral("一二三四"));
            QVERIFY(c->width() > c->fontMetrics().horizontalAdvance(QStringLiteral("一二三")));
            QCOMPARE(c->pos(), QPoint(2 * 70 + 120 + 2 * 20, 60 + 200 + 30)); // auto-size keeps the place
        }
        if (kind == 2) {
            // The tag is the row number, the same along a row.
            QCOMPARE(g.captions[0][2]->tag(), 1);
            // The tag is one-based: row index 0 gives 1 and row index 1 gives 2. The panel's "tag"
            // property carries the same value.
            QCOMPARE(g.captions[1][0]->tag(), 2);
            QCOMPARE(g.panels[1][1]->property("tag").toInt(), 2);
            QCOMPARE(g.captions[1][1]->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    // Each row must build nothing: a kind 2 grid with no rows, a caption grid with no columns, and
    // kind 3, which none of the branches above use.
    void emptyGridsBuildNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::newRow("rows 0") << 2 << 0 << 4;
        QTest::newRow("cols 0") << 0 << 3 << 0;
        QTest::newRow("unknown kind") << 3 << 2 << 2;
    }
    // Besides the three lists being empty, the parent must be left with no children at all.
    void emptyGridsBuildNothing()
    {
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(int, cols);
        QWidget parent;
        const CellGrids g = BuildCells(grid(kind, rows, cols), &parent, m_folder);
        QVERIFY(g.panels.isEmpty() && g.pictures.isEmpty() && g.captions.isEmpty());
        QVERIFY(parent.children().isEmpty());
    }

    // The picture named in the style does not exist, so the picture comes from button/btf02.jpg
    // under the program folder.
    void buttonPictureFallsBack()
    {
        QTemporaryDir home;
        const ProgramFolder folder(home.path());
        writePicture(home.filePath(QStringLiteral("button/btf02.jpg")), "JPG", Qt::green);
        QWidget parent;
        TShuXing s = grid(2, 1, 1);
        s.Picture = QStringLiteral("C:\\nowhere\\missing.jpg");
        CellGrids g = BuildCells(s, &parent, folder);
        QVERIFY(!g.pictures[0][0]->pixmap().isNull());
        // Without the fallback the panel stays without picture.
        QTemporaryDir empty;
        // This reuses the same parent and replaces g. Only the new grid, built against an empty
        // folder, is checked.
        g = BuildCells(s, &parent, ProgramFolder(empty.path()));
        QVERIFY(g.pictures[0][0]->pixmap().isNull());
    }

    // Module pictures are written in red and the general background in green, so the centre pixel
    // tells which one is shown. Stored names use backslashes while the files use slashes, so the
    // lookup must map separators. The "JPEG" row shows that upper-case extensions are accepted.
    void background_data()
    {
        QTest::addColumn<QString>("picture"); // created under the home unless empty
        QTest::addColumn<QString>("stored");  // what the module names
        QTest::addColumn<bool>("generalExists");
        QTest::addColumn<QString>("expected"); // "module", "general" or "none"
        QTest::newRow("jpg") << "bj/a.jpg"
                             << "bj\\a.jpg" << true << "module";
        QTest::newRow("jpeg upper case") << "bj/b.JPEG"
                                         << "bj\\b.JPEG" << true << "module";
        QTest::newRow("bmp") << "bj/c.bmp"
                             << "bj\\c.bmp" << true << "module";
        // A PNG file exists: nothing is shown, not even the general background.
        QTest::newRow("png not shown") << "bj/d.png"
                                       << "bj\\d.png" << true << "none";
        // An empty picture column writes no module file, so the stored name points at nothing.
        QTest::newRow("missing: general") << ""
                                          << "bj\\gone.jpg" << true << "general";
        QTest::newRow("missing, no general") << ""
                                             << "bj\\gone.jpg" << false << "none";
        QTest::newRow("empty: general") << ""
                                        << "" << true << "general";
    }
    // The file format follows the extension of the path written. "b.JPEG" matches neither "png"
    // nor "bmp", so it is saved as JPG.
    void background()
    {
        QFETCH(QString, picture);
        QFETCH(QString, stored);
        QFETCH(bool, generalExists);
        QFETCH(QString, expected);
        QTemporaryDir home;
        const ProgramFolder folder(home.path());
        if (!picture.isEmpty())
            writePicture(home.filePath(picture),
                         picture.endsWith(QLatin1String("png"))       ? "PNG"
                             : picture.endsWith(QLatin1String("bmp")) ? "BMP"
                                                                      : "JPG",
                         Qt::red);
        // The general background lives at a fixed path under the program folder and is only
        // written when the row asks for it.
        if (generalExists)
            writePicture(home.filePath(QStringLiteral("Res/images/通用背景.jpg")), "JPG", Qt::green);
        TGNMK module;
        module.BackPicture = stored;
        QLabel label;
        // RecordingSound keeps each played path, so the test can check that a module without
        // BackSound plays nothing.
        RecordingSound sound;
        ShowBackground(folder, module, &label, sound);
        const QImage shown = label.pixmap().toImage();
        if (expected == QLatin1String("none")) {
            QVERIFY(shown.isNull());
        } else {
            QVERIFY(!shown.isNull());
            const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
            // The thresholds are loose because JPEG compression shifts pure red and green
            // slightly.
            if (expected == QLatin1String("module"))
                QVERIFY2(centre.red() > 200 && centre.green() < 60, qPrintable(centre.name()));
            else
                QVERIFY2(centre.green() > 200 && centre.red() < 60, qPrintable(centre.name()));
        }
        QVERIFY(sound.played.isEmpty());
    }

    // A track is played first, so the test can see whether ShowBackground keeps or replaces it.
    void backgroundSound()
    {
        QTemporaryDir home;
        const ProgramFolder folder(home.path());
        writeFile(home.filePath(QStringLiteral("Sound/bgm.wav")));
        RecordingSound sound;
        sound.PlaySound(QStringLiteral("/title/jingle.wav"));
        QLabel label;
        TGNMK module;
        // A missing background sound keeps what plays.
        module.BackSound = QStringLiteral("Sound\\missing.wav");
        ShowBackground(folder, module, &label, sound);
        // The missing sound leaves the current track as it was. played still holds only the first
        // call.
        QCOMPARE(sound.current, QStringLiteral("/title/jingle.wav"));
        QCOMPARE(sound.played.size(), 1);
        // An existing one replaces it.
        module.BackSound = QStringLiteral("sound\\BGM.WAV");
        ShowBackground(folder, module, &label, sound);
        QCOMPARE(sound.current, home.filePath(QStringLiteral("Sound/bgm.wav")));
    }

    // first = (1024 - count × (width + gap)) / 2, truncated. For example: 6 × 80 = 480 gives 272;
    // 13 × 70 = 910 gives 57; 3 × 51 = 153 gives 871/2 = 435; 15 × 68 = 1020 gives 2.
    void commandBarLayout_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("first");
        QTest::newRow("6 x (70 + 10)") << 6 << 70 << 10 << 272;
        QTest::newRow("13 x (66 + 4)") << 13 << 66 << 4 << 57;
        QTest::newRow("odd rest truncates") << 3 << 41 << 10 << 435;
        QTest::newRow("15 x (64 + 4): 1020 of 1024") << 15 << 64 << 4 << 2;
    }
    // The layout is checked on its own with count gaps, and then against the buttons that build
    // places. Button i sits at first + i × (width + gap), with top 730 and height 30.
    void commandBarLayout()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(int, gap);
        QFETCH(int, first);
        QWidget panel;
        panel.resize(kStageSize);
        CommandBar bar(&panel);
        TShuXing style;
        style.ButtonWidth = width;
        style.ButtonHeight = 30;
        style.ColGap = gap;
        style.Top = 730;
        QCOMPARE(CommandRowLayout::centred(count, width, style, count).first, first);
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("命令%1").arg(i);
        bar.build(names, style, m_folder);
        QCOMPARE(bar.count(), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(bar.button(i)->geometry(), QRect(first + i * (width + gap), 730, width, 30));
    }

    // Rows too wide for the stage: the formula alone would put items off
    // it (18 x (64 + 4) starts at x -100). Built as the command bar and the
    // screens build them, with captions of real menu lengths.
    void commandRowFitsStage_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("gap");
        // A gapCount of 0 counts no gaps when centring, while the items are still stepped by width
        // + gap.
        QTest::addColumn<int>("gapCount"); // -1: count, -2: count - 1
        QTest::addColumn<int>("rows");     // 0: the centred row, unchanged
        // With count - 1 gaps, 13 × 70 + 12 × 8 = 1006 px starts at 9, and the last item ends at
        // 1015.
        QTest::newRow("fits: unchanged") << 6 << 70 << 10 << -1 << 0;
        QTest::newRow("fits with n - 1 gaps: unchanged") << 13 << 70 << 8 << -2 << 0;
        QTest::newRow("fits with 3 gaps: unchanged") << 6 << 90 << 10 << 3 << 0;
        QTest::newRow("18 x (64 + 4): shrunk") << 18 << 64 << 4 << -1 << 1;
        // Counting no gaps, ten 96 px items measure 960 px and start at 32. Stepping 100 px, the
        // last item ends at 1028, past the stage.
        QTest::newRow("fits the width, centred off it: recentred") << 10 << 96 << 4 << 0 << 1;
        // 30 × 50 = 1500 px is too wide for one row, so the items wrap onto two rows.
        QTest::newRow("30 x (40 + 10): wraps") << 30 << 40 << 10 << -1 << 2;
        QTest::newRow("40 x (64 + 4): wraps") << 40 << 64 << 4 << -1 << 3;
        QTest::newRow("70 x (90 + 0), n - 1 gaps: wraps") << 70 << 90 << 0 << -2 << 4;
    }
    // Checks that every item stays on the stage without overlap, in reading order, with a readable
    // caption. It also checks that the band reaches up to the highest row.
    void commandRowFitsStage()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(int, gap);
        QFETCH(int, gapCount);
        QFETCH(int, rows);
        // Turns the negative codes into real gap counts: -1 means count gaps, -2 means count - 1.
        if (gapCount < 0)
            gapCount = gapCount == -1 ? count : count - 1;
        const QStringList lengths {QStringLiteral("环节"), QStringLiteral("抢答器"), QStringLiteral("评委评分"),
                                   QStringLiteral("选手"), QStringLiteral("环节分"), QStringLiteral("后台")};
        QStringList names;
        // Captions cycle through six real names of two to four characters, so the minimum item
        // width depends on the longest of them.
        for (int i = 0; i < count; ++i)
            names << lengths.at(i % lengths.size());
        TShuXing style;
        style.ButtonWidth = width;
        style.ButtonHeight = 30;
        style.ColGap = gap;
        style.Top = 730;
        style.FontName = QStringLiteral("黑体");
        style.FontSize = 11;
        style.Bold = true;

        QWidget panel;
        panel.resize(kStageSize);
        CommandBar bar(&panel);
        bar.build(names, style, m_folder);
        // place replaces the geometry that build set with the layout fitted to the stage.
        bar.place(commandRowLayout(names, style, gapCount, width));
        QCOMPARE(bar.count(), count);

        const CommandRowLayout centred = CommandRowLayout::centred(count, width, style, gapCount);
        // Rows that fit keep the plain centred positions and the default band top.
        if (rows == 0) {
            for (int i = 0; i < count; ++i)
                QCOMPARE(bar.button(i)->geometry(), centred.item(i));
            QCOMPARE(bar.bandTop(), CommandBar::kBandTop);
        }
        // tops collects the distinct row tops. highest ends as the smallest top, that is, the top
        // row.
        QSet<int> tops;
        int highest = style.Top;
        const int minWidth = commandMinItemWidth(names, style);
        for (int i = 0; i < count; ++i) {
            const QRect r = bar.button(i)->geometry();
            QVERIFY2(r.left() >= 0 && r.right() < 1024,
                     qPrintable(QStringLiteral("item %1 at %2..%3").arg(i).arg(r.left()).arg(r.right())));
            // Reshaped items never go below the width the longest caption needs. They only grow
            // past the style width when that minimum demands it.
            if (rows > 0)
                QVERIFY2(r.width() >= minWidth && r.width() <= qMax(width, minWidth), qPrintable(QString::number(r.width())));
            QCOMPARE(r.height(), 30);
            // Each item is checked against every earlier one, so any overlap in the whole row is
            // caught.
            for (int j = 0; j < i; ++j)
                QVERIFY2(!r.intersects(bar.button(j)->geometry()),
                         qPrintable(QStringLiteral("items %1 and %2 overlap").arg(j).arg(i)));
            // Reading order: left to right, then the next row below.
            if (i > 0) {
                const QRect before = bar.button(i - 1)->geometry();
                QVERIFY(r.top() > before.top() || (r.top() == before.top() && r.left() > before.left()));
            }
            tops << r.top();
            highest = qMin(highest, r.top());
            // Each caption fits its button, at a size the hall reads.
            StageLabel *caption = bar.caption(i);
            // The caption's text is measured in its own contents rect at its final font, which may
            // be smaller than the style's.
            const QRect text
                = QFontMetrics(caption->font()).boundingRect(caption->contentsRect(), Qt::AlignCenter, caption->text());
            QVERIFY2(text.width() <= caption->contentsRect().width(),
                     qPrintable(QStringLiteral("%1: %2 px text in %3 px").arg(caption->text()).arg(text.width()).arg(r.width())));
            QVERIFY(caption->font().pixelSize() >= kMinCommandPixelSize);
        }
        // When the row is reshaped, the number of distinct tops must equal the expected row count.
        if (rows > 0)
            QCOMPARE(int(tops.size()), rows);
        // The last row stays at the bar's top; the band reveals every row.
        QCOMPARE(bar.button(count - 1)->geometry().top(), 730);
        QCOMPARE(bar.bandTop(), qMin(int(CommandBar::kBandTop), highest));
        // A pointer on the highest row shows the bar, and one pixel above the band hides it.
        bar.setPointerY(highest);
        QVERIFY(bar.isShown());
        bar.setPointerY(qMin(int(CommandBar::kBandTop), highest) - 1);
        QVERIFY(!bar.isShown());
        // Rows are each centred.
        if (rows > 1) {
            // Each row's left margin and right margin differ by at most 1 px. right is the
            // exclusive edge (r.right() + 1), so an odd remainder is allowed.
            for (int top : std::as_const(tops)) {
                int left = 1024, right = 0;
                for (int i = 0; i < count; ++i) {
                    const QRect r = bar.button(i)->geometry();
                    if (r.top() == top) {
                        left = qMin(left, r.left());
                        right = qMax(right, r.right() + 1);
                    }
                }
                QVERIFY2(qAbs(left - (1024 - right)) <= 1,
                         qPrintable(QStringLiteral("row at %1: %2..%3").arg(top).arg(left).arg(right)));
            }
        }
    }

    // The rows put the band from 709 through 767. 708 is just above it, and 768 is the first row
    // below a 768-high stage.
    void commandBarBand_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("shown");
        QTest::newRow("above") << 708 << false;
        QTest::newRow("band top") << 709 << true;
        QTest::newRow("band bottom") << 767 << true;
        QTest::newRow("below the stage") << 768 << false;
        QTest::newRow("middle") << 384 << false;
    }
    // A single button's visibility must follow the bar's shown state.
    void commandBarBand()
    {
        QFETCH(int, y);
        QFETCH(bool, shown);
        QWidget panel;
        CommandBar bar(&panel);
        TShuXing style;
        style.ButtonWidth = 60;
        style.ButtonHeight = 25;
        style.Top = 730;
        bar.build({QStringLiteral("返回")}, style, m_folder);
        bar.setPointerY(y);
        QCOMPARE(bar.isShown(), shown);
        QCOMPARE(!bar.button(0)->isHidden(), shown);
    }

    // The picture path is the same button/btf02.jpg that serves as the fallback, so before it is
    // written there is no picture at all.
    void commandBarLook()
    {
        QTemporaryDir home;
        const ProgramFolder folder(home.path());
        QWidget panel;
        CommandBar bar(&panel);
        TShuXing style;
        style.ButtonWidth = 60;
        style.ButtonHeight = 25;
        style.Top = 730;
        // 0x00FF0000 holds FF in the blue byte, so the caption is expected in QColor(0, 0, 255).
        style.FontColor = 0x00FF0000; // blue as stored
        style.Picture = home.filePath(QStringLiteral("button/btf02.jpg"));
        // Without the picture: plain captions on the panel.
        bar.build({QStringLiteral("返回"), CommandBar::placeholderCaption()}, style, folder);
        QVERIFY(!bar.hasPictures());
        // Without pictures the caption is itself the button.
        QCOMPARE(bar.button(0), static_cast<QWidget *>(bar.caption(0)));
        QCOMPARE(bar.caption(0)->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        // With it: a picture panel holding a centred caption.
        writePicture(style.Picture, "JPG");
        // Rebuilding after the file exists must give each command a picture panel that holds its
        // caption.
        bar.build({QStringLiteral("返回"), CommandBar::placeholderCaption()}, style, folder);
        QVERIFY(bar.hasPictures());
        QCOMPARE(bar.caption(0)->parentWidget(), bar.button(0));
        QCOMPARE(bar.caption(0)->alignment(), Qt::AlignCenter);
        QCOMPARE(bar.caption(0)->cursor().shape(), Qt::PointingHandCursor);

        // Hover: red under the mouse, black when it leaves; "........" stays.
        StageLabel *c = bar.caption(0);
        // Emitting the caption's signals directly stands in for the mouse entering and leaving.
        emit c->entered();
        QCOMPARE(c->palette().color(QPalette::WindowText), QColor(Qt::red));
        emit c->left();
        // After the mouse leaves, the caption is black, not its stored blue.
        QCOMPARE(c->palette().color(QPalette::WindowText), QColor(Qt::black));
        // The placeholder caption keeps its stored colour on hover.
        emit bar.caption(1)->entered();
        QCOMPARE(bar.caption(1)->palette().color(QPalette::WindowText), QColor(0, 0, 255));

        QSignalSpy spy(&bar, &CommandBar::triggered);
        // The bar is shown before clicking. The click must emit triggered once, with the caption
        // text as its argument.
        bar.setShown(true);
        QTest::mouseClick(bar.caption(0), Qt::LeftButton);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("返回"));
    }

    // Every family, Chinese, Latin, mixed or unknown, must resolve to the same installed face.
    void fontsMapToInstalledFaces_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("face");
        QTest::newRow("黑体") << QStringLiteral("黑体") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("宋体") << QStringLiteral("宋体") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("楷体_GB2312") << QStringLiteral("楷体_GB2312") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("黑Times New Roman") << QStringLiteral("黑Times New Roman") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("unknown") << QStringLiteral("Some Serif Face") << QStringLiteral("Noto Sans CJK SC");
    }
    void fontsMapToInstalledFaces()
    {
        QFETCH(QString, family);
        QFETCH(QString, face);
        const QFont font = stageFont(family, 30, true);
        // 30 pt becomes 40 px, which matches 30 × 96 / 72.
        QCOMPARE(font.pixelSize(), 40);
        const QString resolved = QFontInfo(font).family();
        // A row with an empty face would skip the exact match and only check the glyph search
        // below.
        if (!face.isEmpty())
            QCOMPARE(resolved, face);
        // Chinese text finds real glyphs: in the face itself or in the
        // substitute that follows it.
        QStringList chain {resolved};
        // The search tries the resolved face, then the substitutes of that face and of the
        // requested family.
        chain << QFont::substitutes(resolved) << QFont::substitutes(family);
        bool found = false;
        for (const QString &f : chain) {
            QFont candidate(f);
            // A candidate counts only when the system really gives that family and the family
            // holds the glyph.
            if (QFontInfo(candidate).family() == f && QFontMetrics(candidate).inFontUcs4(0x7ADE)) // 竞
                found = true;
        }
        QVERIFY2(found, qPrintable(chain.join(QLatin1Char(','))));
    }

    // Whatever size the settings ask for, the drawn text stays inside its
    // frame (the timer disc's "00:15", "时间到" in 160 pt on a small disc).
    void textFitsItsFrame_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sizePt");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("clock in a disc") << QStringLiteral("00:15") << 72 << QSize(110, 60) << false;
        QTest::newRow("time up 160pt") << QStringLiteral("时间到") << 160 << QSize(140, 80) << false;
        QTest::newRow("fits already") << QStringLiteral("3") << 20 << QSize(200, 100) << false;
        QTest::newRow("group name") << QStringLiteral("第一代表队（\"明德\"）") << 40 << QSize(180, 50) << false;
        QTest::newRow("wrapped question") << QStringLiteral("下列哪一项不是我国古代四大发明之一？请从四个选项中选出正确答案。")
                                          << 48 << QSize(300, 160) << true;
        QTest::newRow("overtime") << QStringLiteral("-00:31") << 100 << QSize(90, 40) << false;
    }
    // fitLabel may only shrink the style's font, never enlarge it, and never below
    // kMinFittedPixelSize.
    void textFitsItsFrame()
    {
        QFETCH(QString, text);
        QFETCH(int, sizePt);
        QFETCH(QSize, frame);
        QFETCH(bool, wrap);
        QWidget canvas;
        // The canvas leaves 100 px around the frame, so the label geometry is not cut by its
        // parent.
        canvas.resize(frame + QSize(200, 200));
        QLabel label(&canvas);
        label.setWordWrap(wrap);
        label.setAlignment(Qt::AlignCenter);
        label.setText(text);
        label.setGeometry(QRect(QPoint(100, 100), frame));
        const QFont base = stageFont(QStringLiteral("黑体"), sizePt, true);
        fitLabel(&label, base);
        QVERIFY(label.font().pixelSize() <= base.pixelSize());
        QVERIFY(label.font().pixelSize() >= kMinFittedPixelSize);
        // Draw the text unclipped in the frame, on a canvas with room
        // around it, so ink outside the frame shows.
        QImage image(frame * 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRect frameRect(QPoint(frame.width(), frame.height()), frame);
        {
            QPainter painter(&image);
            painter.setFont(label.font());
            painter.setPen(Qt::black);
            painter.drawText(frameRect, Qt::AlignCenter | Qt::TextDontClip | (wrap ? Qt::TextWordWrap : 0), text);
        }
        QRect ink;
        // Every pixel darker than gray 200 is added to one bounding box of the drawn ink.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 200)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY2(!ink.isEmpty(), "nothing drawn");
        QVERIFY2(
            frameRect.contains(ink),
            qPrintable(
                QStringLiteral("ink %1,%2 %3x%4 outside frame").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        // A text that fits already keeps the style's size.
        if (QFontMetrics(base).boundingRect(QRect(QPoint(), frame), Qt::AlignCenter, text).width() <= frame.width()
            && QFontMetrics(base).height() <= frame.height())
            QCOMPARE(label.font().pixelSize(), base.pixelSize());
    }

    // Frames have no dark square corners and their text reads on them.
    void stageFrames_data()
    {
        // The frame enum is stored as an int so that it can be a data column.
        QTest::addColumn<int>("frame");
        QTest::newRow("band") << int(StageFrame::Band);
        QTest::newRow("board") << int(StageFrame::Board);
        QTest::newRow("card") << int(StageFrame::Card);
        QTest::newRow("glass") << int(StageFrame::Glass);
        QTest::newRow("winner") << int(StageFrame::Winner);
        QTest::newRow("alert") << int(StageFrame::Alert);
        QTest::newRow("warn") << int(StageFrame::Warn);
    }
    // The panel is rendered into a transparent image of 240 by 120 pixels.
    void stageFrames()
    {
        QFETCH(int, frame);
        StagePanel panel {static_cast<StageFrame>(frame)};
        panel.resize(240, 120);
        QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // All four corner pixels must stay fully transparent.
        for (const QPoint corner : {QPoint(0, 0), QPoint(239, 0), QPoint(0, 119), QPoint(239, 119)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        // The face is sampled at 120,70, just below the centre, and must be mostly opaque.
        const QColor face = QColor::fromRgba(image.pixel(120, 70));
        QVERIFY(face.alpha() > 180);
        const auto luma = [](const QColor &c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(); };
        // Uses Rec. 601 luma weights. The face and the frame's text colour must differ by more
        // than 90 of 255 in brightness.
        QVERIFY2(std::abs(luma(face) - luma(stageFrameText(StageFrame(frame)))) > 90, qPrintable(face.name()));
        // Setting QS_TEST_PICTURES saves each rendered frame to that folder so it can be looked
        // at.
        if (const QByteArray dir = qgetenv("QS_TEST_PICTURES"); !dir.isEmpty())
            image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/frame-%1.png").arg(frame));
    }

    // The second argument picks the kind of media: "1" shows a picture and "4" a PPT, each with
    // its own title.
    void pictureWindow()
    {
        QTemporaryDir home;
        const QString picture = home.filePath(QStringLiteral("题图.jpg"));
        writePicture(picture, "JPG", Qt::red);
        QWidget main;
        main.setGeometry(100, 100, 1024, 768);
        TFrmPt window(&main);
        QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
        window.showMedia(picture, QStringLiteral("1"));
        QCOMPARE(window.windowTitle(), QStringLiteral("显示图片"));
        // A picture opens at 600 by 400.
        QCOMPARE(window.size(), QSize(600, 400));
        QVERIFY(window.hasPicture());
        window.showMedia(home.filePath(QStringLiteral("讲座.ppt")), QStringLiteral("4"));
        QCOMPARE(window.windowTitle(), QStringLiteral("显示PPT"));
        QVERIFY(!window.hasPicture());

        // A picture that cannot be read shows nothing: no file name, no white box.
        window.showMedia(home.filePath(QStringLiteral("没有.jpg")), QStringLiteral("1"));
        QVERIFY(!window.hasPicture());
        const QImage shown = window.grab().toImage();
        // A failed picture leaves the window black in the centre, and every label in it has empty
        // text.
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::black));
        for (const QLabel *label : window.findChildren<QLabel *>())
            QVERIFY(label->text().isEmpty());

        // On a stage shown 1.5 times larger the window grows with it, still centred.
        window.setScale(1.5);
        window.showMedia(picture, QStringLiteral("1"));
        // At scale 1.5, 600 by 400 becomes 900 by 600.
        QCOMPARE(window.size(), QSize(900, 600));
        // Escape must emit escapePressed exactly once.
        QSignalSpy escape(&window, &TFrmPt::escapePressed);
        QTest::keyClick(&window, Qt::Key_Escape);
        QCOMPARE(escape.size(), 1);
    }

private:
    // The folder lives as long as the test object, so m_folder stays valid for every slot.
    QTemporaryDir m_home;
    ProgramFolder m_folder;
};

// QTEST_MAIN creates the application and runs the slots in order. The moc include is needed
// because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestStageWidgets)
#include "tst_stagewidgets.moc"
