#pragma once
// The media attached to a question: a picture centred on the stage, a video
// in its panel, a sound through the show's sound player, and the picture
// window (TFrmPt) that shows a picture, or a presentation through the slide
// viewer. Videos and sounds play only when the file exists and the machine
// has a sound output. A file that is missing or cannot be read shows and
// plays nothing on the stage; the operator is told once (mediaMissing).
#include "core/media/presentationviewer.h"

#include "core/ui/pictureform.h"
#include "quiz/logic/questionrow.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace qs {

class PresentationViewer;
class ProgramFolder;
class Sound;
class TFrmPt;
class VideoPanel;

class QuestionMedia : public QObject
{
    Q_OBJECT
public:
    QuestionMedia(QWidget *stage, const QRect &videoArea, const ProgramFolder &folder, Sound &sound, QObject *parent = nullptr);
    ~QuestionMedia() override;

    // Overrides the test for a sound output (tests).
    void setHasAudioOutput(std::function<bool()> test) { m_hasAudio = std::move(test); }
    void setPresentationCache(const QString &folder) { m_cache = folder; }
    // The window the picture window centres on, and how much the stage is
    // enlarged there (the picture window grows with it).
    void setMainWindow(QWidget *window, double stageScale = 1.0)
    {
        m_mainWindow = window;
        m_stageScale = stageScale;
    }
    // Whether a picture is shown, on the stage or in the picture window.
    bool pictureShown() const;

    // "播放": show / hide the question's media on the stage.
    void show(MediaKind kind, const QString &storedFile);
    void hide(MediaKind kind);
    // The play button: pictures and presentations in the picture window.
    void openWindow(MediaKind kind, const QString &storedFile);
    void closeWindow();
    // Everything stopped and hidden (reset, next question, close).
    void stop();

    QLabel *picture() const { return m_picture; }
    VideoPanel *video() const { return m_video; }
    TFrmPt *window() const { return m_window; }
    PresentationViewer *windowViewer() const { return m_windowViewer; }
    bool soundPlaying() const { return m_soundPlaying; }

signals:
    // The window's presentation could not be opened: the operator's notice
    // (what is missing, which file).
    void presentationFailed(const QString &notice);
    // For the operator only: the file a question names is missing or cannot
    // be played here.
    void mediaMissing(const QString &message);
    // Esc was pressed in the picture window.
    void windowEscapePressed();

private:
    bool canPlay(MediaKind kind, const QString &storedFile, const QString &file);
    static QImage readPicture(const QString &file);

    const ProgramFolder &m_folder;
    Sound &m_sound;
    QWidget *m_stage = nullptr;
    QWidget *m_mainWindow = nullptr;
    QLabel *m_picture = nullptr;
    VideoPanel *m_video = nullptr;
    QPointer<TFrmPt> m_window;
    QPointer<PresentationViewer> m_windowViewer;
    std::function<bool()> m_hasAudio;
    QString m_cache;
    double m_stageScale = 1.0;
    bool m_soundPlaying = false;
};

} // namespace qs
