/*
 * Builds a frameless window filling its display, whose fixed-size stage panel is either centred as
 * a child or, when the scale setting is "1", embedded in a graphics scene and shown through a
 * scaled view. The command bar, the operator notice and the help sheet are created on the stage on
 * first use. While the window is visible, a 100 ms timer maps the cursor to stage coordinates for
 * the command bar and the notice, and an application-wide event filter reports presses off the
 * stage and handles F1 and Esc before FormKeyDown. markOpen, called by showOnStage, starts
 * listening for notices; done or close stops listening and emits finished once.
 */
#include "stagescreen.h"

#include "commandbar.h"
#include "presenter.h"
#include "stagegeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace qs {

namespace {
constexpr int kPointerWatchMs = 100;

void paintBlack(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

StageScreen::StageScreen(StageContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_context(context)
{
    paintBlack(this);
    // Only the exact text "1" turns scaling on; a missing key reads as "0".
    m_scaled = context.dm.settings().readString(scaleSection(), scaleKey(), QStringLiteral("0")) == QLatin1String("1");

    if (m_scaled) {
        m_scene = new QGraphicsScene(this);
        m_scene->setSceneRect(0, 0, kStageWidth, kStageHeight);
        m_scene->setBackgroundBrush(Qt::black);
        // The stage has no parent because a scene embeds only top-level widgets; the proxy then
        // owns it.
        m_stage = new QWidget(nullptr);
        m_stage->setFixedSize(kStageSize);
        m_proxy = m_scene->addWidget(m_stage);
        m_proxy->setPos(0, 0);
        // Embedding shows the stage at once; hidden until the screen shows, so
        // that what the screen puts on it afterwards shows with it.
        m_stage->hide();
        m_view = new QGraphicsView(m_scene, this);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        m_view->setBackgroundBrush(Qt::black);
        m_view->setAlignment(Qt::AlignCenter);
        m_view->setMouseTracking(true);
    } else {
        m_stage = new QWidget(this);
        m_stage->setFixedSize(kStageSize);
    }
    // The window, the scene and the stage are all black, so the border of a centred stage and the
    // letterbox of a scaled one are black.
    paintBlack(m_stage);
    m_stage->setMouseTracking(true);

    m_background = new QLabel(m_stage);
    m_background->setGeometry(0, 0, kStageWidth, kStageHeight);
    m_background->setScaledContents(true);
    // Lowered below the stage's other children, so everything the screen adds is drawn over it.
    m_background->lower();

    QScreen *screen = targetScreen();
    // Without any screen the window takes the stage's size at the origin.
    const QRect display = screen ? screen->geometry() : QRect(QPoint(0, 0), kStageSize);
    setGeometry(display);
    layoutStage(display.size());

    m_pointerTimer = new QTimer(this);
    m_pointerTimer->setInterval(kPointerWatchMs);
    connect(m_pointerTimer, &QTimer::timeout, this, &StageScreen::watchPointer);

    // The filter sees events for every widget in the application, including those inside the
    // proxy, which is why eventFilter picks out the one widget where each event enters the screen.
    qApp->installEventFilter(this);
}

StageScreen::~StageScreen()
{
    stopHearingNotices();
    // The notice and the sheet live on the stage: gone before it is.
    m_notice.reset();
    m_help.reset();
    // In centred mode the stage is a child of this widget and goes with it.
    if (m_scaled && m_proxy) {
        // The scene deletes the proxy and with it the stage; do it while the
        // screen's members still exist.
        delete m_scene;
        m_scene = nullptr;
    }
}

QScreen *StageScreen::targetScreen() const
{
    if (parentWidget() && parentWidget()->screen())
        return parentWidget()->screen();
    return QGuiApplication::primaryScreen();
}

void StageScreen::layoutStage(const QSize &displaySize)
{
    if (m_scaled) {
        m_view->setGeometry(QRect(QPoint(0, 0), displaySize));
        const StageScaling s = stageScalingFor(displaySize);
        // The transform is reset first so repeated layouts do not multiply the scale; centring on
        // the stage's middle keeps a letterboxed stage in the middle of the display.
        m_view->resetTransform();
        m_view->scale(s.factor, s.factor);
        m_view->centerOn(kStageWidth / 2.0, kStageHeight / 2.0);
    } else {
        CenterStagePanel(m_stage, displaySize);
    }
}

CommandBar *StageScreen::commandBar()
{
    if (!m_commandBar) {
        m_commandBar = new CommandBar(m_stage, this);
        connect(m_commandBar, &CommandBar::triggered, this, &StageScreen::runCommand);
    }
    return m_commandBar;
}

void StageScreen::setCommands(const QStringList &names)
{
    TShuXing &style = m_context.dm.MenuButtonStyle;
    // The count is written into the style held by the context's data, so it stays there after this
    // call.
    style.ItemCount = int(names.size());
    commandBar()->build(names, style, m_context.folder());
}

void StageScreen::runCommand(const QString &name)
{
    // Any other name is ignored here; screens with more commands override this.
    if (name == QStringLiteral("返回"))
        done(0);
}

bool StageScreen::FormKeyDown(QKeyEvent *) { return false; }

QList<KeyHelp> StageScreen::operatorKeys() const
{
    return {{QStringLiteral("F1"), QStringLiteral("操作键")}, {QStringLiteral("Esc"), QStringLiteral("返回")}};
}

void StageScreen::tellOperator(const QString &text)
{
    if (!m_notice)
        m_notice = std::make_unique<OperatorNotice>(m_stage);
    // The notice is visible only while a command bar exists and is shown.
    m_notice->setShown(m_commandBar && m_commandBar->isShown());
    m_notice->tell(text);
}

OperatorHelp &StageScreen::operatorHelp()
{
    if (!m_help) {
        m_help = std::make_unique<OperatorHelp>(m_stage);
        // The notes are gathered each time the sheet asks for them: the screen's notes first, then
        // every text the notice has told.
        m_help->setNotes([this] {
            QStringList notes = operatorNotes();
            if (m_notice)
                notes << m_notice->told();
            return notes;
        });
    }
    // Keys are set again on every call, so a screen whose operatorKeys changes is picked up the
    // next time it asks.
    m_help->setKeys(operatorKeys());
    return *m_help;
}

QPoint StageScreen::stagePosFromGlobal(const QPoint &globalPos) const
{
    if (m_scaled) {
        const QPoint viewPos = m_view->viewport()->mapFromGlobal(globalPos);
        // The proxy sits at scene position (0, 0), so scene coordinates are stage coordinates.
        return m_view->mapToScene(viewPos).toPoint();
    }
    return m_stage->mapFromGlobal(globalPos);
}

void StageScreen::pointerAt(const QPoint &stagePos)
{
    if (m_commandBar)
        m_commandBar->setPointerY(stagePos.y());
    if (m_notice)
        m_notice->setShown(m_commandBar ? m_commandBar->isShown() : CommandBar::visibleAt(stagePos.y()));
    emit pointerMoved(stagePos);
}

void StageScreen::watchPointer()
{
    // Guards a timeout that arrives after the window was hidden.
    if (!isVisible())
        return;
    pointerAt(stagePosFromGlobal(QCursor::pos()));
}

void StageScreen::showOnStage()
{
    QScreen *screen = targetScreen();
    if (screen) {
        // The display is read again at show time, so a screen shown after its display changed
        // still fills it.
        setGeometry(screen->geometry());
        layoutStage(screen->geometry().size());
    }
    markOpen();
    showFullScreen();
    raise();
    activateWindow();
}

void StageScreen::markOpen()
{
    m_open = true;
    // The result is reset so a close without done reports 0.
    m_result = 0;
    // A listener id of 0 means none, so repeated opens subscribe only once.
    if (!m_noticeListener)
        m_noticeListener = m_context.dialogs().listenToNotices([this](const QString &text) { tellOperator(text); });
}

void StageScreen::stopHearingNotices()
{
    if (m_noticeListener)
        m_context.dialogs().stopListening(m_noticeListener);
    m_noticeListener = 0;
}

int StageScreen::runModal() { return m_context.presenter.runModal(*this); }

void StageScreen::done(int result)
{
    m_result = result;
    // finished is emitted only for an open screen: a second done, or one before showing, only
    // records the result and hides.
    const bool wasOpen = m_open;
    m_open = false;
    stopHearingNotices();
    hide();
    if (wasOpen)
        emit finished(result);
}

QImage StageScreen::grabStage() { return m_stage->grab().toImage(); }

void StageScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Runs on each activation gained while visible, not on losing activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        FormActivate();
}

void StageScreen::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    stopHearingNotices();
    // A close after done emits nothing, because done already cleared m_open.
    if (m_open) {
        m_open = false;
        emit finished(m_result);
    }
}

void StageScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutStage(size());
}

void StageScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // In scaled mode the stage was hidden at construction and shows with the window; the pointer
    // watch does not run for a window rendered off screen.
    if (m_scaled)
        m_stage->show();
    if (!testAttribute(Qt::WA_DontShowOnScreen))
        m_pointerTimer->start();
}

void StageScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pointerTimer->stop();
}

bool StageScreen::belongsToScreen(const QWidget *widget) const
{
    if (!widget)
        return false;
    // The stage is tested on its own because in scaled mode it lives in the proxy and is not a
    // descendant of this window.
    return widget == this || isAncestorOf(widget) || widget == m_stage || m_stage->isAncestorOf(widget);
}

bool StageScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isVisible()) {
        // Seen where it enters the screen's own area (the window around a
        // centred stage, the view of a scaled one), once.
        const bool entry = watched == this || (m_view && watched == m_view->viewport());
        if (entry) {
            const QPoint at = stagePosFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            if (!QRect(QPoint(0, 0), kStageSize).contains(at))
                emit offStageClicked();
        }
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *receiver = static_cast<QWidget *>(watched);
    // Keys for other windows, and keys arriving while this screen is hidden, pass through
    // untouched.
    if (!belongsToScreen(receiver) || !isVisible())
        return false;
    // Handle each press once: where it enters the screen (the focused widget,
    // or the screen itself when nothing in it has the focus), not again as it
    // travels on to parents or into the scaled stage.
    QWidget *focus = QApplication::focusWidget();
    // For example, with a field on the stage focused, its key press is handled there; when it then
    // travels on to the stage and the window, those copies are skipped.
    const bool entry = receiver == focus || (receiver == this && !belongsToScreen(focus));
    if (!entry)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_F1) {
        operatorHelp().toggle();
        return true;
    }
    // Esc is consumed only while the sheet is shown; otherwise it goes to FormKeyDown like any
    // other key.
    if (key->key() == Qt::Key_Escape && m_help && m_help->isShown()) {
        m_help->hide();
        return true;
    }
    return FormKeyDown(key);
}

} // namespace qs
