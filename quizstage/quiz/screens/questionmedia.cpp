/*
 * Shows a question's media: a picture label and a video panel on the stage, sound through the
 * shared Sound player, and a TFrmPt window for pictures and presentations. Stored file names are
 * resolved through the ProgramFolder; a file that cannot be read or played shows nothing and is
 * reported through mediaMissing. m_soundPlaying records whether this object started a sound, so
 * hide and stop cut only that sound. m_window is a guarded pointer, so it becomes null once the
 * self-deleting window closes.
 */
#include "questionmedia.h"

#include "core/media/presentationsource.h"
#include "core/media/presentationviewer.h"

#include "core/media/qtsound.h"
#include "core/media/videopanel.h"
#include "core/programfolder.h"
#include "core/sound.h"
#include "core/ui/pictureform.h"
#include "core/ui/stagegeometry.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLayout>

namespace qs {

// The folder and sound are held by reference and must outlive this object. The audio test defaults
// to QtSound::hasAudioOutput.
QuestionMedia::QuestionMedia(QWidget *stage, const QRect &videoArea, const ProgramFolder &folder, Sound &sound, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_sound(sound)
    , m_stage(stage)
    , m_hasAudio(&QtSound::hasAudioOutput)
{
    m_picture = new QLabel(stage);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->hide();
    m_video = new VideoPanel(stage);
    m_video->setGeometry(videoArea);
    m_video->hide();
}

// The destructor closes any open picture window.
QuestionMedia::~QuestionMedia() { closeWindow(); }

namespace {
// Presentations and MediaKind::None use the generic missing-file message.
QString missingText(MediaKind kind, const QString &storedFile)
{
    switch (kind) {
    case MediaKind::Picture:
        return QStringLiteral("题目图片缺失或无法读取：%1").arg(storedFile);
    case MediaKind::Video:
        return QStringLiteral("题目视频缺失：%1").arg(storedFile);
    case MediaKind::Sound:
        return QStringLiteral("题目声音缺失：%1").arg(storedFile);
    case MediaKind::Presentation:
    case MediaKind::None:
        break;
    }
    return QStringLiteral("题目文件缺失：%1").arg(storedFile);
}
} // namespace

// Used for video and sound only. The path must be an existing regular file, and an empty or false
// audio test counts as no output. Either failure emits one mediaMissing message and returns false.
bool QuestionMedia::canPlay(MediaKind kind, const QString &storedFile, const QString &file)
{
    if (!QFileInfo(file).isFile()) {
        emit mediaMissing(missingText(kind, storedFile));
        return false;
    }
    if (!m_hasAudio || !m_hasAudio()) {
        emit mediaMissing(QStringLiteral("没有声音输出设备，未播放：%1").arg(storedFile));
        return false;
    }
    return true;
}

// The format is read from the file's content rather than its extension, and embedded orientation
// is applied. An unreadable file gives a null image.
QImage QuestionMedia::readPicture(const QString &file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

bool QuestionMedia::pictureShown() const { return m_picture->isVisible() || (m_window && m_window->isVisible()); }

void QuestionMedia::show(MediaKind kind, const QString &storedFile)
{
    const QString file = m_folder.resolve(storedFile);
    switch (kind) {
    case MediaKind::Picture: {
        const QImage image = readPicture(file);
        if (image.isNull()) {
            emit mediaMissing(missingText(kind, storedFile));
            return;
        }
        // Natural size, scaled down when larger than the stage; centred.
        const QSize size = image.size().boundedTo(kStageSize) == image.size()
            ? image.size()
            : image.size().scaled(kStageSize, Qt::KeepAspectRatio);
        m_picture->setPixmap(QPixmap::fromImage(image).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_picture->setGeometry(QRect(QPoint((kStageWidth - size.width()) / 2, (kStageHeight - size.height()) / 2), size));
        m_picture->show();
        m_picture->raise();
        break;
    }
    case MediaKind::Video:
        if (!canPlay(kind, storedFile, file))
            return;
        // Any running video is stopped before the new one starts. If play fails, the panel stays
        // hidden and the operator is told.
        m_video->stop();
        if (m_video->play(file)) {
            m_video->show();
            m_video->raise();
        } else {
            emit mediaMissing(QStringLiteral("题目视频无法播放：%1").arg(storedFile));
        }
        break;
    case MediaKind::Sound:
        if (!canPlay(kind, storedFile, file))
            return;
        m_sound.PlaySound(file);
        // Recorded so that hide and stop know to stop the shared player.
        m_soundPlaying = true;
        break;
    case MediaKind::Presentation:
    case MediaKind::None:
        break;
    }
}

void QuestionMedia::hide(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Picture:
        m_picture->hide();
        break;
    case MediaKind::Video:
        m_video->stop();
        m_video->hide();
        break;
    case MediaKind::Sound:
        // The shared player is stopped only if this object started a sound, so a sound it did not
        // start keeps playing.
        if (m_soundPlaying)
            m_sound.stop();
        m_soundPlaying = false;
        break;
    case MediaKind::Presentation:
    case MediaKind::None:
        break;
    }
}

// Kinds other than pictures and presentations go to show(). Any earlier window is closed first, so
// only one is open at a time.
void QuestionMedia::openWindow(MediaKind kind, const QString &storedFile)
{
    if (kind != MediaKind::Picture && kind != MediaKind::Presentation) {
        show(kind, storedFile);
        return;
    }
    closeWindow();
    const QString file = m_folder.resolve(storedFile);
    // A picture that cannot be shown opens no window: the hall sees nothing.
    if (kind == MediaKind::Picture && readPicture(file).isNull()) {
        emit mediaMissing(missingText(kind, storedFile));
        return;
    }
    const QString code = kind == MediaKind::Presentation ? QStringLiteral("4") : QStringLiteral("1");
    auto *window = new TFrmPt(m_mainWindow);
    // The window deletes itself on close, and the QPointer m_window then turns null, which keeps
    // pictureShown and closeWindow correct after the user closes it.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setScale(m_stageScale);
    connect(window, &TFrmPt::escapePressed, this, &QuestionMedia::windowEscapePressed);
    m_window = window;
    window->showMedia(file, code);
    if (kind == MediaKind::Presentation) {
        // The window's own view gives way to the slide viewer.
        auto *viewer = new PresentationViewer(window);
        if (!m_cache.isEmpty())
            viewer->source()->setCacheFolder(m_cache);
        if (QLayout *layout = window->layout()) {
            for (int i = 0; i < layout->count(); ++i)
                if (QWidget *w = layout->itemAt(i)->widget())
                    w->hide();
            layout->addWidget(viewer);
        } else {
            viewer->setGeometry(window->rect());
        }
        viewer->show();
        viewer->setFocus();
        m_windowViewer = viewer;
        // The stored file name is captured so the notice names the file the question gives, not
        // the resolved path.
        connect(viewer, &PresentationViewer::failed, this,
                [this, viewer, storedFile] { emit presentationFailed(viewer->failureNotice(storedFile)); });
        viewer->open(file);
    }
}

// Both pointers are cleared even when the window has already gone.
void QuestionMedia::closeWindow()
{
    if (m_window)
        m_window->close();
    m_window = nullptr;
    m_windowViewer = nullptr;
}

// The picture window is left open; closeWindow closes it.
void QuestionMedia::stop()
{
    m_video->stop();
    m_video->hide();
    m_picture->hide();
    if (m_soundPlaying)
        m_sound.stop();
    m_soundPlaying = false;
}

} // namespace qs
