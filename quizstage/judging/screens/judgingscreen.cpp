/*
 * Runs the scoring round screen. prepare reads the rules, groups, layout elements and timer
 * settings, builds every panel hidden on the stage, and opens the keypad links when the context
 * offers a link factory. inp then shows the screen modally. menuClick, selectGroup and chooseRound
 * drive the screen from the menu panel. showOnly switches between the description, timer, judges,
 * result, group results and final panels, keeping at most one visible. The JudgePanel holds the
 * judges' scores, and JudgedRounds supplies descriptions and stored results and saves new ones.
 * Most methods dereference members that prepare creates, so prepare must succeed before they are
 * called.
 */
#include "judgingscreen.h"

#include "judgingpanels.h"

#include "judging/logic/judginglinks.h"
#include "judging/logic/resultpanel.h"

#include "core/clock/clocktext.h"
#include "core/contestvalues.h"
#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBrowser>

namespace qs {

namespace {

// The link lamp: a small red dot while the judges' keypads are linked.
class Lamp : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(stagecolor::gold, 1.5));
        p.setBrush(QColor(220, 30, 30));
        // The ellipse is inset by the pen width, so the gold stroke is not clipped at the widget's
        // edge.
        p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

// The button picture that makeButtons falls back to when the layout element's own picture is not
// used.
QString fallbackButton() { return QStringLiteral("\\button\\btf04.jpg"); }

} // namespace

TF_BS::TF_BS(StageContext &context, MonotonicClock *clock, QWidget *parent)
    : StageScreen(context, parent)
    , m_clock(clock ? clock : &m_ownClock)
{
}

TF_BS::~TF_BS()
{
    // The links are closed in the destructor body, which runs before any member, including the
    // panel they feed, is destroyed.
    if (m_links)
        m_links->close();
}

