#pragma once
// The title of the main stage window: the title picture (Image1) with the
// organiser's and the event's captions (Label1, Label2) on the picture panel
// (Panel4), or, when the title file is not a JPEG, the title movie on the
// movie panel (Panel1). Flash movies play as the video of the same base name
// next to them, or show the built-in title picture.
#include "core/programfolder.h"
#include "core/settings.h"

#include <QString>

class QLabel;
class QWidget;

namespace qs {

class StageLabel;
class VideoPanel;

class TitleView
{
public:
    TitleView(QWidget *stage, const ProgramFolder &folder);

    // Reads the title settings and shows the title.
    void build(const Settings &settings);

    bool isMovie() const { return m_movieMode; }
    QWidget *picturePanel() const { return m_picturePanel; }
    QWidget *moviePanel() const { return m_moviePanel; }
    // The panel the menu bar goes on.
    QWidget *menuParent() const { return m_movieMode ? m_moviePanel : m_picturePanel; }
    QLabel *image() const { return m_image; }
    StageLabel *organiserCaption() const { return m_organiser; }
    StageLabel *eventCaption() const { return m_event; }
    VideoPanel *movie() const { return m_movie; }

    QString startPicture() const { return m_startPicture; }
    QString startSound() const { return m_startSound; }
    // The built-in title picture.
    QString builtInPicture() const;

    // The movie pauses while another screen covers the title.
    void pauseMedia();
    void resumeMedia();

private:
    void buildPicture(const Settings &settings);
    void buildMovie();
    void setCaption(StageLabel *caption, const Settings &settings, const QString &prefix, int defaultTop, int defaultSize);

    ProgramFolder m_folder;
    QWidget *m_picturePanel = nullptr;
    QWidget *m_moviePanel = nullptr;
    QLabel *m_image = nullptr;
    StageLabel *m_organiser = nullptr;
    StageLabel *m_event = nullptr;
    VideoPanel *m_movie = nullptr;
    QString m_startPicture;
    QString m_startSound;
    bool m_movieMode = false;
};

} // namespace qs
