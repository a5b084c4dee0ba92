// The presentation viewer: PDF pages, conversion through a stand-in for
// LibreOffice (a script that writes a PDF), its cache, failure and cancel.
#include "core/media/presentationsource.h"
#include "core/media/presentationviewer.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace qs;

namespace {

// A PDF of `pages` pages, page n filled with a grey of its own.
bool writePdf(const QString &file, int pages)
{
    // Landscape pages, so a page fitted into a wider-than-tall viewer fills its width.
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        // Page i gets grey 40*(i+1), so 40, 80 and 120 for three pages; the centre pixel then
        // tells the pages apart.
        p.fillRect(QRect(0, 0, writer.width(), writer.height()), QColor(40 * (i + 1), 40 * (i + 1), 40 * (i + 1)));
        p.drawText(100, 100, QStringLiteral("Page %1").arg(i + 1));
    }
    // end() reports whether the PDF was written; callers verify it.
    return p.end();
}

// A converter that behaves like soffice: writes <base>.pdf into --outdir
// (a copy of `sample`), counting its runs in `counter`; with `sleepSeconds`
// it takes its time first; `exitCode` other than 0 fails without output.
QString writeConverter(const QString &folder, const QString &sample, const QString &counter, int sleepSeconds = 0,
                       int exitCode = 0)
{
    const QString path = folder + QStringLiteral("/fake-soffice.sh");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // On each run the script appends "run" to the counter file and sleeps. It exits with exitCode
    // when that is nonzero. Otherwise it takes the argument after --outdir as the output folder
    // and the last argument as the input, then copies sample to <outdir>/<input base>.pdf. For
    // example, "--outdir /tmp/c /x/deck.pptx" writes /tmp/c/deck.pdf.
    QString script = QStringLiteral("#!/bin/sh\n"
                                    "echo run >> '%1'\n"
                                    "sleep %2\n"
                                    "[ %3 -ne 0 ] && exit %3\n"
                                    "out=''; last=''; prev=''\n"
                                    "for a in \"$@\"; do [ \"$prev\" = --outdir ] && out=\"$a\"; prev=\"$a\"; last=\"$a\"; done\n"
                                    "base=$(basename \"$last\"); base=${base%.*}\n"
                                    "cp '%4' \"$out/$base.pdf\"\n")
                         .arg(counter)
                         .arg(sleepSeconds)
                         .arg(exitCode)
                         .arg(sample);
    f.write(script.toUtf8());
    f.close();
    // The owner must be able to execute it, because the source starts the path as a program.
    f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

int runs(const QString &counter)
{
    QFile f(counter);
    // Each run adds one line, so the newline count is the number of conversions; a counter file
    // that does not exist yet means zero runs.
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}

} // namespace

class TestPresentation : public QObject
{
    Q_OBJECT

private slots:
    void kinds()
    {
        // The suffix decides regardless of case or folder: .PPTX and .odp convert, .pdf is shown
        // directly but still counts as a presentation, .jpg is neither.
        QVERIFY(PresentationSource::needsConversion(QStringLiteral("C:/x/a.PPTX")));
        QVERIFY(PresentationSource::needsConversion(QStringLiteral("a.odp")));
        QVERIFY(!PresentationSource::needsConversion(QStringLiteral("a.pdf")));
        QVERIFY(PresentationSource::isPresentationFile(QStringLiteral("a.PDF")));
        QVERIFY(!PresentationSource::isPresentationFile(QStringLiteral("a.jpg")));
    }

