/*
 * Builds the two between-round pages. TF_BSGZ reads the rules row for a title, lays a background
 * picture, a whole-stage click catcher and a transparent read-only text viewer over the stage, and
 * scrolls that viewer from the keyboard. TF_ZTXX picks an intermission file, stops the show's
 * sound and plays the file in a full-stage video panel. Each screen is driven through inp or INP,
 * which runs prepare and then the modal loop; prepare creates the child widgets that the key
 * handlers and the accessors read. Both screens add the bottom-right close area last, so it is
 * raised above everything built before it.
 */
#include "pagescreens.h"

#include "showkit.h"

#include "core/media/videopanel.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagepicture.h"
#include "shows/logic/pages.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

namespace qs {

namespace {

// The rules viewer: pictures embedded in the stored HTML as data: addresses
// show; nothing is fetched from elsewhere.
class RulesViewer : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

protected:
    // For a data: address, the part after the first comma is percent-decoded and, when the header
    // before it ends in ";base64", base64-decoded, then parsed as an image. An address with no
    // comma, a comma at position 0, or bytes that are not an image gives an empty QVariant, so
    // that picture is left out.
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme() == QLatin1String("data")) {
            const QString text = name.toString(QUrl::FullyEncoded);
            const int comma = text.indexOf(QLatin1Char(','));
            if (comma > 0) {
                const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1).toLatin1());
                const bool base64 = text.left(comma).endsWith(QLatin1String(";base64"));
                QImage image = QImage::fromData(base64 ? QByteArray::fromBase64(payload) : payload);
                if (!image.isNull())
                    return image;
            }
            return QVariant();
        }
        // Only local files and relative names reach the standard lookup; any other scheme, such as
        // http, gets an empty value instead of being loaded.
        if (name.isLocalFile() || name.isRelative())
            return QTextBrowser::loadResource(type, name);
        return QVariant();
    }
};

} // namespace

TF_BSGZ::TF_BSGZ(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("比赛规则"));
}

int TF_BSGZ::inp(const QString &title)
{
    prepare(title);
    return runModal();
}

void TF_BSGZ::prepare(const QString &title)
{
    // The row is read by title, and the shared title mode is passed on to rulesPage. A RulesShown
    // value of 1 renames the current round to the start screen's name. The flag is then cleared
    // either way, so the rename happens only on the first showing after the flag was set.
    const RulesPage page = rulesPage(context().folder(), readPageRow(context().db(), title), dm().TitleMode);
    if (dm().RulesShown == 1)
        dm().CurrentRound.RoundName = QStringLiteral("起始界面");
    dm().RulesShown = 0;

    // The name is stored even when empty, so backgroundFile() reports "" rather than an earlier
    // value; only a non-empty name is loaded.
    m_backgroundFile = page.background;
    if (!page.background.isEmpty())
        loadStretchedPicture(background(), page.background);

    // The catcher is created before the viewer, so the viewer stacks above it and clicks on the
    // text go to the viewer; clicks elsewhere on the stage close the page with 0.
    auto *catcher = new StageCatcher(stage(), stage()->rect());
    connect(catcher, &StageCatcher::clicked, this, [this] { done(0); });

    // With no frame, no scroll bars, no focus and a transparent viewport, only the text is drawn
    // over the stage background; scrolling happens only through FormKeyDown moving the hidden
    // vertical bar.
    m_viewer = new RulesViewer(stage());
    m_viewer->setOpenLinks(false);
    m_viewer->setReadOnly(true);
    m_viewer->setFrameShape(QFrame::NoFrame);
    m_viewer->setLineWrapMode(QTextEdit::WidgetWidth);
    m_viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_viewer->setFocusPolicy(Qt::NoFocus);
    m_viewer->setAttribute(Qt::WA_TranslucentBackground);
    m_viewer->viewport()->setAutoFillBackground(false);
    m_viewer->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; }"));
    m_viewer->document()->setDocumentMargin(8);
    if (page.html)
        m_viewer->setHtml(page.text);
    else
        m_viewer->setPlainText(page.text);
    m_viewer->setGeometry(page.area);
    m_viewer->show();

    addCloseArea(this, cornerCloseArea());
}

// Zero until prepare has created the viewer.
int TF_BSGZ::scrollPosition() const { return m_viewer ? m_viewer->verticalScrollBar()->value() : 0; }

// Page Up/Up and Page Down/Down move the hidden bar by kScrollStep (10) pixels, and QScrollBar
// clamps the value, so Up at 0 stays at 0. These keys count as handled even with no viewer, Esc
// closes with 0, and every other key goes to the base screen.
bool TF_BSGZ::FormKeyDown(QKeyEvent *event)
{
    QScrollBar *bar = m_viewer ? m_viewer->verticalScrollBar() : nullptr;
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Up:
        if (bar)
            bar->setValue(bar->value() - kScrollStep);
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        if (bar)
            bar->setValue(bar->value() + kScrollStep);
        return true;
    case Qt::Key_Escape:
        done(0);
        return true;
    default:
        return StageScreen::FormKeyDown(event);
    }
}

TF_ZTXX::TF_ZTXX(StageContext &context, Kind kind, QWidget *parent)
    : StageScreen(context, parent)
    , m_kind(kind)
{
    setWindowTitle(QStringLiteral("中途休息窗口"));
}

// The player is stopped after the modal loop returns, however the page was closed.
int TF_ZTXX::INP(const QString &file)
{
    prepare(file);
    const int result = runModal();
    m_player->stop();
    return result;
}

void TF_ZTXX::prepare(const QString &file)
{
    // Flash asks VideoPanel for the video matching the movie's name; Video keeps the chosen file
    // only if VideoPanel recognises it as video. An empty m_playing means nothing plays and only
    // the fallback picture, if one is found, is shown.
    const ProgramFolder &folder = context().folder();
    const bool flash = m_kind == Kind::Flash;
    const QString chosen = intermissionFile(folder, file, flash);
    m_playing = flash ? VideoPanel::movieStandIn(chosen) : (VideoPanel::isVideoFile(chosen) ? chosen : QString());
    // The two warnings are independent: a missing named file is logged even when intermissionFile
    // found something else to play.
    if (!file.isEmpty() && !folder.fileExists(file))
        qWarning("intermission file missing: %s", qPrintable(file));
    if (m_playing.isEmpty())
        qWarning("nothing to play for the intermission (%s)", qPrintable(chosen.isEmpty() ? file : chosen));

    m_player = new VideoPanel(stage());
    m_player->setGeometry(0, 0, kStageWidth, kStageHeight);
    const QString picture = intermissionPicture(folder);
    if (!picture.isEmpty())
        m_player->setFallbackPicture(picture);
    m_player->show();
    // Flash pages get no catcher, so only Esc or the corner area closes them.
    if (m_kind == Kind::Video) {
        // A click anywhere closes the video page.
        auto *catcher = new StageCatcher(stage(), stage()->rect());
        connect(catcher, &StageCatcher::clicked, this, [this] { done(0); });
    }
    // The movie's own sound replaces any music of the show.
    context().sound.stop();
    if (!m_playing.isEmpty())
        m_player->play(m_playing, true);

    addCloseArea(this, cornerCloseArea());
}

// Every key is consumed here and none reaches the base screen; on a Flash page, keys other than
// Esc do nothing.
bool TF_ZTXX::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    // Any other key ends the video; the page stays until closed.
    if (m_kind == Kind::Video)
        m_player->stop();
    return true;
}

} // namespace qs
