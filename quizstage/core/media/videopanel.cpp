/*
 * Shows a video in a widget: a QMediaPlayer's frames go through a QVideoSink into m_frame, and
 * paintEvent stretches that over the whole widget. Without a frame it draws the fallback picture,
 * or black when there is none. play() stops any current video and builds the player and sink on
 * first use. It attaches sound only when an output device exists, then plays once or loops without
 * end. Static helpers sort files by suffix and find a video with the same base name as a Flash
 * file.
 */
#include "videopanel.h"

#include "core/logcategories.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace qs {

namespace {
// isVideoFile compares against these in lower case. The order also decides which same-named video
// movieStandIn picks first: "a.mp4" wins over "a.webm" when both exist.
const char *const kVideoSuffixes[] = {"mp4", "webm", "wmv", "mpg", "mpeg", "avi", "mkv", "ogv", "mov", "m4v", "flv"};
}

VideoPanel::VideoPanel(QWidget *parent)
    : QWidget(parent)
{
    // Every branch of paintEvent covers the whole rect (frame, fallback or black), so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

VideoPanel::~VideoPanel()
{
    if (m_player)
        m_player->stop();
}

bool VideoPanel::isVideoFile(const QString &file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    for (const char *s : kVideoSuffixes)
        if (suffix == QLatin1String(s))
            return true;
    return false;
}

bool VideoPanel::isFlashFile(const QString &file)
{
    return QFileInfo(file).suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0;
}

QString VideoPanel::movieStandIn(const QString &file)
{
    const QFileInfo info(file);
    // A video file stands for itself only when it exists: an existing "clip.mpg" gives its
    // absolute path, a missing one gives "".
    if (isVideoFile(file))
        return info.isFile() ? info.absoluteFilePath() : QString();
    if (!isFlashFile(file))
        return QString();
    const QDir dir = info.absoluteDir();
    const QString base = info.completeBaseName();
    // Names are matched without case, so "中途休息.swf" finds "中途休息.WEBM". A Flash file with no
    // same-named video gives "".
    const QStringList entries = dir.entryList(QDir::Files);
    for (const char *s : kVideoSuffixes) {
        const QString wanted = base + QLatin1Char('.') + QLatin1String(s);
        for (const QString &e : entries)
            if (e.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.absoluteFilePath(e);
    }
    return QString();
}

void VideoPanel::ensurePlayer()
{
    if (m_player)
        return;
    m_player = new QMediaPlayer(this);
    m_sink = new QVideoSink(this);
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoPanel::onFrame);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        // With an endless loop, end of media emits nothing; only a single-run video clears
        // m_playing and emits finished().
        if (status == QMediaPlayer::EndOfMedia && m_player->loops() == 1) {
            m_playing = false;
            emit finished();
        } else if (status == QMediaPlayer::InvalidMedia) {
            m_playing = false;
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &why) {
        qCWarning(lcMedia, "video %s cannot be played: %s", qPrintable(m_player->source().toString()), qPrintable(why));
        m_playing = false;
    });
}

bool VideoPanel::play(const QString &file, bool loop)
{
    // Whatever played before is dropped first, even when the new file turns out to be missing and
    // false is returned.
    stop();
    const QFileInfo info(file);
    if (!info.isFile())
        return false;
    ensurePlayer();
    // Sound only when there is somewhere to play it.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        if (!m_audio)
            m_audio = new QAudioOutput(this);
        m_audio->setDevice(QMediaDevices::defaultAudioOutput());
        m_player->setAudioOutput(m_audio);
    } else {
        m_player->setAudioOutput(nullptr);
    }
    m_file = info.absoluteFilePath();
    m_player->setLoops(loop ? QMediaPlayer::Infinite : 1);
    m_player->setSource(QUrl::fromLocalFile(m_file));
    m_player->play();
    m_playing = true;
    return true;
}

void VideoPanel::stop()
{
    if (m_player) {
        m_player->stop();
        // Clearing the source lets a later play() of the same file set it again.
        m_player->setSource(QUrl());
    }
    m_playing = false;
    // Dropping the last frame makes the next paint show the fallback picture or black.
    m_frame = QImage();
    m_file.clear();
    update();
}

void VideoPanel::pause()
{
    // Acts only while play() has a live video; after stop(), an error, invalid media or the end of
    // a single run it does nothing.
    if (m_player && m_playing)
        m_player->pause();
}

void VideoPanel::resume()
{
    if (m_player && m_playing)
        m_player->play();
}

void VideoPanel::setFallbackPicture(const QString &file)
{
    m_fallback = QPixmap(file);
    update();
}

void VideoPanel::onFrame(const QVideoFrame &frame)
{
    // Invalid frames are skipped, so the last good frame stays on screen.
    if (!frame.isValid())
        return;
    m_frame = frame.toImage();
    update();
}

void VideoPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_frame.isNull())
        p.drawImage(rect(), m_frame);
    else if (!m_fallback.isNull())
        p.drawPixmap(rect(), m_fallback);
    else
        p.fillRect(rect(), Qt::black);
}

} // namespace qs
