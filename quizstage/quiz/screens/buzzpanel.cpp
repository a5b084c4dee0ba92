#include "buzzpanel.h"

#include "portlamp.h"
#include "timerdisc.h"

#include "core/contestvalues.h"
#include "core/numbers.h"
#include "core/programfolder.h"
#include "core/settings.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagestyle.h"
#include "core/ui/stagetext.h"
#include "quiz/logic/buzzinmachine.h"
#include "quiz/logic/buzzlook.h"
#include "quiz/logic/questionlinks.h"
#include "quiz/logic/questionsession.h"
#include "quiz/logic/questiontimer.h"
#include "quiz/logic/scoredesk.h"

#include <QFontMetrics>
#include <QLabel>

namespace qs {

namespace {
const QString kSection = QStringLiteral("HJ_JM");

QString setting(const SectionReader &s, const QString &key) { return s.text(key, Settings::catalogueDefault(kSection, key)); }

// The foul card: under the question number, at the board's left.
const QRect kFoulCard(72, 132, 300, 46);
// The lamps: in the band between the board and the command bar, at the
// right, clear of the title and of the answer panel.
const QPoint kLamps(950, 636);
} // namespace

BuzzPanel::BuzzPanel(QWidget *stage, const Settings &settings, const ProgramFolder &, QuestionSession &session,
                     QuestionLinks *links, std::function<QString(int)> groupName, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_links(links)
{
    const SectionReader s(settings, kSection);
    const QString font = setting(s, QStringLiteral("HJ_JM_ST_QD_NAME"));
    const bool bold = isBoldText(setting(s, QStringLiteral("HJ_JM_ST_QD_BOLD")));
    auto number = [&](const char *key) {
        const QString k = QString::fromLatin1(key);
        return s.number(k, strToIntStrict(Settings::catalogueDefault(kSection, k)).value_or(0));
    };
    auto style = [&](const char *sizeKey, int sizeDefault, const char *colorKey) {
        const QString c = QString::fromLatin1(colorKey);
        return TimerDisc::TextStyle {stageFont(font, qMax(1, s.number(QString::fromLatin1(sizeKey), sizeDefault)), bold),
                                     colorFromStored(s.color(c, setting(s, c)))};
    };

    // The disc: place and size from the settings; it paints itself (the
    // stored picture HJ_JM_ST_DAJSTS_BJ gave it square corners).
    m_disc = new TimerDisc(stage);
    m_disc->setGeometry(number("HJ_JM_ST_DAJSTS_LEFT"), number("HJ_JM_ST_DAJSTS_TOP"), qMax(40, number("HJ_JM_ST_DAJSTS_K")),
                        qMax(40, number("HJ_JM_ST_DAJSTS_G")));
    m_disc->setTextStyle(TimerLabelStyle::Number, style("HJ_JM_ST_QD_SZIE", 66, "HJ_JM_ST_QD_COLOR"));
    m_disc->setTextStyle(TimerLabelStyle::Time, style("HJ_JM_ST_JS_SIZE", 66, "HJ_JM_ST_JS_COLOR"));
    m_disc->setTextStyle(TimerLabelStyle::Prompt, style("HJ_JM_ST_TS_SIZE", 48, "HJ_JM_ST_TS_COLOR"));
    m_disc->hide();

    // The foul list: a card with its caption and the numbers waiting for "违例".
    m_foulCard = new StagePanel(StageFrame::Card, stage);
    m_foulCard->setObjectName(QStringLiteral("foulCard"));
    m_foulCard->setGeometry(kFoulCard);
    auto *badge = new StagePanel(StageFrame::Alert, m_foulCard);
    badge->setGeometry(6, 5, 76, kFoulCard.height() - 10);
    auto *title = new StageLabel(QStringLiteral("违例"), badge);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(badge->rect().adjusted(4, 2, -4, -2));
    setCaptionColor(title, stageFrameText(StageFrame::Alert));
    title->setFittedFont(stageFont(font, 18, true));
    auto *fouls = new StageLabel(m_foulCard);
    fouls->setObjectName(QStringLiteral("foulList"));
    fouls->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    fouls->setGeometry(88, 4, kFoulCard.width() - 96, kFoulCard.height() - 8);
    setCaptionColor(fouls, stagecolor::alert);
    fouls->setFittedFont(stageFont(font, 24, true));
    m_fouls = fouls;
    m_foulCard->hide();

    m_linkLamp = new PortLamp(QStringLiteral("连接"), stage);
    m_linkLamp->setObjectName(QStringLiteral("Shape1"));
    m_deviceLamp = new PortLamp(QStringLiteral("设备"), stage);
    m_deviceLamp->setObjectName(QStringLiteral("Shape2"));
    const int lampWidth = qMax(m_linkLamp->sizeHint().width(), m_deviceLamp->sizeHint().width());
    m_linkLamp->setGeometry(QRect(kLamps, QSize(lampWidth, m_linkLamp->sizeHint().height())));
    m_deviceLamp->setGeometry(
        QRect(kLamps + QPoint(0, m_linkLamp->height() + 6), QSize(lampWidth, m_deviceLamp->sizeHint().height())));
    m_linkLamp->hide();
    m_deviceLamp->hide();

    m_look = new BuzzLookTracker(session, std::move(groupName), this);
    connect(m_look, &BuzzLookTracker::displayChanged, m_disc, [this](const BuzzDisplay &display) {
        m_disc->showDisplay(display);
        m_disc->setVisible(display.look != BuzzLook::Hidden);
        if (m_disc->isVisible())
            m_disc->raise();
    });
    connect(&session.buzz(), &BuzzInMachine::foulsChanged, this, &BuzzPanel::showFouls);
    if (m_links)
        connect(m_links, &QuestionLinks::lampsChanged, this, &BuzzPanel::showLamps);
    m_disc->showDisplay(m_look->display());
    m_disc->setVisible(m_look->display().look != BuzzLook::Hidden);
    showLamps();
}

BuzzPanel::~BuzzPanel() = default;

QLabel *BuzzPanel::timerLabel() const { return m_disc->label(); }

void BuzzPanel::showFouls()
{
    QStringList taken;
    for (const QString &slot : m_session.buzz().foulSlots())
        if (!slot.isEmpty())
            taken << slot;
    static_cast<StageLabel *>(m_fouls)->setText(taken.join(QStringLiteral("  ")));
    m_foulCard->setVisible(!taken.isEmpty());
    if (!taken.isEmpty())
        m_foulCard->raise();
}

void BuzzPanel::showLamps()
{
    if (!m_links)
        return;
    m_linkLamp->setLit(m_links->linkLamp());
    m_deviceLamp->setLit(m_links->deviceLamp());
    m_linkLamp->setVisible(m_links->lampsShown());
    m_deviceLamp->setVisible(m_links->lampsShown());
}

ScorePanelView::ScorePanelView(QWidget *stage, QuestionSession &session, const Settings &settings, QObject *parent)
    : QObject(parent)
{
    // Size, place and font of P_XianFen from the question screen's settings
    // (section HJ_JM), each with its catalogue default; a cream ribbon with
    // gold lines for a score, a red frame for a foul.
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
    m_panel = new StagePanel(StageFrame::Band, stage);
    m_panel->setObjectName(QStringLiteral("P_XianFen"));
    m_panel->setGeometry(number("MB_LEFT"), number("MB_TOP"), qMax(40, number("HJ_JM_ST_FS_TY_MBK")),
                         qMax(20, number("HJ_JM_ST_FS_TY_MBG")));
    m_line1 = new StageLabel(m_panel);
    m_line2 = new StageLabel(m_panel);
    m_base = stageFont(text("HJ_JM_ST_FS_TY_NAME"), number("HJ_JM_ST_FS_TY_SIZE"),
                       s.bold(QStringLiteral("HJ_JM_ST_FS_TY_BOLD"), text("HJ_JM_ST_FS_TY_BOLD")));
    m_color = s.color(QStringLiteral("HJ_JM_ST_FS_TY_COLOR"), text("HJ_JM_ST_FS_TY_COLOR"));
    for (StageLabel *l : {m_line1, m_line2})
        l->setAlignment(Qt::AlignCenter);
    const auto show = [this, &session](const ScorePanel &panel) {
        const StageFrame frame = panel.foul ? StageFrame::Alert : StageFrame::Band;
        m_panel->setFrame(frame);
        const QColor stored = colorFromStored(m_color);
        const QColor ink = !panel.foul && readsOn(stored, stagecolor::cream) ? stored : stageFrameText(frame);
        setCaptionColor(m_line1, ink);
        setCaptionColor(m_line2, ink);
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

QLabel *ScorePanelView::line1() const { return m_line1; }
QLabel *ScorePanelView::line2() const { return m_line2; }

// Both lines centred; with g = (panel height - height 1 - height 2) / 3,
// line 1 stands at g and line 2 at 2g + height 1. Each line's font is fitted
// to the panel's inner width and its share of the height.
void ScorePanelView::layoutLines()
{
    // Clear of the frame's lines and corner brackets.
    const int inset = qMax(10, qMin(m_panel->width(), m_panel->height()) / 10);
    const int width = m_panel->width() - 2 * inset;
    const int share = (m_panel->height() - 2 * inset) / 2;
    int heights[2] = {0, 0};
    int i = 0;
    for (StageLabel *l : {m_line1, m_line2}) {
        const QFont f = fitFont(m_base, l->text(), QSize(width, share));
        l->setFont(f);
        heights[i++] = qMin(share, QFontMetrics(f).height());
    }
    const int g = qMax(inset / 2, (m_panel->height() - heights[0] - heights[1]) / 3);
    m_line1->setGeometry(inset, g, width, heights[0]);
    m_line2->setGeometry(inset, 2 * g + heights[0], width, heights[1]);
}

} // namespace qs
