#pragma once
// Base of every stage screen: a borderless window filling its display, with
// the 1024 x 768 stage on which the screen lays out its content, the
// background picture at the bottom of the stage and the shared command bar.
//
// The stage is centred on the display. With the setting
// [QS_STAGE] QS_STAGE_SCALE=1 the whole stage is instead scaled uniformly to
// fill the display (letterboxed); stored coordinates stay in 1024 x 768 and
// the widgets keep working (the stage lives in a graphics view).
//
// A screen is shown through the presenter of its context: runModal() returns
// when the screen closes (live), at once after a picture of it was taken
// (tour), or as a test's presenter decides.
#include "operatorhelp.h"
#include "stagecontext.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QKeyEvent;
class QLabel;
class QScreen;
class QTimer;

namespace qs {

class CommandBar;

class StageScreen : public QWidget
{
    Q_OBJECT
public:
    static QString scaleSection() { return QStringLiteral("QS_STAGE"); }
    static QString scaleKey() { return QStringLiteral("QS_STAGE_SCALE"); }

    explicit StageScreen(StageContext &context, QWidget *parent = nullptr);
    ~StageScreen() override;

    StageContext &context() const { return m_context; }
    TDM &dm() const { return m_context.dm; }

    // The 1024 x 768 panel holding the screen's content.
    QWidget *stage() const { return m_stage; }
    // The stretched background picture filling the stage, below everything.
    QLabel *background() const { return m_background; }
    // The command bar on the stage (created on first use).
    CommandBar *commandBar();
    // The command bar if one was made (else null).
    CommandBar *existingCommandBar() const { return m_commandBar; }
    // Builds the command bar in the shared menu-button style; a click runs
    // runCommand(name).
    void setCommands(const QStringList &names);

    bool isScaled() const { return m_scaled; }
    // Where a display point lands on the stage.
    QPoint stagePosFromGlobal(const QPoint &globalPos) const;
    // Updates what follows the pointer (the command bar) for a pointer at
    // this stage position. Called by the pointer watch; tests call it too.
    virtual void pointerAt(const QPoint &stagePos);

    // Shows the screen borderless over its whole display (geometry first,
    // so it also fills the display without a window manager).
    void showOnStage();
    QScreen *targetScreen() const;
    // Lays the stage out for a display of this size (centred or scaled).
    void layoutStage(const QSize &displaySize);

    // Shows the screen modally through the presenter; returns the result
    // given to done() (0 when closed otherwise).
    int runModal();
    void done(int result);
    int result() const { return m_result; }
    bool isOpen() const { return m_open; }
    void markOpen();

    // A picture of the stage as it looks now.
    QImage grabStage();

    // Tells the operator, once per text, in the notice line of the command
    // band (shown with the command bar, never to the hall on its own), the F1
    // sheet and the log: a missing picture, sound or video, a lost device.
    // While the screen is open it is the one that hears the notices told
    // through its dialogs (Dialogs::notify) when no screen above it is open.
    void tellOperator(const QString &text);
    OperatorNotice *operatorNotice() const { return m_notice.get(); }
    // F1 shows and hides the operator's sheet of keys and notes; Esc closes it.
    OperatorHelp &operatorHelp();

signals:
    void finished(int result);
    // The pointer's position on the stage, whenever the pointer watch looks.
    void pointerMoved(const QPoint &stagePos);
    // A mouse press on the screen outside the 1024 x 768 stage (the border
    // of a centred stage, the letterbox of a scaled one).
    void offStageClicked();

protected:
    // Runs a command of the command bar; the default closes on "返回".
    virtual void runCommand(const QString &name);
    // Called each time the screen becomes the active window again.
    virtual void FormActivate() { }
    // Keys pressed while the screen has the keyboard (before the focused
    // widget sees them); return true when handled.
    virtual bool FormKeyDown(QKeyEvent *event);
    // The keys of the F1 sheet and its notes (read while it is open).
    virtual QList<KeyHelp> operatorKeys() const;
    virtual QStringList operatorNotes() const { return {}; }

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToScreen(const QWidget *widget) const;
    void watchPointer();
    void stopHearingNotices();

    StageContext &m_context;
    bool m_scaled = false;
    QWidget *m_stage = nullptr;
    QLabel *m_background = nullptr;
    QGraphicsScene *m_scene = nullptr;
    QGraphicsView *m_view = nullptr;
    QGraphicsProxyWidget *m_proxy = nullptr;
    CommandBar *m_commandBar = nullptr;
    QTimer *m_pointerTimer = nullptr;
    std::unique_ptr<OperatorNotice> m_notice;
    std::unique_ptr<OperatorHelp> m_help;
    int m_result = 0;
    bool m_open = false;
    int m_noticeListener = 0;
};

} // namespace qs