bool TF_BS::prepare(const QString &functionName)
{
    TDM &d = dm();
    const JudgingRules rules = JudgingRules::fromDataModule(d);
    m_panel = std::make_unique<JudgePanel>(d.db(), rules);
    // Blind scoring is on only when the ini value is exactly "1"; a missing key reads as "0".
    m_panel->setBlind(d.ReadIniStr(blindSection(), blindKey(), QStringLiteral("0")) == QLatin1String("1"));
    m_rounds = std::make_unique<JudgedRounds>(d.db(), rules);
    QString error;
    m_panel->load(&error);
    const QList<QPair<int, QString>> groups = m_rounds->groups();
    // With no groups, the operator is told and prepare returns before any panel is built, so inp
    // returns 0.
    if (groups.isEmpty()) {
        context().dialogs().information(noGroupsMessage());
        return false;
    }

    TGNMK module;
    ReadGNMK(d.db(), functionName, d.ShengYin.JS_JM_JSFS, module);
    ShowBackground(d.folder(), module, background(), context().sound);
    // The layout key comes from the first two characters of the module's file name when they form
    // a positive number. For example, "12" gives key "12". Otherwise the default "10" stays.
    const int code = module.FName.left(2).toInt();
    if (code > 0)
        m_key = QString::number(code);

    // The round: the one being played when it is a scoring round.
    const QStringList rounds = m_rounds->scoringRounds();
    // The first scoring round is the default; value(0) gives an empty name when there is none.
    m_round = rounds.value(0);
    if (isCategory(d.CurrentRound.Category, RoundCategory::Scoring) && rounds.contains(d.CurrentRound.RoundName))
        m_round = d.CurrentRound.RoundName;

    JudgingTimerSettings ts;
    ts.countUp = timingDirectionOf(d.ShengYin.JS_JM_JSFS) == TimingDirection::Up;
    // A round time that does not parse gives 0 seconds, and an unparsed warning time falls back to
    // 10 seconds.
    ts.roundSeconds = clockSeconds(m_rounds->roundTime(m_round)).value_or(0);
    ts.warnSeconds = clockSeconds(d.ShengYin.JS_JM_DJSTS).value_or(10);
    ts.warnSound = d.ShengYin.JS_JM_DJSTSSY.isEmpty() ? QString() : d.folder().resolve(d.ShengYin.JS_JM_DJSTSSY);
    ts.timeUpSound = d.ShengYin.QDQ_DTSJDSY.isEmpty() ? QString() : d.folder().resolve(d.ShengYin.QDQ_DTSJDSY);
    ts.alarmSound = d.folder().file(QStringLiteral("Res\\SOUND\\报警提示.WAV"));
    m_timer = std::make_unique<JudgingTimer>(*m_clock, context().sound, ts);
    connect(m_timer.get(), &JudgingTimer::changed, this, &TF_BS::showTimer);
    // Once time is up, the panel stops accepting scores.
    connect(m_timer.get(), &JudgingTimer::timeUp, this, [this] { m_panel->setAccepting(false); });

    // Description.
    const TShuXing text = layoutElement(d, m_key, QStringLiteral("评分内容详细"));
    m_descriptionPanel = makePanel(stage(), text, StageFrame::Board);
    m_description = new QTextBrowser(m_descriptionPanel);
    // The browser is inset 24 px at the sides and 20 px at the top and bottom, inside the board
    // frame.
    m_description->setGeometry(m_descriptionPanel->rect().adjusted(24, 20, -24, -20));
    m_description->setFrameShape(QFrame::NoFrame);
    m_description->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(stagecolor::ink.name()));
    m_description->setFont(stageFont(text.FontName, text.FontSize, text.Bold));
    m_description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_description->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Timer and result panels share their place.
    const TShuXing resultPlace = layoutElement(d, m_key, QStringLiteral("平均得分面板"));
    m_timerPanel = makePanel(stage(), resultPlace, StageFrame::Glass);
    TShuXing clockStyle = layoutElement(d, m_key, QStringLiteral("计时"));
    // The clock label keeps the "计时" element's font but fills the whole timer panel as a single
    // cell, so makeLines yields exactly one label for first().
    clockStyle.Left = 0;
    clockStyle.Top = 0;
    clockStyle.Width = resultPlace.Width;
    clockStyle.Height = resultPlace.Height;
    clockStyle.Rows = clockStyle.Cols = 1;
    m_timerLabel = makeLines(m_timerPanel, clockStyle).first();
    m_timerLabel->show();

    const TShuXing judgesPlace = layoutElement(d, m_key, QStringLiteral("评分面板"));
    m_judgesPanel = makePanel(stage(), judgesPlace, StageFrame::Glass);
    m_judgesView.build(d, m_key, m_judgesPanel, *m_panel, JudgesView::PhotoSource::Picture);

    // The result panel takes the same rectangle as the timer panel; showOnly keeps the two from
    // showing together.
    m_resultPanel = makePanel(stage(), resultPlace, StageFrame::Board);
    TShuXing lineStyle = layoutElement(d, m_key, QStringLiteral("平均得分"));
    // The element's Rows, at least 1, sets how many lines droppedScoresText may fill.
    m_resultLineCount = qMax(1, lineStyle.Rows);
    // The element's Transparent flag is reused as the switch for showing a judge's photo beside a
    // result.
    m_photoSwitch = lineStyle.Transparent;
    m_resultLines = makeLines(m_resultPanel, lineStyle);
    for (StageLabel *l : m_resultLines)
        setCaptionColor(l, stagecolor::ink);
    TShuXing valueStyle = layoutElement(d, m_key, QStringLiteral("平均分总分"));
    // Four value lines are forced here. showResult puts the lines above the value in these four
    // and the value itself in the fifth label, built from "分值颜色" below.
    valueStyle.Rows = 4;
    valueStyle.Cols = 1;
    m_valueLines = makeLines(m_resultPanel, valueStyle);
    for (StageLabel *l : m_valueLines)
        setCaptionColor(l, stagecolor::ink);
    const TShuXing valueColor = layoutElement(d, m_key, QStringLiteral("分值颜色"));
    // This element's Transparent flag is passed to resultValueText as its caption switch.
    m_captionSwitch = valueColor.Transparent;
    TShuXing one = valueColor;
    one.Rows = one.Cols = 1;
    m_valueLines << makeLines(m_resultPanel, one);
    m_resultPhoto = new QLabel(m_resultPanel);
    // The photo is 150 by 190 px, set 20 px in from the panel's right edge and 30 px down from its
    // top.
    m_resultPhoto->setGeometry(resultPlace.Width - 170, 30, 150, 190);
    m_resultPhoto->setScaledContents(true);
    m_resultPhoto->hide();

    // Results panel: the group's rows.
    TShuXing items = layoutElement(d, m_key, QStringLiteral("比赛项目"));
    TShuXing points = layoutElement(d, m_key, QStringLiteral("比赛分数"));
    // The results panel covers both the item and score elements, padded by 30 px at the sides and
    // 20 px at the top and bottom.
    const QRect area
        = elementRect(items).united(QRect(points.Left, points.Top, points.Width, points.Height)).adjusted(-30, -20, 30, 20);
    TShuXing areaStyle;
    areaStyle.Left = area.left();
    areaStyle.Top = area.top();
    areaStyle.Width = area.width();
    // The height gains one more block of item rows but is clipped so the panel ends at y 700.
    // Example: top 200, united height 150, 5 rows of 30 + 10 px gives min(350, 500) = 350.
    areaStyle.Height = qMin(area.height() + qMax(1, items.Rows) * (items.Height + items.RowGap), 700 - area.top());
    m_resultsPanel = makePanel(stage(), areaStyle, StageFrame::Board);
    // The labels are children of the new panel, so the item and score positions are made relative
    // to its corner.
    items.Left -= area.left();
    items.Top -= area.top();
    points.Left -= area.left();
    points.Top -= area.top();
    m_items = makeLines(m_resultsPanel, items);
    m_points = makeLines(m_resultsPanel, points);
    for (StageLabel *l : m_items)
        setCaptionColor(l, stagecolor::ink);
    for (StageLabel *l : m_points)
        setCaptionColor(l, stagecolor::goldDeep);

    m_finalPanel = makePanel(stage(), layoutElement(d, m_key, QStringLiteral("最后得分面板")), StageFrame::Board);

    buildMenu();
    m_lamp = new Lamp(stage());
    // The lamp sits at the top right of the stage, from x 996 to 1014.
    m_lamp->setGeometry(996, 8, 18, 18);
    m_lamp->hide();

    // Keypad links exist only when the context provides a factory. Otherwise links() stays null
    // and the lamp stays hidden.
    if (LinkFactory *factory = context().links()) {
        m_links = std::make_unique<JudgingLinks>(*m_panel, *factory, m_scheduler, context().dialogs());
        // Each score the links take refreshes the judges' labels.
        connect(m_links.get(), &JudgingLinks::taken, this, &TF_BS::refreshJudges);
        m_links->open(JudgingLinks::settingsFor(d.ShengYin));
        m_lamp->setVisible(m_links->lamp());
        // The lamp follows the hub's lamp state from now on.
        connect(&m_links->hub(), &HandsetHub::lampsChanged, this, [this] { m_lamp->setVisible(m_links->lamp()); });
    }
    // The judges' title is left empty for the default key "10" and shows the key otherwise.
    m_judgesView.setTitle(m_key == QLatin1String("10") ? QString() : m_key);
    // The results panel is filled now but kept hidden. The screen opens on the description, and
    // the timer label gets its first text.
    showResultsPanel();
    m_resultsPanel->hide();
    showDescription();
    showTimer();
    return true;
}

