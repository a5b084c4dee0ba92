/*
 * The question screen: prepare() checks the serial port setting, then builds either a full-stage
 * presentation viewer or the question content with its media. It adds a command bar (except in
 * console mode), picks a question control and creates the QuestionFlow that drives the screen. The
 * flow talks back through the QuestionView methods at the end, which forward to QuestionContent
 * and QuestionMedia and do nothing when those are absent. Keys are turned into flow commands by
 * questionCommandForKey. finish() closes the flow and viewer once, and only after a successful
 * prepare.
 */
#include "questionscreen.h"

#include "core/media/presentationsource.h"
#include "core/media/presentationviewer.h"
#include "core/ui/stagekit.h"
#include "questionbar.h"
#include "questioncontent.h"
#include "questionmedia.h"

#include "core/ui/commandbar.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagepicture.h"
#include "quiz/logic/questioncommands.h"
#include "quiz/logic/questioncontrol.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QVariant>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_JM");

// Keys an operator types into the contestant and points boxes.
bool isEditingKey(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Period || key == Qt::Key_Backspace || key == Qt::Key_Delete
        || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}
} // namespace

// The screen mode is taken from the current round when the screen is built. The finished signal
// runs finish() too, guarded against a second run.
TF_STN::TF_STN(StageContext &context, const QuizServices &services, QWidget *parent)
    : StageScreen(context, parent)
    , m_services(services)
    , m_mode(context.dm.CurrentRound.ScreenMode)
{
    setWindowTitle(QStringLiteral("试题"));
    connect(this, &StageScreen::finished, this, [this] { finish(); });
}

TF_STN::~TF_STN() { finish(); }

QComboBox *TF_STN::contestantBox() const { return m_bar ? m_bar->contestantBox() : nullptr; }

PointsBox *TF_STN::pointsBox() const { return m_bar ? m_bar->pointsBox() : nullptr; }

// prepare() must succeed before the modal run; finish() afterwards is a no-op if the finished
// signal already ran it.
void TF_STN::inp()
{
    if (!prepare())
        return;
    runModal();
    finish();
}

bool TF_STN::prepare()
{
    // Calling prepare again after it has succeeded does nothing more.
    if (m_prepared)
        return true;
    // Checked first: a screen that does not open marks no question asked.
    if (dm().ShengYin.QDQ_COM.trimmed().isEmpty()) {
        // Told on the screen the operator stays on.
        context().dialogs().notify(QStringLiteral("当前串口号为空，请设置串口号"));
        // m_prepared stays false on this path, so finish() does nothing and a later prepare()
        // checks again.
        return false;
    }
    m_prepared = true;
    const QString category = dm().CurrentRound.Category;
    if (isScreenMode(m_mode, ScreenMode::Presentation))
        layoutPresentation();
    else
        layoutNormal();
    // The buzzer console brings its own control bar.
    if (!isScreenMode(m_mode, ScreenMode::Console)) {
        m_bar = new QuestionBar(*this);
        // The bar's items depend on both the screen mode and the round's category.
        m_bar->build(questionBarItems(m_mode, category));
        fillContestants();
    }
    if (isScreenMode(m_mode, ScreenMode::Presentation) && isCategory(category, RoundCategory::Presentation))
        m_bar->setAlwaysVisible(true);

    // A control factory in the services may supply the control; without one, or if it returns
    // null, BasicQuestionControl is used.
    m_control = m_services.questionControl ? m_services.questionControl(*this) : nullptr;
    if (!m_control)
        m_control = std::make_unique<BasicQuestionControl>(dm());
    QuestionView &view = *this;
    // The flow is created last and set up only once the content, media and bar exist, because it
    // drives them through this view.
    m_flow = std::make_unique<QuestionFlow>(dm(), view, *m_control);
    m_flow->setUp();
    return true;
}

void TF_STN::layoutNormal()
{
    const ProgramFolder &folder = context().folder();
    const Settings settings = dm().settings();
    const SectionReader s(settings, kSection);
    // The background is the stored picture or the catalogue default, with the bundled main-screen
    // picture passed to existingPicture as the fallback.
    loadStretchedPicture(background(),
                         existingPicture(folder,
                                         s.text(QStringLiteral("HJ_JM_ST_BJ"),
                                                Settings::catalogueDefault(kSection, QStringLiteral("HJ_JM_ST_BJ"))),
                                         QStringLiteral("Res/images/竞赛主界面.jpg")));
    const QuestionLayout layout = QuestionLayout::read(settings, folder);
    m_content = new QuestionContent(stage(), layout, this);
    connect(m_content, &QuestionContent::playClicked, this, &TF_STN::Button1Click);
    // The video panel uses the same rectangle as the question area.
    m_media = new QuestionMedia(stage(), layout.questionArea(), folder, context().sound, this);
    // The picture window takes the stage's scaling factor only when the screen is scaled.
    m_media->setMainWindow(this, isScaled() ? stageScalingFor(size()).factor : 1.0);
    connect(m_media, &QuestionMedia::mediaMissing, this, &StageScreen::tellOperator);
    connect(m_media, &QuestionMedia::windowEscapePressed, this, &TF_STN::closePicture);
    // The presentation cache is the services' folder when one is given, otherwise
    // Res/cache/presentations in the program folder.
    m_media->setPresentationCache(m_services.presentationCache.isEmpty() ? folder.file(QStringLiteral("Res/cache/presentations"))
                                                                         : m_services.presentationCache);
    connect(m_media, &QuestionMedia::presentationFailed, this, &StageScreen::tellOperator);
}

