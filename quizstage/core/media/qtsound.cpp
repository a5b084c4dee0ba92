/*
 * Plays one sound at a time through Qt Multimedia. The player, audio output and device watcher are
 * built on the first playable file and reused after that. PlaySound stops the current stream,
 * checks the file and that an output device exists, then points the shared player at the file and
 * records its absolute path in m_current. The player's error and end-of-media signals clear
 * m_current, so currentFile() reads empty once playback ends or fails.
 */
#include "qtsound.h"

#include "core/logcategories.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace qs {

QtSound::QtSound(QObject *parent)
    : QObject(parent)
{
}

QtSound::~QtSound() = default;

bool QtSound::hasAudioOutput() { return !QMediaDevices::audioOutputs().isEmpty(); }

void QtSound::ensurePlayer()
{
    // Built once only; later calls reuse the same player, output and device watcher, all parented
    // to this object.
    if (m_player)
        return;
    m_devices = new QMediaDevices(this);
    m_output = new QAudioOutput(this);
    m_player = new QMediaPlayer(this);
    m_player->setAudioOutput(m_output);
    // A file that cannot be decoded ends its stream quietly.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &why) {
        qCWarning(lcMedia, "sound %s cannot be played: %s", qPrintable(m_current), qPrintable(why));
        m_current.clear();
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            m_current.clear();
    });
    // Follow the default output when devices come and go.
    connect(m_devices, &QMediaDevices::audioOutputsChanged, this,
            [this] { m_output->setDevice(QMediaDevices::defaultAudioOutput()); });
}

void QtSound::stop()
{
    if (m_player)
        m_player->stop();
    // Cleared even when no player exists yet, so currentFile() is "" after any stop().
    m_current.clear();
}

void QtSound::PlaySound(const QString &file)
{
    // The previous stream ends whatever happens next.
    stop();
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable())
        return;
    if (!hasAudioOutput())
        return;
    ensurePlayer();
    m_output->setDevice(QMediaDevices::defaultAudioOutput());
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    // The same source is not set again, so replaying the current file only calls play() again
    // after stop() rewound it.
    if (m_player->source() != url)
        m_player->setSource(url);
    m_player->play();
    m_current = info.absoluteFilePath();
}

} // namespace qs