int TF_BS::inp(const QString &functionName)
{
    if (!prepare(functionName))
        return 0;
    return runModal();
}

void TF_BS::buildMenu()
{
    TDM &d = dm();
    const TShuXing place = layoutElement(d, m_key, QStringLiteral("菜单面板"));
    m_menu = makePanel(stage(), place, StageFrame::Glass);
    // The band that brings the menu up; a panel reaching the bottom edge
    // would leave none, so its own extent serves then.
    const int bottom = 768 - place.Height;
    // Example: Top 600 and Height 120 give bottom 648, so the band runs from y 600 to 648. With
    // Top 650 and Height 118, bottom equals Top, so the band is 650 to 768.
    m_menuBand = bottom > place.Top ? QRect(0, place.Top, 1024, bottom - place.Top) : QRect(0, place.Top, 1024, place.Height);

    QStringList numbers;
    QList<int> groupNumbers;
    for (const auto &[number, name] : m_rounds->groups()) {
        numbers << QString::number(number);
        groupNumbers << number;
    }
    const TShuXing groupStyle = layoutElement(d, m_key, QStringLiteral("选手编号排列"));
    // Buttons are made in group order, and each click handler captures the group number rather
    // than the index.
    const QList<PictureButton *> groupButtons = makeButtons(d, m_menu, groupStyle, numbers, place.Width, fallbackButton());
    for (int i = 0; i < groupButtons.size(); ++i)
        connect(groupButtons[i], &PictureButton::clicked, this, [this, n = groupNumbers[i]] { selectGroup(n); });

    const TShuXing menuStyle = layoutElement(d, m_key, QStringLiteral("菜单"));
    // At most the first 20 stored menu captions of the layout key become buttons.
    const QStringList captions = ReadCaiDan(d.db(), m_key).mid(0, 20);
    const QList<PictureButton *> menuButtons = makeButtons(d, m_menu, menuStyle, captions, place.Width, fallbackButton());
    for (PictureButton *b : menuButtons)
        connect(b, &PictureButton::clicked, this, [this, b] { menuClick(b->text()); });

    m_roundList = new QComboBox(m_menu);
    styleStageCombo(m_roundList);
    m_roundList->addItems(m_rounds->scoringRounds());
    // The current round is set before the signal is connected, so this does not call chooseRound.
    m_roundList->setCurrentText(m_round);
    m_roundList->setGeometry(12, menuStyle.Top, 150, menuStyle.Height);
    connect(m_roundList, &QComboBox::currentTextChanged, this, &TF_BS::chooseRound);
}