void TF_STN::layoutPresentation()
{
    const ProgramFolder &folder = context().folder();
    m_viewer = new PresentationViewer(stage());
    // The viewer is placed at a fixed 1024x724 from the stage's top left.
    m_viewer->setGeometry(0, 0, 1024, 724);
    m_viewer->source()->setCacheFolder(m_services.presentationCache.isEmpty()
                                           ? folder.file(QStringLiteral("Res/cache/presentations"))
                                           : m_services.presentationCache);
    const QString file = dm().CurrentRound.PptFile;
    // Media trouble is the operator's: the notice line says what is missing.
    connect(m_viewer, &PresentationViewer::failed, this, [this, file] { tellOperator(m_viewer->failureNotice(file)); });
    if (!folder.fileExists(file)) {
        tellOperator(PresentationViewer::failureText());
        return;
    }
    m_viewer->open(folder.resolve(file));
}

// Lists group numbers in order from the groupname table. A failed query leaves the box empty, and
// in every case nothing is selected and the edit text is blank.
void TF_STN::fillContestants()
{
    QComboBox *box = contestantBox();
    if (!box)
        return;
    box->clear();
    QSqlQuery q(context().db());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT groupno FROM groupname ORDER BY groupno")))
        while (q.next())
            box->addItem(q.value(0).toString());
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

void TF_STN::RunCommand(const QString &command)
{
    // Commands are dropped until the flow exists.
    if (m_flow)
        m_flow->runCommand(command);
}

void TF_STN::runCommand(const QString &name)
{
    // Empty command names are ignored.
    if (!name.isEmpty())
        RunCommand(name);
}

void TF_STN::Button1Click()
{
    if (m_flow)
        m_flow->togglePlayButton();
}

void TF_STN::FormActivate()
{
    if (m_control)
        m_control->activated();
}

// Returns true when it handles the key. Editing keys typed into the contestant or points box pass
// through untouched. The presentation viewer then gets the key first, Esc cancelling it if it can.
// Other keys go through the command table: Esc closes a shown picture first and closes the screen
// only on a second press, and any other mapped key runs its command.
bool TF_STN::FormKeyDown(QKeyEvent *event)
{
    const int key = event->key();
    QWidget *points = pointsBox();
    const bool typing = (points && points->hasFocus()) || (contestantBox() && contestantBox()->hasFocus());
    if (typing && isEditingKey(key))
        return false;
    if (m_viewer) {
        if (key == Qt::Key_Escape && m_viewer->cancel())
            return true;
        if (m_viewer->handleKey(key))
            return true;
    }
    const QString command = questionCommandForKey(key);
    if (command.isEmpty())
        return false;
    if (key == Qt::Key_Escape && closePicture())
        return true;
    if (key == Qt::Key_Escape)
        closeScreen();
    else
        RunCommand(command);
    return true;
}

bool TF_STN::closePicture()
{
    // Returns false when nothing is shown, so Esc falls through to closing the screen; otherwise
    // the flow decides.
    if (!m_media || !m_flow || !m_media->pictureShown())
        return false;
    return m_flow->closePicture();
}

QList<KeyHelp> TF_STN::operatorKeys() const
{
    QList<KeyHelp> keys {{QStringLiteral("F1"), QStringLiteral("操作键")}};
    for (const QuestionKey &k : questionKeyTable())
        keys.append({k.key, k.key == QLatin1String("Esc") ? QStringLiteral("关闭图片，再按返回") : k.command});
    return keys;
}

QStringList TF_STN::operatorNotes() const
{
    // When there is no control or no presses yet, the note says so instead of showing an empty
    // list.
    const QString presses = m_control ? m_control->pressOrderText() : QString();
    // The notices told on this screen follow (StageScreen adds them).
    return {QStringLiteral("抢答顺序（本机收到的先后与间隔）：")
            + (presses.isEmpty() ? QStringLiteral("本题尚无抢答") : presses)};
}

void TF_STN::pointerAt(const QPoint &stagePos)
{
    StageScreen::pointerAt(stagePos);
    if (m_bar)
        m_bar->sync();
}

void TF_STN::finish()
{
    // Runs only once, and only after prepare() succeeded.
    if (m_finished || !m_prepared)
        return;
    m_finished = true;
    if (m_flow)
        m_flow->close();
    if (m_viewer)
        m_viewer->closeFile();
}

// --- QuestionView ---

void TF_STN::presentQuestion(const QuestionRow &row)
{
    // The media-pending flag comes from dm().QuestionPlaying being non-zero. Any picture window
    // from the previous question is closed.
    if (m_content)
        m_content->present(row, dm().CurrentRound, dm().QuestionPlaying != 0);
    if (m_media)
        m_media->closeWindow();
}

void TF_STN::setPointsBox(const QString &points)
{
    // Does nothing in console mode, where there is no bar and so no points box.
    if (QLineEdit *box = pointsBox())
        box->setText(points);
}

void TF_STN::setAnswerVisible(bool visible)
{
    if (m_content)
        m_content->setAnswerVisible(visible);
}

void TF_STN::refreshAnswerLayout()
{
    if (m_content)
        m_content->refreshAnswerLayout();
}

void TF_STN::showMedia(MediaKind kind, const QString &file)
{
    if (m_media)
        m_media->show(kind, file);
}

void TF_STN::hideMedia(MediaKind kind)
{
    if (m_media)
        m_media->hide(kind);
}

void TF_STN::openMediaWindow(MediaKind kind, const QString &file)
{
    if (m_media)
        m_media->openWindow(kind, file);
}

void TF_STN::closeMediaWindow()
{
    if (m_media)
        m_media->closeWindow();
}

void TF_STN::stopMedia()
{
    if (m_media)
        m_media->stop();
}

// Ends the modal run with result 0, which raises finished and so runs finish().
void TF_STN::closeScreen() { done(0); }

} // namespace qs
