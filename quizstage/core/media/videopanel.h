#pragma once
// A panel that plays a video file (.wmv, .mpg, .mp4, .webm and whatever the
// media backend decodes), drawing the frames itself so it works on the
// scaled stage and in pictures of the screen. Flash movies cannot be played:
// a ".swf" file is stood in for by a video of the same base name next to it.
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QAudioOutput;
class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace qs {

class VideoPanel : public QWidget
{
    Q_OBJECT
public:
    explicit VideoPanel(QWidget *parent = nullptr);
    ~VideoPanel() override;

    // True for the extensions played as video.
    static bool isVideoFile(const QString &file);
    static bool isFlashFile(const QString &file);
    // The file to play for a movie setting: a video as it is; for a Flash
    // movie, the video of the same base name next to it (case-insensitive);
    // "" when there is nothing playable.
    static QString movieStandIn(const QString &file);

    // Plays a video file (looping when asked); false when the file is missing.
    bool play(const QString &file, bool loop = false);
    void stop();
    void pause();
    void resume();
    bool isPlaying() const { return m_playing; }
    bool hasFrame() const { return !m_frame.isNull(); }
    QString file() const { return m_file; }

    // The picture shown when there is no frame (no movie, or before the
    // first frame).
    void setFallbackPicture(const QString &file);
    bool hasFallbackPicture() const { return !m_fallback.isNull(); }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onFrame(const QVideoFrame &frame);
    void ensurePlayer();

    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
    QAudioOutput *m_audio = nullptr;
    QImage m_frame;
    QPixmap m_fallback;
    QString m_file;
    bool m_playing = false;
};

} // namespace qs
