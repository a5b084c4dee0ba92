#include "buzzpanel.h"

#include "quiz/logic/questionlinks.h"

#include "core/contestvalues.h"
#include "core/numbers.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagepicture.h"
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/questiontimer.h"
#include "quiz/logic/scoredesk.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_JM");

QString setting(const SectionReader &s, const QString &key) { return s.text(key, Settings::catalogueDefault(kSection, key)); }

QFrame *lamp(QWidget *stage, int x)
{
    auto *f = new QFrame(stage);
    f->setGeometry(x, 6, 14, 14);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

void paintLamp(QFrame *lamp, bool red)
{
    QPalette p = lamp->palette();
    p.setColor(QPalette::Window, red ? QColor(Qt::red) : lamp->parentWidget()->palette().color(QPalette::Window));
    lamp->setPalette(p);
}
} // namespace

BuzzPanel::BuzzPanel(QWidget *stage, const Settings &settings, const ProgramFolder &folder, QuestionSession &session,
                     QuestionLinks *links, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_links(links)
{
    const SectionReader s(settings, kSection);
    const QString font = setting(s, QStringLiteral("HJ_JM_ST_QD_NAME"));
    m_bold = isBoldText(setting(s, QStringLiteral("HJ_JM_ST_QD_BOLD")));
    auto number = [&](const char *key) {
        const QString k = QString::fromLatin1(key);
        return s.number(k, strToIntStrict(Settings::catalogueDefault(kSection, k)).value_or(0));
    };
    m_styles[int(TimerLabelStyle::Number)]
        = {font, s.number(QStringLiteral("HJ_JM_ST_QD_SZIE"), 66),
           s.color(QStringLiteral("HJ_JM_ST_QD_COLOR"), setting(s, QStringLiteral("HJ_JM_ST_QD_COLOR")))};
    m_styles[int(TimerLabelStyle::Time)]
        = {font, s.number(QStringLiteral("HJ_JM_ST_JS_SIZE"), 66),
           s.color(QStringLiteral("HJ_JM_ST_JS_COLOR"), setting(s, QStringLiteral("HJ_JM_ST_JS_COLOR")))};
    m_styles[int(TimerLabelStyle::Prompt)]
        = {font, s.number(QStringLiteral("HJ_JM_ST_TS_SIZE"), 48),
           s.color(QStringLiteral("HJ_JM_ST_TS_COLOR"), setting(s, QStringLiteral("HJ_JM_ST_TS_COLOR")))};

    // The timer panel: place, size and picture from the settings.
    m_panel = new QFrame(stage);
    m_panel->setObjectName(QStringLiteral("P_QDJSTS"));
    m_panel->setGeometry(number("HJ_JM_ST_DAJSTS_LEFT"), number("HJ_JM_ST_DAJSTS_TOP"), qMax(40, number("HJ_JM_ST_DAJSTS_K")),
                         qMax(40, number("HJ_JM_ST_DAJSTS_G")));
    auto *picture = new QLabel(m_panel);
    picture->setGeometry(m_panel->rect());
    loadStretchedPicture(
        picture,
        existingPicture(folder, setting(s, QStringLiteral("HJ_JM_ST_DAJSTS_BJ")), QStringLiteral("button/button07.jpg")));
    m_label = new QLabel(m_panel);
    m_label->setObjectName(QStringLiteral("Lbl_PPTQDH"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(m_panel->rect());
    m_panel->hide();

    m_fouls = new QLabel(stage);
    m_fouls->setObjectName(QStringLiteral("foulList"));
    m_fouls->setGeometry(24, 90, 260, 40);
    QFont foulFont = m_fouls->font();
    foulFont.setPointSize(20);
    foulFont.setBold(true);
    m_fouls->setFont(foulFont);
    setCaptionColor(m_fouls, Qt::red);
    m_fouls->hide();

    m_linkLamp = lamp(stage, 990);
    m_linkLamp->setObjectName(QStringLiteral("Shape1"));
    m_deviceLamp = lamp(stage, 1006);
    m_deviceLamp->setObjectName(QStringLiteral("Shape2"));

    QuestionTimer &timer = session.timer();
    connect(&timer, &QuestionTimer::labelChanged, this, &BuzzPanel::showLabel);
    connect(&timer, &QuestionTimer::panelVisibleChanged, m_panel, [this](bool visible) {
        m_panel->setVisible(visible);
        if (visible)
            m_panel->raise();
    });
    connect(&session.buzz(), &BuzzInMachine::foulsChanged, this, &BuzzPanel::showFouls);
    if (m_links)
        connect(m_links, &QuestionLinks::lampsChanged, this, &BuzzPanel::showLamps);
    showLabel(timer.label());
    m_panel->setVisible(timer.panelVisible());
    showLamps();
}

void BuzzPanel::showLabel(const TimerLabel &label)
{
    const Style &st = m_styles[int(label.style())];
    QFont f = stageFont(st.font, qMax(1, st.sizePt), m_bold);
    // A time at the stored size may be wider than the panel: shrink it to
    // fit rather than cut it off.
    while (f.pointSize() > 8 && QFontMetrics(f).horizontalAdvance(label.text) > m_panel->width() - 8)
        f.setPointSize(f.pointSize() - 2);
    if (m_label->font() != f)
        m_label->setFont(f);
    QPalette p = m_label->palette();
    p.setColor(QPalette::WindowText, colorFromStored(st.color));
    m_label->setPalette(p);
    m_label->setText(label.text);
}

void BuzzPanel::showFouls()
{
    QStringList taken;
    for (const QString &slot : m_session.buzz().foulSlots())
        if (!slot.isEmpty())
            taken << slot;
    m_fouls->setText(taken.join(QLatin1Char(' ')));
    m_fouls->setVisible(!taken.isEmpty());
    if (!taken.isEmpty())
        m_fouls->raise();
}

void BuzzPanel::showLamps()
{
    if (!m_links)
        return;
    paintLamp(m_linkLamp, m_links->linkLamp());
    paintLamp(m_deviceLamp, m_links->deviceLamp());
    m_linkLamp->setVisible(m_links->lampsShown());
    m_deviceLamp->setVisible(m_links->lampsShown());
}

ScorePanelView::ScorePanelView(QWidget *stage, QuestionSession &session, const Settings &settings, QObject *parent)
    : QObject(parent)
{
    // Size, place, colours and font of P_XianFen from the question screen's
    // settings (section HJ_JM), each with its catalogue default.
    const QString section = QStringLiteral("HJ_JM");
    const SectionReader s(settings, section);
    auto number = [&](const char *key) {
        const QString k = QString::fromLatin1(key);
        return s.number(k, strToIntStrict(Settings::catalogueDefault(section, k)).value_or(0));
    };
    auto text = [&](const char *key) {
        const QString k = QString::fromLatin1(key);
        return s.text(k, Settings::catalogueDefault(section, k));
    };
    m_panel = new QFrame(stage);
    m_panel->setObjectName(QStringLiteral("P_XianFen"));
    m_panel->setGeometry(number("MB_LEFT"), number("MB_TOP"), qMax(40, number("HJ_JM_ST_FS_TY_MBK")),
                         qMax(20, number("HJ_JM_ST_FS_TY_MBG")));
    m_panel->setFrameShape(QFrame::NoFrame);
    m_panel->setAutoFillBackground(true);
    QPalette palette = m_panel->palette();
    palette.setColor(QPalette::Window,
                     colorFromStored(s.color(QStringLiteral("HJ_JM_ST_FS_TY_BCOLOR"), text("HJ_JM_ST_FS_TY_BCOLOR"))));
    m_panel->setPalette(palette);
    m_line1 = new QLabel(m_panel);
    m_line2 = new QLabel(m_panel);
    const CaptionStyle style {text("HJ_JM_ST_FS_TY_NAME"), number("HJ_JM_ST_FS_TY_SIZE"),
                              s.color(QStringLiteral("HJ_JM_ST_FS_TY_COLOR"), text("HJ_JM_ST_FS_TY_COLOR")),
                              s.bold(QStringLiteral("HJ_JM_ST_FS_TY_BOLD"), text("HJ_JM_ST_FS_TY_BOLD"))};
    for (QLabel *l : {m_line1, m_line2}) {
        l->setAlignment(Qt::AlignCenter);
        applyStyle(l, style);
    }
    const auto show = [this, &session](const ScorePanel &panel) {
        m_line1->setText(panel.line1);
        m_line2->setText(panel.line2);
        layoutLines();
        // In an all-answer round the result table stands in the panel's place.
        const bool allAnswer = isCategory(session.state().round->Category, RoundCategory::AllAnswer);
        m_panel->setVisible(panel.visible && !allAnswer);
        if (m_panel->isVisible())
            m_panel->raise(); // above the question, which is laid out afresh for each question
    };
    connect(&session.scores(), &ScoreDesk::panelChanged, this, show);
    show(session.scores().panel());
}

// Both lines centred; with g = (panel height - height 1 - height 2) / 3,
// line 1 stands at g and line 2 at 2g + height 1. A line wider than the
// panel is shrunk to fit rather than cut off.
void ScorePanelView::layoutLines()
{
    const int width = m_panel->width();
    for (QLabel *l : {m_line1, m_line2}) {
        QFont f = l->font();
        while (f.pointSize() > 8 && QFontMetrics(f).horizontalAdvance(l->text()) > width - 8)
            f.setPointSize(f.pointSize() - 2);
        l->setFont(f);
        l->adjustSize();
    }
    const int h1 = m_line1->height(), h2 = m_line2->height();
    const int g = qMax(0, (m_panel->height() - h1 - h2) / 3);
    m_line1->setGeometry(0, g, width, h1);
    m_line2->setGeometry(0, 2 * g + h1, width, h2);
}

} // namespace qs
