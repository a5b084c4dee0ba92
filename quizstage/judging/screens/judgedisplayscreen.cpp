/*
 * Runs the judges' score display. prepare loads the judging rules and builds an unweighted
 * JudgePanel set to the group, plus a JudgedRounds store. It then lays out the judge grid, result
 * board, hidden menu buttons and close corner from the layout rows for the screen key, and, when a
 * link factory exists, opens keypad links whose taken signal refreshes the judge scores. Menu
 * clicks turn the panel's counted scores into a JudgeResult, which is either only displayed or
 * stored for the group before being shown. prepare must run before any other call, since it
 * creates m_panel and m_rounds.
 */
#include "judgedisplayscreen.h"

#include "judgingpanels.h"

#include "judging/logic/judginglinks.h"
#include "judging/logic/resultpanel.h"

#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"
#include "input/buzzermodels.h"

#include <QKeyEvent>

namespace qs {

namespace {
const QString kAverage = QStringLiteral("平均得分");
}

TF_PF::TF_PF(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
}

TF_PF::~TF_PF()
{
    // m_links is null when prepare found no link factory or was never called.
    if (m_links)
        m_links->close();
}

void TF_PF::prepare(const QString &caption, int group, const QString &functionName)
{
    TDM &d = dm();
    m_caption = caption;
    m_group = group;
    // Its own reading of the admin row, as it always had.
    const JudgingRules rules = JudgingRules::fromAdminRow(d.db()).value_or(JudgingRules());
    m_panel = std::make_unique<JudgePanel>(d.db(), rules);
    m_panel->setUnweighted(true);
    m_panel->load();
    m_panel->setCurrentGroup(group);
    m_rounds = std::make_unique<JudgedRounds>(d.db(), rules);

    TGNMK module;
    ReadGNMK(d.db(), functionName, d.ShengYin.JS_JM_JSFS, module);
    ShowBackground(d.folder(), module, background(), context().sound);
    // The first two characters of the module's FName give the layout key. A non-numeric or zero
    // prefix makes toInt return 0, so the key falls back to "12"; for example, "07…" gives key
    // "7".
    const int code = module.FName.left(2).toInt();
    const QString key = QString::number(code > 0 ? code : 12);

    m_view.build(d, key, stage(), *m_panel, JudgesView::PhotoSource::File);
    m_view.setTitle(QString());
    m_view.highlightOnHover();

    const TShuXing place = layoutElement(d, key, QStringLiteral("平均得分面板"));
    m_resultPanel = makePanel(stage(), place, StageFrame::Board);
    TShuXing lines = layoutElement(d, key, kAverage);
    // The board holds one line per dropped score plus one: dropCount 2 gives 3 rows, and a
    // dropCount of 0 or less gives 2 rows.
    lines.Rows = rules.dropCount > 0 ? rules.dropCount + 1 : 2;
    lines.Cols = 1;
    m_lines = makeLines(m_resultPanel, lines);
    for (StageLabel *l : m_lines)
        setCaptionColor(l, stagecolor::ink);

    const TShuXing menu = layoutElement(d, key, QStringLiteral("菜单"));
    // Only the first 20 menu captions get buttons. They start hidden and appear only while
    // pointerAt sees the pointer in the bottom band.
    m_menu = makeButtons(d, stage(), menu, ReadCaiDan(d.db(), key).mid(0, 20), 1024, QStringLiteral("\\button\\btf02.jpg"));
    for (PictureButton *b : m_menu) {
        b->hide();
        // Capturing b lets each click pass that button's own caption, which menuClick branches on.
        connect(b, &PictureButton::clicked, this, [this, b] { menuClick(b->text()); });
    }

    m_corner = new StageLabel(stage());
    m_corner->setGeometry(closeCorner());
    m_corner->setCursor(Qt::PointingHandCursor);
    connect(m_corner, &StageLabel::clicked, this, [this] { done(0); });

    // Without a factory, m_links stays null and links() returns null.
    if (LinkFactory *factory = context().links()) {
        m_links = std::make_unique<JudgingLinks>(*m_panel, *factory, m_scheduler, context().dialogs());
        connect(m_links.get(), &JudgingLinks::taken, this, [this] { m_view.refresh(*m_panel); });
        // Network keypads only, whatever the buzzer model.
        HandsetHubSettings s = JudgingLinks::settingsFor(d.ShengYin);
        s.buzzerModel = model::ktb60A();
        s.udp = HandsetHubSettings::UdpFormat::Judge;
        m_links->open(s);
    }
}

int TF_PF::inp(const QString &caption, const QString &group, const QString &functionName)
{
    // The group arrives as text; non-numeric text converts to group 0.
    prepare(caption, group.toInt(), functionName);
    return runModal();
}

bool TF_PF::isMenuShown() const { return !m_menu.isEmpty() && m_menu.first()->isVisibleTo(stage()); }

void TF_PF::pointerAt(const QPoint &stagePos)
{
    StageScreen::pointerAt(stagePos);
    // The band includes both its ends. Every pointer move outside it hides all buttons again, so
    // the menu follows the pointer.
    const bool band = stagePos.y() >= 709 && stagePos.y() <= 767;
    for (PictureButton *b : m_menu) {
        b->setVisible(band);
        if (band)
            b->raise();
    }
}

bool TF_PF::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    return StageScreen::FormKeyDown(event);
}

void TF_PF::menuClick(const QString &caption)
{
    // With too few counted scores to drop dropCount of them, no result comes back. The notice is
    // then shown, and nothing is displayed or stored.
    const std::optional<JudgeResult> r = computeJudgeResult(m_panel->countedScores(), m_panel->rules().dropCount);
    if (!r) {
        context().dialogs().notify(notEnoughJudgesMessage());
        return;
    }
    // The highest and lowest captions only display the dropped scores and never store. The line
    // count lets droppedScoresText fit the board.
    if (caption == resultcaption::highest() || caption == resultcaption::lowest()) {
        setLines(m_lines, droppedScoresText(caption, *r, m_panel->rules(), int(m_lines.size())).lines);
        m_resultPanel->show();
        return;
    }
    // Scores belong to a group: without one nothing is stored.
    if (!m_rounds->groupSheet(m_group).exists) {
        // Without a sheet, the average caption still shows the score unsaved, and every other
        // caption does nothing.
        if (caption == kAverage) {
            setLines(m_lines, {m_caption + QStringLiteral("得分"), m_panel->rules().formatScore(r->average)});
            m_resultPanel->show();
        }
        return;
    }
    // With a sheet, every other caption stores first. A failed store warns with the group number
    // and the cause, and shows nothing.
    if (!m_rounds->storeDisplayResult(m_group, m_caption, dm().CurrentRound.RoundName, *r)) {
        context().dialogs().warning(QStringLiteral("%1号的成绩没有保存：%2").arg(m_group).arg(m_rounds->lastCauseText()));
        return;
    }
    // After a successful store, only the average caption reveals the board; other captions store
    // silently.
    if (caption == kAverage) {
        setLines(m_lines, {m_caption + QStringLiteral("得分"), m_panel->rules().formatScore(r->average)});
        m_resultPanel->show();
    }
}

QStringList TF_PF::resultLines() const
{
    QStringList out;
    // Returns an empty list while the board is hidden, or before prepare has created it.
    if (m_resultPanel && m_resultPanel->isVisibleTo(stage()))
        for (StageLabel *l : m_lines)
            if (l->isVisibleTo(m_resultPanel))
                out << l->text();
    return out;
}

} // namespace qs
