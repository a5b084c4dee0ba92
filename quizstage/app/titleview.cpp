/*
 * Builds the stage's title screen on two overlapping full-stage panels, of which build() shows
 * one. The picture panel holds a stretched image and two captions. The movie panel holds a video
 * player. The constructor creates both panels hidden and parented to the stage. build() reads the
 * title settings from section JB_QS and picks the mode from the title file's suffix, so isMovie()
 * and menuParent() only mean something after it has run. Each caption takes its text, position,
 * font, size, colour and boldness from keys derived from one prefix.
 */
#include "titleview.h"

#include "core/media/videopanel.h"
#include "core/numbers.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"

#include <QFileInfo>
#include <QLabel>

namespace qs {

namespace {
// Every title setting is read from this one section.
const QString kSection = QStringLiteral("JB_QS");

bool isJpeg(const QString &file)
{
    // Upper-casing makes the test case-insensitive: "a.Jpg" and "b.JPEG" both count as pictures. A
    // name without a suffix, or an empty setting, gives an empty suffix and so counts as a movie.
    const QString suffix = QFileInfo(file).suffix().toUpper();
    return suffix == QLatin1String("JPG") || suffix == QLatin1String("JPEG");
}
} // namespace

TitleView::TitleView(QWidget *stage, const ProgramFolder &folder)
    : m_folder(folder)
{
    m_picturePanel = new QWidget(stage);
    m_picturePanel->setObjectName(QStringLiteral("Panel4"));
    m_picturePanel->setGeometry(0, 0, kStageWidth, kStageHeight);
    m_picturePanel->hide();
    m_image = new QLabel(m_picturePanel);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(0, 0, kStageWidth, kStageHeight);
    // The image is stretched to the full stage size whatever its aspect ratio.
    m_image->setScaledContents(true);
    m_organiser = new StageLabel(m_picturePanel);
    m_organiser->setObjectName(QStringLiteral("Label1"));
    m_organiser->setAutoSize(true);
    m_event = new StageLabel(m_picturePanel);
    m_event->setObjectName(QStringLiteral("Label2"));
    m_event->setAutoSize(true);

    m_moviePanel = new QWidget(stage);
    m_moviePanel->setObjectName(QStringLiteral("Panel1"));
    m_moviePanel->setGeometry(0, 0, kStageWidth, kStageHeight);
    m_moviePanel->hide();
    m_movie = new VideoPanel(m_moviePanel);
    m_movie->setObjectName(QStringLiteral("ShockwaveFlash1"));
    m_movie->setGeometry(0, 0, kStageWidth, kStageHeight);
}

QString TitleView::builtInPicture() const { return m_folder.file(QStringLiteral("Res/images/主界面.jpg")); }

void TitleView::build(const Settings &settings)
{
    m_startPicture = settings.readString(kSection, QStringLiteral("JB_QSJM_BJ"));
    m_startSound = settings.readString(kSection, QStringLiteral("JB_QSJM_YY"));
    // Anything that is not a JPEG goes to the movie path, an empty title setting included.
    m_movieMode = !isJpeg(m_startPicture);
    if (m_movieMode)
        buildMovie();
    else
        buildPicture(settings);
}

void TitleView::buildPicture(const Settings &settings)
{
    m_moviePanel->hide();
    CenterStagePanel(m_picturePanel);
    // If the configured picture is not in the program folder, the built-in picture is used, so the
    // panel never loads a path that does not exist.
    const QString picture = m_folder.fileExists(m_startPicture) ? m_folder.resolve(m_startPicture) : builtInPicture();
    loadStretchedPicture(m_image, picture);
    // These defaults apply only when the keys are absent: the organiser caption sits at top 100 in
    // size 36, the event caption at top 300 in size 48.
    setCaption(m_organiser, settings, QStringLiteral("JB_QS_DWBT"), 100, 36);
    setCaption(m_event, settings, QStringLiteral("JB_QS_HDBT"), 300, 48);
}

void TitleView::setCaption(StageLabel *caption, const Settings &settings, const QString &prefix, int defaultTop, int defaultSize)
{
    const QString text = settings.readString(kSection, prefix);
    // Each style key is the prefix plus a suffix, e.g. "JB_QS_DWBT" + "_TOP" gives JB_QS_DWBT_TOP.
    const int top = settings.readInt(kSection, prefix + QStringLiteral("_TOP"), defaultTop);
    const QString font = settings.readString(kSection, prefix + QStringLiteral("_NAME"));
    const int size = settings.readInt(kSection, prefix + QStringLiteral("_SIZE"), defaultSize);
    const int color = settings.readInt(kSection, prefix + QStringLiteral("_COLOR"), int(0xFFFF0000u));
    const bool bold = isBoldText(settings.readString(kSection, prefix + QStringLiteral("_BOLD")));
    applyCaptionStyle(caption, font, size, color, bold);
    caption->setText(text);
    // Only the top comes from the settings. x starts at 0 and is then recomputed by centring. The
    // label autosizes, so centring has to follow the style and text that fix its width.
    caption->move(0, top);
    centreHorizontally(caption);
    // Keeps the caption above the image, which shares its parent panel.
    caption->raise();
}

void TitleView::buildMovie()
{
    m_picturePanel->hide();
    CenterStagePanel(m_moviePanel);
    m_movie->setFallbackPicture(builtInPicture());
    if (m_folder.fileExists(m_startPicture)) {
        const QString standIn = VideoPanel::movieStandIn(m_folder.resolve(m_startPicture));
        if (!standIn.isEmpty())
            m_movie->play(standIn, true);
    }
}

void TitleView::pauseMedia() { m_movie->pause(); }

void TitleView::resumeMedia() { m_movie->resume(); }

} // namespace qs