void TF_BS::pinMenu(bool pinned)
{
    m_menuPinned = pinned;
    if (m_menu) {
        // Unpinning also hides the menu until the pointer brings it back.
        m_menu->setVisible(pinned);
        m_menu->raise();
    }
}

bool TF_BS::isMenuShown() const { return m_menu && m_menu->isVisibleTo(stage()); }

void TF_BS::pointerAt(const QPoint &stagePos)
{
    StageScreen::pointerAt(stagePos);
    if (!m_menu)
        return;
    // Being over the menu counts only while it already shows. A hidden menu is brought up only by
    // the band or by pinning.
    const bool overMenu = m_menu->isVisibleTo(stage()) && m_menu->geometry().contains(stagePos);
    m_menu->setVisible(m_menuPinned || overMenu || m_menuBand.contains(stagePos));
    if (m_menu->isVisibleTo(stage()))
        m_menu->raise();
}

bool TF_BS::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc acts as "返回" and ends the screen with 0.
        menuClick(QStringLiteral("返回"));
        return true;
    }
    return StageScreen::FormKeyDown(event);
}

void TF_BS::showOnly(QWidget *panel)
{
    // Each existing panel is shown only if it is `panel`, so nullptr hides them all. The menu is
    // raised last so it stays on top.
    for (QWidget *w :
         {static_cast<QWidget *>(m_descriptionPanel), static_cast<QWidget *>(m_timerPanel), static_cast<QWidget *>(m_judgesPanel),
          static_cast<QWidget *>(m_resultPanel), static_cast<QWidget *>(m_resultsPanel), static_cast<QWidget *>(m_finalPanel)})
        if (w)
            w->setVisible(w == panel);
    if (panel)
        panel->raise();
    if (m_menu && m_menu->isVisibleTo(stage()))
        m_menu->raise();
}

void TF_BS::menuClick(const QString &caption)
{
    // Before prepare has built the panel, every caption is ignored.
    if (!m_panel)
        return;
    if (caption == QStringLiteral("返回")) {
        if (m_timer)
            m_timer->stop();
        done(0);
    } else if (caption == QStringLiteral("复位")) {
        // "复位" resets the timer, clears the panel's duplicate filter and hides every panel.
        m_timer->reset();
        m_panel->clearDuplicateFilter();
        showOnly(nullptr);
    } else if (caption == QStringLiteral("计时")) {
        showOnly(m_timerPanel);
        m_timer->toggle();
    } else if (caption == QStringLiteral("评分")) {
        // Pressed again while the judges show: the blind scores are revealed.
        if (m_judgesPanel->isVisibleTo(stage()))
            m_panel->reveal();
        // The timer stops whenever the judges' panel is brought up.
        m_timer->stop();
        showOnly(m_judgesPanel);
        showStoredScores();
    } else if (isResultCaption(caption)) {
        // While the judges (or a result over them) show.
        if (m_judgesPanel->isVisibleTo(stage()) || m_resultPanel->isVisibleTo(stage()))
            showResult(caption);
    } else if (caption == QStringLiteral("成绩")) {
        showResultsPanel();
        showOnly(m_resultsPanel);
    } else if (caption == QStringLiteral("分数")) {
        context().launcher.openCommand(MenuFunction::Scoreboard);
    } else if (caption == QStringLiteral("最后得分")) {
        toggleFinalPanel();
    }
}

