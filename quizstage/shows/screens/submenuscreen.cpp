/*
 * Builds a sub-menu for a function module key. It reads the module, records it as the current
 * function, shows its background and sound, then looks up a "菜单" layout under the module's screen
 * code, or under the key itself when there is no code. With a layout, the entries become one
 * centred row in the command bar's style, shown only while the pointer is at or below m_bandTop;
 * without one, they go to the shared command bar. Either way a choice ends in choose.
 */
#include "submenuscreen.h"

#include "core/layoutstore.h"
#include "core/numbers.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagecontext.h"
#include "core/ui/stagegeometry.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagepicture.h"
#include "shows/logic/pages.h"

#include <QKeyEvent>

namespace qs {

TF_kcb::TF_kcb(StageContext &context, QWidget *parent)
    : StageScreen(context, parent)
{
    setWindowTitle(QStringLiteral("功能菜单"));
}

int TF_kcb::inp(const QString &key)
{
    prepare(key);
    return runModal();
}

void TF_kcb::prepare(const QString &key)
{
    QSqlDatabase db = context().db();
    TGNMK module;
    ReadGNMK(db, key, dm().ShengYin.JS_JM_JSFS, module);
    dm().CurrentFunction = module;
    ShowBackground(context().folder(), module, background(), context().sound);
    // A negative code means the module has none, and the layout is looked up under the key; a code
    // of 7 is looked up as "7".
    const int code = screenCodeOf(module.FName);
    const QString layoutKey = code >= 0 ? QString::number(code) : key;

    TShuXing style;
    const bool hasMenu = ReadSX(db, layoutKey, QStringLiteral("菜单"), style);
    m_entries = subMenuEntries(db, layoutKey, hasMenu);
    if (!hasMenu) {
        setCommands(m_entries); // a lone "返回" in the shared style
        return;
    }
    // One row centred on the stage; too many entries shrink it, then wrap
    // it upward as the command bar does.
    TShuXing rowStyle = style;
    rowStyle.ButtonHeight = style.Height;
    const CommandRowLayout row = commandRowLayout(m_entries, rowStyle, int(m_entries.size()) - 1, style.Width);
    // When the row wraps, the band top rises to the topmost row if that row is above
    // CommandBar::kBandTop, so the pointer reveals every row; otherwise the band top stays at
    // kBandTop.
    m_bandTop = row.rows > 1 ? qMin(int(CommandBar::kBandTop), row.topOfRows()) : int(CommandBar::kBandTop);
    style.Cols = int(m_entries.size());
    style.Rows = 1;
    style.Width = row.itemWidth;
    style.Left = row.first;
    // Kinds other than 0 and 2 become 2; kind 0 places the caption itself, while kind 2 places its
    // panel.
    if (style.Kind != 0 && style.Kind != 2)
        style.Kind = 2;
    m_menu = BuildCells(style, stage(), context().folder());
    const QColor normal = colorFromStored(style.FontColor);
    for (int c = 0; c < m_entries.size(); ++c) {
        // value() gives null when BuildCells made fewer cells than there are entries, and such
        // entries are skipped.
        StageLabel *caption = m_menu.captions.value(0).value(c);
        if (!caption)
            continue;
        const QString name = m_entries.at(c);
        caption->setAutoSize(false);
        if (style.Kind == 0)
            caption->setGeometry(row.item(c));
        else
            placeCommandItem(m_menu.panels.value(0).value(c), row.item(c));
        caption->setAlignment(Qt::AlignCenter);
        caption->setText(name);
        caption->setFittedFont(caption->font());
        caption->setCursor(Qt::PointingHandCursor);
        connect(caption, &StageLabel::entered, caption, [caption] { setCaptionColor(caption, Qt::red); });
        connect(caption, &StageLabel::left, caption, [caption, normal] { setCaptionColor(caption, normal); });
        connect(caption, &StageLabel::clicked, this, [this, name] { choose(name); });
    }
    // Passing y = 0 hides the row at start whenever the band top is below the stage's top edge.
    pointerAt(QPoint(0, 0)); // hidden until the pointer comes down
}

void TF_kcb::pointerAt(const QPoint &stagePos)
{
    // Shown exactly when y lies between m_bandTop and kStageHeight - 1, inclusive. Only captions
    // placed directly on the stage, or with no parent, are toggled here; captions inside a panel
    // follow their panel.
    const bool shown = stagePos.y() >= m_bandTop && stagePos.y() <= kStageHeight - 1;
    for (const auto &row : m_menu.panels)
        for (QFrame *panel : row)
            panel->setVisible(shown);
    for (const auto &row : m_menu.captions)
        for (StageLabel *caption : row)
            if (!caption->parentWidget() || caption->parentWidget() == stage())
                caption->setVisible(shown);
    StageScreen::pointerAt(stagePos);
}

// When the command bar is in use, its own state answers; otherwise any caption visible relative to
// the stage counts.
bool TF_kcb::entriesShown() const
{
    if (existingCommandBar())
        return existingCommandBar()->isShown();
    for (const auto &row : m_menu.captions)
        for (StageLabel *caption : row)
            if (caption->isVisibleTo(stage()))
                return true;
    return false;
}

void TF_kcb::choose(const QString &name)
{
    // backEntry() closes with 0; any other name is opened as a function module.
    if (name == backEntry()) {
        done(0);
        return;
    }
    context().launcher.OpenFunction(QString(), QString(), name);
}

void TF_kcb::runCommand(const QString &name) { choose(name); }

bool TF_kcb::FormKeyDown(QKeyEvent *event)
{
    // Esc closes with 0; all other keys go to the base screen.
    if (event->key() == Qt::Key_Escape) {
        done(0);
        return true;
    }
    return StageScreen::FormKeyDown(event);
}

} // namespace qs
