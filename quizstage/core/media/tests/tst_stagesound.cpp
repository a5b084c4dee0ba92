// The Qt Multimedia sound player and the video panel: silence instead of
// errors when there is no device or no file, and the Flash stand-ins.
#include "core/media/qtsound.h"
#include "core/media/videopanel.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qs;

class TestStageSound : public QObject
{
    Q_OBJECT

private slots:
    // A missing path and an empty path both return from PlaySound before any player exists,
    // leaving currentFile() empty.
    void missingOrUnreadableFilesAreSilent()
    {
        QTemporaryDir dir;
        QtSound sound;
        sound.PlaySound(dir.filePath(QStringLiteral("missing.wav")));
        QVERIFY(sound.currentFile().isEmpty());
        sound.PlaySound(QString());
        QVERIFY(sound.currentFile().isEmpty());
        // Not a sound at all: the stream ends quietly (or never starts without
        // an output device).
        const QString junk = dir.filePath(QStringLiteral("junk.wav"));
        QFile f(junk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a sound");
        f.close();
        sound.PlaySound(junk);
        // Without an output device, PlaySound returns before recording the path. With one, the
        // junk file is recorded first, then cleared by the player's error or invalid-media signal,
        // so the test waits up to 10 seconds.
        if (!QtSound::hasAudioOutput())
            QVERIFY(sound.currentFile().isEmpty());
        else
            QTRY_VERIFY_WITH_TIMEOUT(sound.currentFile().isEmpty(), 10000);
        sound.stop();
        QVERIFY(sound.currentFile().isEmpty());
    }

    void flashStandIns()
    {
        QTemporaryDir dir;
        auto touch = [&dir](const QString &name) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        touch(QStringLiteral("中途休息.swf"));
        touch(QStringLiteral("中途休息.WEBM"));
        touch(QStringLiteral("title.swf"));
        touch(QStringLiteral("clip.mpg"));
        // Only a Flash file with a same-named video resolves. "title.swf" has no partner and gives
        // "", "clip.mpg" resolves to itself, and a picture is neither kind.
        QCOMPARE(VideoPanel::movieStandIn(dir.filePath(QStringLiteral("中途休息.swf"))),
                 dir.filePath(QStringLiteral("中途休息.WEBM")));
        QCOMPARE(VideoPanel::movieStandIn(dir.filePath(QStringLiteral("title.swf"))), QString());
        QCOMPARE(VideoPanel::movieStandIn(dir.filePath(QStringLiteral("clip.mpg"))), dir.filePath(QStringLiteral("clip.mpg")));
        QCOMPARE(VideoPanel::movieStandIn(dir.filePath(QStringLiteral("picture.png"))), QString());
        QVERIFY(VideoPanel::isFlashFile(QStringLiteral("a.SWF")));
        QVERIFY(VideoPanel::isVideoFile(QStringLiteral("a.WMV")));
    }

    void videoPanelShowsItsFallback()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("fallback.png"));
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(picture));
        VideoPanel panel;
        panel.resize(64, 48);
        // A missing file makes play() return false before any player is built, so the panel paints
        // its fallback; the centre pixel of the 64x48 grab must be its green.
        QVERIFY(!panel.play(dir.filePath(QStringLiteral("missing.mp4"))));
        QVERIFY(!panel.isPlaying());
        panel.setFallbackPicture(picture);
        const QImage shown = panel.grab().toImage();
        QCOMPARE(shown.pixelColor(32, 24), QColor(Qt::green));
    }
};

QTEST_MAIN(TestStageSound)
#include "tst_stagesound.moc"
