/*
 * Builds and runs a group's score sheet. prepare reads the layout elements for the screen's key
 * and creates the title, name, introduction and photo widgets on the stage. It puts the item and
 * score lines inside a board panel and adds one button per group from the judged rounds. showGroup
 * fills those lines for one group, reads the introduction from the groupname table, and must
 * follow prepare because it uses m_rounds. sheetLines and introduction read back what is shown,
 * and Esc, a double click or the corner label end the modal run with 0.
 */
#include "scoresheetscreen.h"

#include "judgingpanels.h"

#include "core/datamodule.h"
#include "core/layoutstore.h"
#include "core/ui/cellgrid.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "core/ui/stagestyle.h"

#include <QKeyEvent>
#include <QSqlQuery>

namespace qs {

TF_DF::TF_DF(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
}

TF_DF::~TF_DF() = default;

void TF_DF::prepare(int group, const QString &functionName)
{
    TDM &d = dm();
    const JudgingRules rules = JudgingRules::fromDataModule(d);
    m_rounds = std::make_unique<JudgedRounds>(d.db(), rules);
    TGNMK module;
    ReadGNMK(d.db(), functionName, d.ShengYin.JS_JM_JSFS, module);
    ShowBackground(d.folder(), module, background(), context().sound);
    // The first two characters of the module's FName, read as a number, pick the layout key. A
    // name whose start does not parse to a positive number (toInt gives 0) falls back to key 13.
    const int code = module.FName.left(2).toInt();
    const QString key = QString::number(code > 0 ? code : 13);

    const TShuXing title = layoutElement(d, key, QStringLiteral("比赛题目"));
    m_titles = makeLines(stage(), title);
    setLines(m_titles, {functionName});
    const TShuXing name = layoutElement(d, key, QStringLiteral("姓名"));
    m_names = makeLines(stage(), name);
    bool found = false;
    // The introduction label exists only when the layout defines this element. Otherwise m_intro
    // stays null, and showGroup and introduction() skip it.
    TShuXing intro = layoutElement(d, key, QStringLiteral("选手简介"), &found);
    if (found) {
        m_intro = new StageLabel(stage());
        m_intro->setGeometry(elementRect(intro));
        applyCaptionStyle(m_intro, intro);
        m_intro->setWordWrap(true);
        m_intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_intro->setFittedFont(stageFont(intro.FontName, intro.FontSize, intro.Bold));
    }

    TShuXing items = layoutElement(d, key, QStringLiteral("比赛项目"));
    TShuXing points = layoutElement(d, key, QStringLiteral("比赛分数"));
    // The panel spans from the items' left edge to the right edge of the points column, and is
    // rows × (height + row gap) tall, padded 24 sideways and 16 up and down. Example: items at
    // 100,200 with Height 30, RowGap 10 and Rows 5, and points at Left 500 with Width 120, give
    // 100,200 520×200, padded to 76,184 568×232.
    const int rows = qMax(1, items.Rows);
    const QRect area = QRect(items.Left, items.Top, points.Left + points.Width - items.Left, rows * (items.Height + items.RowGap))
                           .adjusted(-24, -16, 24, 16);
    TShuXing areaStyle;
    areaStyle.Left = area.left();
    areaStyle.Top = area.top();
    areaStyle.Width = area.width();
    // The panel's bottom never passes y 700. With top 600 and a height of 232 it is cut to 100.
    areaStyle.Height = qMin(area.height(), 700 - area.top());
    m_sheetPanel = makePanel(stage(), areaStyle, StageFrame::Board);
    m_sheetPanel->show();
    // The lines become children of the panel, so their stage coordinates are shifted to be
    // relative to the panel's top-left corner.
    items.Left -= area.left();
    items.Top -= area.top();
    points.Left -= area.left();
    points.Top -= area.top();
    m_items = makeLines(m_sheetPanel, items);
    m_points = makeLines(m_sheetPanel, points);
    for (StageLabel *l : m_items)
        setCaptionColor(l, stagecolor::ink);
    for (StageLabel *l : m_points)
        setCaptionColor(l, stagecolor::goldDeep);

    const TShuXing numbers = layoutElement(d, key, QStringLiteral("编号"));
    QStringList captions;
    QList<int> groups;
    // captions and groups stay parallel, so button i shows and opens the i-th group of the judged
    // rounds.
    for (const auto &[number, groupName] : m_rounds->groups()) {
        captions << QString::number(number);
        groups << number;
    }
    const QList<PictureButton *> buttons
        = makeButtons(d, stage(), numbers, captions, 1024, QStringLiteral("\\button\\btf04.jpg"));
    for (int i = 0; i < buttons.size(); ++i) {
        // The group number is captured by value for each button.
        connect(buttons[i], &PictureButton::clicked, this, [this, n = groups[i]] { showGroup(n); });
        buttons[i]->show();
        m_buttons << buttons[i];
    }

    // found is reused here. The photo label starts hidden.
    const TShuXing photo = layoutElement(d, key, QStringLiteral("照片"), &found);
    if (found) {
        auto *p = new QLabel(stage());
        p->setGeometry(elementRect(photo));
        p->setScaledContents(true);
        p->hide();
        m_photos << p;
    }

    m_corner = new StageLabel(stage());
    // A 73×65 label in the bottom-right corner of the 1024×768 stage; clicking it closes the
    // screen with 0.
    m_corner->setGeometry(1024 - 73, 768 - 65, 73, 65);
    m_corner->setCursor(Qt::PointingHandCursor);
    connect(m_corner, &StageLabel::clicked, this, [this] { done(0); });
    showGroup(group);
}

int TF_DF::inp(const QString &group, const QString &functionName)
{
    // A group text that is not a number parses to 0.
    prepare(group.toInt(), functionName);
    return runModal();
}

void TF_DF::showGroup(int group)
{
    m_group = group;
    const GroupSheet sheet = m_rounds->groupSheet(group);
    QStringList items, points;
    for (const SheetLine &l : sheet.rounds) {
        items << l.item;
        points << m_rounds->rules().formatScore(l.value);
    }
    // The last row is the final score: it always shows.
    const int room = int(qMin(m_items.size(), m_points.size()));
    // Round rows are dropped from the end until fewer than room remain, which leaves one row for
    // the final score. With room 6 and 8 rounds, 5 round rows stay and the final score makes 6.
    // With room 0, every round row is dropped.
    while (items.size() >= room && !items.isEmpty()) {
        items.removeLast();
        points.removeLast();
    }
    items << finalScoreItemName();
    points << m_rounds->rules().formatScore(sheet.finalScore);
    setLines(m_items, items);
    setLines(m_points, points);
    // The name lines are cleared when the group has no sheet.
    setLines(m_names, sheet.exists ? QStringList {sheet.name} : QStringList {});
    if (m_intro) {
        QSqlQuery q(dm().db());
        // Takes the first groupname row by rowid for this group. A failed query or a missing row
        // gives empty text, which hides the label.
        q.prepare(QStringLiteral("SELECT JIESHAO FROM groupname WHERE groupno = ? ORDER BY rowid LIMIT 1"));
        q.addBindValue(group);
        m_intro->setText(q.exec() && q.next() ? q.value(0).toString() : QString());
        m_intro->setVisible(!m_intro->text().isEmpty());
    }
}

QStringList TF_DF::sheetLines() const
{
    QStringList out;
    // Items and points are paired by index up to the shorter list. Rows whose item label is not
    // visible within the panel are left out.
    for (int i = 0; i < m_items.size() && i < m_points.size(); ++i)
        if (m_items[i]->isVisibleTo(m_sheetPanel))
            out << m_items[i]->text() + QLatin1Char('\t') + m_points[i]->text();
    return out;
}

QString TF_DF::introduction() const { return m_intro ? m_intro->text() : QString(); }

bool TF_DF::FormKeyDown(QKeyEvent *event)
{
    // Esc is consumed here; every other key goes to the base handler.
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    return StageScreen::FormKeyDown(event);
}

void TF_DF::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The screen closes with 0 before the base class sees the double click.
    done(0);
    StageScreen::mouseDoubleClickEvent(event);
}

} // namespace qs
