#include "countdownscreen.h"

#include "core/clock/clocktext.h"
#include "core/datamodule.h"
#include "core/dialogs.h"
#include "core/numbers.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "timing/logic/clocksettings.h"
#include "timing/logic/hubtimerdisplay.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace qs {

namespace {
const QString kSection = QStringLiteral("JS_JM");
}

TF_djs::TF_djs(StageContext &context, MonotonicClock *clock, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("倒计时"));
    if (context.links())
        m_display = std::make_unique<HubTimerDisplay>(*context.links(), context.dm.ShengYin);
    m_countdown = std::make_unique<CountdownClock>(clock ? *clock : m_ownClock, context.sound, m_display.get(),
                                                   readCountdownSettings(dm()));
    m_label = new StageLabel(stage());
    m_label->setAutoSize(true);
    connect(m_countdown.get(), &CountdownClock::changed, this, &TF_djs::showClock);
}

TF_djs::~TF_djs() = default;

void TF_djs::prepare()
{
    const Settings settings = dm().settings();
    const SectionReader js(settings, kSection);
    const QString stored = js.text(QStringLiteral("JS_JM_BJ"), QString());
    loadStretchedPicture(background(), existingPicture(dm().folder(), stored, QStringLiteral("Res\\images\\倒计时背景.jpg")));

    setCommands({QStringLiteral("开始"), QStringLiteral("暂停"), QStringLiteral("复位"), CommandBar::placeholderCaption(),
                 QStringLiteral("返回")});
    if (QWidget *slot = commandBar()->button(3)) {
        if (StageLabel *caption = commandBar()->caption(3))
            caption->setText(QString());
        m_box = new QLineEdit(slot);
        m_box->setInputMask(QStringLiteral("90:00;_"));
        m_box->setAlignment(Qt::AlignCenter);
        if (StageLabel *caption = commandBar()->caption(3))
            m_box->setFont(caption->font());
        m_box->setGeometry(0, 0, slot->width(), slot->height());
        m_box->setText(clockText(m_countdown->targetSeconds()));
        connect(m_box, &QLineEdit::returnPressed, this, &TF_djs::MEKeyPress);
    }
    showClock();
}

int TF_djs::inp(int)
{
    prepare();
    return runModal();
}

void TF_djs::showClock()
{
    const Settings settings = dm().settings();
    const SectionReader js(settings, kSection);
    CaptionStyle style;
    if (m_countdown->isTimeUp()) {
        style = {QStringLiteral("黑体"), 160, js.color(QStringLiteral("JS_JM_TSCOLOR"), QStringLiteral("$00484857")), true};
    } else {
        style.fontName = js.text(QStringLiteral("JS_JM_NAME"), QStringLiteral("黑Times New Roman"));
        style.size = js.number(QStringLiteral("JS_JM_SIZE"), 220);
        style.color = js.color(QStringLiteral("JS_JM_COLOR"), QStringLiteral("$0000FBFB"));
        style.bold = js.bold(QStringLiteral("JS_JM_BOLD"), QStringLiteral("粗体"));
    }
    applyStyle(m_label, style);
    m_label->setText(m_countdown->label());
    m_label->adjustSize();
    m_label->move((stage()->width() - m_label->width()) / 2, (stage()->height() - m_label->height()) / 2);
}

void TF_djs::MEKeyPress()
{
    if (!m_box)
        return;
    if (!m_countdown->setTarget(m_box->text())) {
        context().dialogs().warning(CountdownClock::InvalidTimeText);
        m_box->clear();
        return;
    }
    showClock();
}

void TF_djs::runCommand(const QString &name)
{
    if (name == QStringLiteral("开始"))
        m_countdown->start();
    else if (name == QStringLiteral("暂停"))
        m_countdown->pause();
    else if (name == QStringLiteral("复位"))
        m_countdown->reset();
    else if (name == QStringLiteral("返回")) {
        context().sound.stop();
        m_returned = m_countdown->label();
        dm().TimerStart = m_returned;
        StageScreen::runCommand(name);
    }
}

bool TF_djs::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_J:
        runCommand(QStringLiteral("开始"));
        return true;
    case Qt::Key_Space:
        runCommand(QStringLiteral("暂停"));
        return true;
    case Qt::Key_Backspace:
        if (m_box && m_box->hasFocus())
            return false;
        runCommand(QStringLiteral("复位"));
        return true;
    case Qt::Key_Equal:
        m_countdown->adjust(10);
        return true;
    case Qt::Key_Minus:
        if (m_box && m_box->hasFocus())
            return false;
        m_countdown->adjust(-10);
        return true;
    case Qt::Key_Escape:
        runCommand(QStringLiteral("返回"));
        return true;
    default:
        return StageScreen::FormKeyDown(event);
    }
}

void TF_djs::closeEvent(QCloseEvent *event)
{
    m_returned = m_countdown->label();
    dm().TimerStart = m_returned;
    StageScreen::closeEvent(event);
}

} // namespace qs