void TF_BS::selectGroup(int group)
{
    // A failed group change is reported, but the display is still updated below.
    if (!m_panel->selectGroup(group))
        context().dialogs().warning(JudgePanel::saveFailedMessage(QString(), m_panel->lastError()));
    // With the judges hidden, the timer stops and the new group's description shows. Otherwise the
    // judges' labels switch to that group's scores.
    if (!m_judgesPanel->isVisibleTo(stage())) {
        m_timer->stop();
        showDescription();
    } else {
        showStoredScores();
    }
}

void TF_BS::chooseRound(const QString &round)
{
    m_round = round;
    // Only a judges' or description panel already on screen follows the new round. The other
    // panels use m_round when they are next shown.
    if (m_judgesPanel && m_judgesPanel->isVisibleTo(stage()))
        showStoredScores();
    else if (m_descriptionPanel && m_descriptionPanel->isVisibleTo(stage()))
        showDescription();
}

void TF_BS::showDescription()
{
    showOnly(m_descriptionPanel);
    const QString html = m_rounds->description(m_panel->currentGroup(), m_round);
    m_description->setHtml(html);
    // An empty description hides its panel too, and since showOnly hid the rest, nothing shows.
    m_descriptionPanel->setVisible(!html.isEmpty());
}

QString TF_BS::description() const { return m_description ? m_description->toPlainText() : QString(); }

void TF_BS::showStoredScores()
{
    // Stored scores for the group, round and category (6 unless changed) replace the live ones
    // when any exist. Otherwise the panel returns to live keypad scores.
    const std::optional<QMap<int, double>> stored = m_rounds->storedScores(m_panel->currentGroup(), m_round, m_category);
    if (stored && !stored->isEmpty())
        m_panel->showStored(*stored);
    else
        m_panel->showLive();
    m_judgesView.refresh(*m_panel);
}

void TF_BS::refreshJudges()
{
    // Live scores are restored only while the judges' panel shows; otherwise only the labels are
    // redrawn.
    if (m_judgesPanel && m_judgesPanel->isVisibleTo(stage()))
        m_panel->showLive();
    m_judgesView.refresh(*m_panel);
}

void TF_BS::showResult(const QString &caption)
{
    // A null result means there are too few counted scores left after dropping dropCount of them,
    // and the operator is notified.
    const std::optional<JudgeResult> r = computeJudgeResult(m_panel->countedScores(), m_panel->rules().dropCount);
    if (!r) {
        context().dialogs().notify(notEnoughJudgesMessage());
        return;
    }
    ResultPanelText text;
    const int group = m_panel->currentGroup();
    if (isStoringCaption(caption)) {
        const double value = resultValue(caption, *r);
        // The value is stored before anything is shown. On failure, a warning names the group,
        // round and cause, and the panels stay as they were.
        if (!m_rounds->storeRoundResult(group, m_round, m_category, m_panel->judges(), *r, value)) {
            context().dialogs().warning(
                QStringLiteral("%1号「%2」的成绩没有保存：%3").arg(group).arg(m_round, m_rounds->lastCauseText()));
            return;
        }
        text = resultValueText(caption, group, m_rounds->book().GetGroupName(group), m_round, value, m_panel->rules(),
                               m_captionSwitch);
        setLines(m_resultLines, {});
        // The lines before valueLine fill the four upper labels and the value line fills the
        // fifth. For example, valueLine 2 shows two upper lines and hides the other two labels.
        QStringList upper = text.lines.mid(0, text.valueLine);
        setLines(m_valueLines.mid(0, 4), upper);
        setLines(m_valueLines.mid(4), {text.lines.value(text.valueLine)});
        m_resultPhoto->hide();
    } else {
        text = droppedScoresText(caption, *r, m_panel->rules(), m_resultLineCount);
        setLines(m_valueLines, {});
        setLines(m_resultLines, text.lines);
        // A photo is looked up only when the photo switch is on and the text names a judge; a null
        // pixmap hides the label.
        const QPixmap photo = m_photoSwitch && text.photoJudge
            ? JudgesView::judgePhoto(dm(), *text.photoJudge, JudgesView::PhotoSource::Picture)
            : QPixmap();
        m_resultPhoto->setPixmap(photo);
        m_resultPhoto->setVisible(!photo.isNull());
    }
    // The result takes the judges' place until "评分" brings them back.
    showOnly(m_resultPanel);
}

QStringList TF_BS::resultLines() const
{
    QStringList out;
    // Returns nothing unless the result panel shows. Otherwise it collects the visible labels'
    // texts, result lines first and then value lines.
    if (!m_resultPanel || !m_resultPanel->isVisibleTo(stage()))
        return out;
    for (const QList<StageLabel *> &list : {m_resultLines, m_valueLines})
        for (StageLabel *l : list)
            if (l->isVisibleTo(m_resultPanel))
                out << l->text();
    return out;
}