    void pdfPagesAdvanceByClickAndArrows()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("slides.pdf"));
        QVERIFY(writePdf(pdf, 3));
        PresentationViewer viewer;
        viewer.resize(800, 600);
        QSignalSpy opened(&viewer, &PresentationViewer::opened);
        viewer.open(pdf);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(viewer.pageCount(), 3);
        QCOMPARE(viewer.currentPage(), 0);
        QVERIFY(!viewer.pageImage().isNull());
        // The page is fitted inside the 800x600 viewer, never larger.
        QVERIFY(viewer.pageImage().width() <= 800 && viewer.pageImage().height() <= 600);
        // The centre of page 0 (grey 40) is kept to prove that the next page renders differently
        // (grey 80).
        const QRgb firstPage = viewer.pageImage().pixel(viewer.pageImage().width() / 2, viewer.pageImage().height() / 2);

        // A left click advances one page, from 0 to 1.
        QTest::mouseClick(&viewer, Qt::LeftButton);
        QCOMPARE(viewer.currentPage(), 1);
        QVERIFY(viewer.pageImage().pixel(viewer.pageImage().width() / 2, viewer.pageImage().height() / 2) != firstPage);
        QVERIFY(viewer.handleKey(Qt::Key_Right));
        QCOMPARE(viewer.currentPage(), 2);
        QVERIFY(viewer.handleKey(Qt::Key_Right)); // stays on the last page
        QCOMPARE(viewer.currentPage(), 2);
        // A right click goes back, from the last page 2 to 1.
        QTest::mouseClick(&viewer, Qt::RightButton);
        QCOMPARE(viewer.currentPage(), 1);
        QVERIFY(viewer.handleKey(Qt::Key_Left));
        QCOMPARE(viewer.currentPage(), 0);
        // The screen's own keys are not the viewer's.
        QVERIFY(!viewer.handleKey(Qt::Key_Down));
        QVERIFY(!viewer.handleKey(Qt::Key_Escape));
    }

    void presentationsConvertOnceIntoTheCache()
    {
        QTemporaryDir dir;
        const QString sample = dir.filePath(QStringLiteral("sample.pdf"));
        QVERIFY(writePdf(sample, 2));
        const QString counter = dir.filePath(QStringLiteral("runs.txt"));
        const QString converter = writeConverter(dir.path(), sample, counter);
        // Non-ASCII characters and a space in the name check that the path reaches the converter
        // intact.
        const QString pptx = dir.filePath(QStringLiteral("第一轮 slides.pptx"));
        QFile f(pptx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not really a presentation, but the converter does not care");
        f.close();

        PresentationViewer viewer;
        viewer.resize(640, 480);
        viewer.source()->setConverterProgram(converter);
        viewer.source()->setCacheFolder(dir.filePath(QStringLiteral("cache")));
        QSignalSpy opened(&viewer, &PresentationViewer::opened);
        QSignalSpy failed(&viewer, &PresentationViewer::failed);
        viewer.open(pptx);
        // The viewer is busy right after open(), because the conversion runs while the event loop
        // goes on.
        QVERIFY(viewer.isBusy()); // the stage goes on while it converts
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 30000);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(viewer.pageCount(), 2);
        // Exactly one conversion ran for the first open.
        QCOMPARE(runs(counter), 1);
        // The converted PDF lives under the cache folder set above.
        QVERIFY(viewer.source()->pdfFile().startsWith(dir.filePath(QStringLiteral("cache"))));

        // The same contents again: from the cache, no conversion.
        viewer.open(pptx);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 30000);
        // The counter stays at 1, so the second open was served from the cache.
        QCOMPARE(runs(counter), 1);

        // Edited contents convert anew.
        QVERIFY(f.open(QIODevice::Append));
        f.write(" edited");
        f.close();
        viewer.open(pptx);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 3, 30000);
        // Appending to the file changed its contents, so a second conversion ran.
        QCOMPARE(runs(counter), 2);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("converter"); // "missing" (no such program), "none" (none found), "fails"
        QTest::addColumn<bool>("fileExists");
        // Here the set converter path does not exist, so the converter counts as missing.
        QTest::newRow("no LibreOffice") << "missing" << true;
        QTest::newRow("none on the search path") << "none" << true;
        QTest::newRow("conversion fails") << "fails" << true;
        // Here the input file is absent, so converterMissing must be false even though the row's
        // converter would fail.
        QTest::newRow("file missing") << "fails" << false;
    }
    void failures()
    {
        QFETCH(QString, converter);
        QFETCH(bool, fileExists);
        QTemporaryDir dir;
        const QString sample = dir.filePath(QStringLiteral("sample.pdf"));
        QVERIFY(writePdf(sample, 1));
        const QString ppt = dir.filePath(QStringLiteral("a.ppt"));
        if (fileExists) {
            QFile f(ppt);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // "none": a search path without soffice or libreoffice.
        const QByteArray path = qgetenv("PATH");
        const QByteArray named = qgetenv("QS_SOFFICE");
        qunsetenv("QS_SOFFICE");
        // PATH is narrowed to the temp folder, which holds no soffice, and QS_SOFFICE is unset, so
        // the "none" row cannot find a converter. The scope guard restores PATH when the test
        // ends, and QS_SOFFICE only if it had a value.
        qputenv("PATH", QFile::encodeName(dir.path()));
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            if (!named.isEmpty())
                qputenv("QS_SOFFICE", named);
        });
        PresentationViewer viewer;
        viewer.source()->setCacheFolder(dir.filePath(QStringLiteral("cache")));
        // "missing" names a program that does not exist; "fails" is a script that exits with 3 and
        // writes no PDF.
        if (converter != QLatin1String("none"))
            viewer.source()->setConverterProgram(
                converter == QLatin1String("missing")
                    ? dir.filePath(QStringLiteral("no-such-soffice"))
                    : writeConverter(dir.path(), sample, dir.filePath(QStringLiteral("n")), 0, 3));
        QSignalSpy failed(&viewer, &PresentationViewer::failed);
        viewer.open(ppt);
        // Every row must end in failed(), and afterwards the viewer is neither open nor busy.
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        QVERIFY(!viewer.isOpen());
        QVERIFY(!viewer.isBusy());
        QCOMPARE(PresentationViewer::failureText(), QStringLiteral("打开文件失败!"));
        // The operator is told what is missing only when it is LibreOffice.
        const bool noConverter = fileExists && converter != QLatin1String("fails");
        QCOMPARE(viewer.source()->converterMissing(), noConverter);
        // The shown name is passed as the contest writes it, backslashes included; the notice must
        // end with it unchanged.
        const QString notice = viewer.failureNotice(QStringLiteral("Res\\ppt\\a.ppt"));
        QVERIFY2(notice.startsWith(PresentationViewer::failureText()), qPrintable(notice));
        QVERIFY(notice.endsWith(QStringLiteral("Res\\ppt\\a.ppt")));
        QCOMPARE(notice.contains(QStringLiteral("未安装 LibreOffice（soffice）")), noConverter);
    }

    // The real LibreOffice, where it is installed (scripts/deps-show.txt):
    // an .odp it made itself converts and opens with its two pages.
    void realLibreOffice()
    {
        // An empty result means no soffice was found, and the test is skipped.
        const QString soffice = PresentationSource::findConverter();
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        QTemporaryDir dir;
        QFile flat(dir.filePath(QStringLiteral("deck.fodp")));
        QVERIFY(flat.open(QIODevice::WriteOnly));
        flat.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.presentation"><office:body><office:presentation>
<draw:page draw:name="p1"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="5cm"><draw:text-box><text:p>消防安全</text:p></draw:text-box></draw:frame></draw:page>
<draw:page draw:name="p2"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="5cm"><draw:text-box><text:p>用电安全</text:p></draw:text-box></draw:frame></draw:page>
</office:presentation></office:body></office:document>
)");
        flat.close();
        QProcess make;
        // A private user profile under the temp folder (-env:UserInstallation) keeps this headless
        // run apart from any profile already in use.
        make.start(soffice,
                   {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("p"))).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("odp"),
                    QStringLiteral("--outdir"), dir.path(), flat.fileName()});
        // First runs of soffice can be slow, so the wait is up to three minutes.
        QVERIFY(make.waitForFinished(180000));
        const QString odp = dir.filePath(QStringLiteral("deck.odp"));
        QVERIFY2(QFileInfo::exists(odp), make.readAllStandardOutput().constData());

        PresentationViewer viewer;
        viewer.resize(640, 480);
        viewer.source()->setCacheFolder(dir.filePath(QStringLiteral("cache")));
        QSignalSpy opened(&viewer, &PresentationViewer::opened);
        QSignalSpy failed(&viewer, &PresentationViewer::failed);
        viewer.open(odp);
        // The wait ends on either signal, so a failure stops it early and its reason is printed
        // below.
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty() || !failed.isEmpty(), 180000);
        QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
        QCOMPARE(viewer.pageCount(), 2);
        QVERIFY(!viewer.source()->converterMissing());
    }

    void cancelStopsASlowConversion()
    {
        QTemporaryDir dir;
        const QString sample = dir.filePath(QStringLiteral("sample.pdf"));
        QVERIFY(writePdf(sample, 1));
        const QString counter = dir.filePath(QStringLiteral("runs.txt"));
        const QString odp = dir.filePath(QStringLiteral("slow.odp"));
        QFile f(odp);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("slow");
        f.close();
        PresentationViewer viewer;
        // The 60-second sleep keeps the conversion running while cancel is tried.
        viewer.source()->setConverterProgram(writeConverter(dir.path(), sample, counter, 60));
        viewer.source()->setCacheFolder(dir.filePath(QStringLiteral("cache")));
        QSignalSpy opened(&viewer, &PresentationViewer::opened);
        QSignalSpy failed(&viewer, &PresentationViewer::failed);
        viewer.open(odp);
        // The test waits for the Converting state and then the script's first counter line, so the
        // process has really started.
        QTRY_COMPARE_WITH_TIMEOUT(viewer.source()->state(), PresentationSource::State::Converting, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(runs(counter), 1, 30000); // the converter runs; the event loop too
        // The first cancel stops the running conversion; the second finds nothing to stop and
        // returns false.
        QVERIFY(viewer.cancel());
        QCOMPARE(viewer.source()->state(), PresentationSource::State::Cancelled);
        QVERIFY(!viewer.isBusy());
        QVERIFY(!viewer.cancel());
        // The pause lets late signals from the stopped process arrive. After a cancel, neither
        // opened nor failed may be emitted.
        QTest::qWait(200);
        QCOMPARE(opened.size(), 0);
        QCOMPARE(failed.size(), 0);
    }

    void timeoutCountsAsFailure()
    {
        QTemporaryDir dir;
        const QString sample = dir.filePath(QStringLiteral("sample.pdf"));
        QVERIFY(writePdf(sample, 1));
        const QString pptx = dir.filePath(QStringLiteral("t.pptx"));
        QFile f(pptx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("t");
        f.close();
        // The source is driven directly, without a viewer, to check its own timeout.
        PresentationSource source;
        source.setConverterProgram(writeConverter(dir.path(), sample, dir.filePath(QStringLiteral("n")), 60));
        source.setCacheFolder(dir.filePath(QStringLiteral("cache")));
        // The 300 ms limit is far below the script's 60-second sleep, so the source must give up,
        // emit failed and end in State::Failed.
        source.setTimeoutMs(300);
        QSignalSpy failed(&source, &PresentationSource::failed);
        source.open(pptx);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
        QCOMPARE(source.state(), PresentationSource::State::Failed);
    }
};

QTEST_MAIN(TestPresentation)
#include "tst_presentation.moc"