void TF_BS::showResultsPanel()
{
    // Each sheet line gives one item and its formatted score, and labels beyond the lines are
    // hidden by setLines.
    const QList<SheetLine> lines = m_rounds->resultLines(m_panel->currentGroup());
    QStringList items, points;
    for (const SheetLine &l : lines) {
        items << l.item;
        points << m_panel->rules().formatScore(l.value);
    }
    setLines(m_items, items);
    setLines(m_points, points);
}

void TF_BS::toggleFinalPanel()
{
    // Pressing again while the final panel shows only hides it.
    if (m_finalPanel->isVisibleTo(stage())) {
        m_finalPanel->hide();
        return;
    }
    // The labels are rebuilt on every opening, so the sheet reflects the current group's latest
    // results.
    qDeleteAll(m_finalLabels);
    m_finalLabels.clear();
    const GroupSheet sheet = m_rounds->groupSheet(m_panel->currentGroup());
    const TShuXing style = layoutElement(dm(), m_key, QStringLiteral("最后得分面板"));
    QList<QPair<QString, QString>> rows;
    // The rows are the group header, the column header, one row per round and the final score, so
    // three rounds make six rows.
    rows << qMakePair(QStringLiteral("%1号").arg(sheet.group), sheet.name);
    rows << qMakePair(QStringLiteral("环节 "), QStringLiteral("得分"));
    for (const SheetLine &l : sheet.rounds)
        rows << qMakePair(l.item + QLatin1Char(':'), m_panel->rules().formatScore(l.value));
    rows << qMakePair(QStringLiteral("最后得分:"), m_panel->rules().formatScore(sheet.finalScore));
    // Rows share the panel height less 60 px, capped at 40 px. A 360 px panel with 6 rows gives
    // min(40, 50) = 40.
    const int rowHeight = qMin(40, (m_finalPanel->height() - 60) / qMax<int>(1, int(rows.size())));
    // The font size is capped at three fifths of the row height, for example 24 for 40 px rows.
    const QFont font = stageFont(style.FontName, qMin(style.FontSize, rowHeight * 3 / 5), true);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 2; ++c) {
            auto *l = new StageLabel(m_finalPanel);
            // The left column starts at x 40 and the right column 20 px past the middle, each half
            // the width less 60 px.
            l->setGeometry(c == 0 ? 40 : m_finalPanel->width() / 2 + 20, 30 + rowHeight * r, m_finalPanel->width() / 2 - 60,
                           rowHeight);
            l->setAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter));
            // The first and last rows, the group and the final score, are drawn in deep gold.
            setCaptionColor(l, r == 0 || r + 1 == rows.size() ? stagecolor::goldDeep : stagecolor::ink);
            l->setFittedFont(font);
            l->setText(c == 0 ? rows[r].first : rows[r].second);
            l->show();
            m_finalLabels << l;
        }
    m_judgesPanel->hide();
    showOnly(m_finalPanel);
}

QStringList TF_BS::finalLines() const
{
    QStringList out;
    // Labels were created two per row, left then right, so each pair becomes one tab-joined line.
    for (int i = 0; i + 1 < m_finalLabels.size(); i += 2)
        out << m_finalLabels[i]->text() + QLatin1Char('\t') + m_finalLabels[i + 1]->text();
    return out;
}

bool TF_BS::judgesShown() const { return m_judgesPanel && m_judgesPanel->isVisibleTo(stage()); }

QString TF_BS::timerText() const { return m_timerLabel ? m_timerLabel->text() : QString(); }

void TF_BS::showTimer()
{
    if (!m_timer || !m_timerLabel)
        return;
    m_timerLabel->setText(m_timer->label());
    // Time up takes precedence over the warning, the warning over running, and a stopped timer
    // shows the board frame.
    m_timerPanel->setFrame(m_timer->isTimeUp()        ? StageFrame::Alert
                               : m_timer->isWarning() ? StageFrame::Warn
                               : m_timer->isRunning() ? StageFrame::Glass
                                                      : StageFrame::Board);
    // The text is light on the running and time-up frames and ink otherwise.
    setCaptionColor(m_timerLabel, m_timer->isTimeUp() || m_timer->isRunning() ? stagecolor::light : stagecolor::ink);
}

} // namespace qs
