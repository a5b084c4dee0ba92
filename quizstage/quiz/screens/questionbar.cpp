/*
 * Builds the question screen's command row from BarItems and places the contestant combo and
 * points box in their slots on the stage. build hands every caption, empty ones included, to the
 * screen's CommandBar and lays the row out with n - 1 gaps, then creates one widget for each
 * non-caption item at that item's rectangle. setEnabled and isEnabled find captions by their text,
 * and sync must be called whenever the bar is shown or hidden so that the two boxes follow it. An
 * event filter on the combo's line edit turns a press into opening the list.
 */
#include "questionbar.h"

#include "core/numbers.h"
#include "core/ui/commandbar.h"
#include "core/ui/stagefonts.h"
#include "core/ui/stagekit.h"
#include "core/ui/stagelabel.h"
#include "core/ui/stagescreen.h"
#include "core/ui/stagestyle.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace qs {

PointsBox::PointsBox(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
}

void PointsBox::mousePressEvent(QMouseEvent *event)
{
    // Becomes editable before the base press handler runs, so the same click already places the
    // cursor.
    setReadOnly(false);
    QLineEdit::mousePressEvent(event);
}

void PointsBox::focusOutEvent(QFocusEvent *event)
{
    // Made read-only again before the base handler, whatever took the focus.
    setReadOnly(true);
    QLineEdit::focusOutEvent(event);
}

QuestionBar::QuestionBar(StageScreen &screen)
    : QObject(&screen)
    , m_screen(screen)
{
}

void QuestionBar::build(const QList<BarItem> &items)
{
    QStringList names;
    for (const BarItem &item : items)
        names << item.caption; // the boxes' slots have empty captions
    m_screen.setCommands(names);
    CommandBar *bar = m_screen.commandBar();
    const TDM &dm = m_screen.dm();
    const TShuXing &style = dm.MenuButtonStyle;
    const int n = int(items.size());
    // The third argument is the gap count, n - 1 for n items.
    const CommandRowLayout row = commandRowLayout(names, style, n - 1);
    bar->place(row);
    using namespace stagecolor;
    const QString boxStyle
        = QStringLiteral("QLineEdit { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
                         " color: %3; border: 2px solid %4; border-radius: 8px; }")
              .arg(paper.name(), cream.name(), ink.name(), goldDeep.name());
    for (int i = 0; i < n; ++i) {
        const QRect r = row.item(i);
        // Caption items are drawn by the bar itself; only box slots get a widget here.
        if (items[i].kind == BarItem::Kind::Caption)
            continue;
        QWidget *box = nullptr;
        // Each box item creates a new widget and overwrites the stored pointer, so only the last
        // combo and the last points box stay reachable.
        if (items[i].kind == BarItem::Kind::ContestantBox) {
            m_contestant = new QComboBox(m_screen.stage());
            m_contestant->setEditable(true);
            m_contestant->setInsertPolicy(QComboBox::NoInsert);
            styleStageCombo(m_contestant);
            // A narrow slot: the number takes it all (a click anywhere opens
            // the list, so no arrow is needed).
            m_contestant->setStyleSheet(
                m_contestant->styleSheet()
                + QStringLiteral("QComboBox { padding: 0 2px; }"
                                 "QComboBox::drop-down { width: 0; border: none; }"
                                 "QComboBox::down-arrow { image: none; width: 0; height: 0; border: none; }"));
            // The operator still types a number into it; a click anywhere
            // on it opens the list.
            m_contestant->setFocusPolicy(Qt::ClickFocus);
            // The filter sits on the line edit because the press lands there, not on the combo.
            m_contestant->lineEdit()->installEventFilter(this);
            m_contestant->lineEdit()->setAlignment(Qt::AlignCenter);
            box = m_contestant;
        } else {
            m_points = new PointsBox(m_screen.stage());
            m_points->setStyleSheet(boxStyle);
            box = m_points;
        }
        box->setGeometry(r);
        box->setFont(stageFont(style.FontName, style.FontSize, style.Bold));
        // The line edit is given the combo's font explicitly.
        if (box == m_contestant)
            m_contestant->lineEdit()->setFont(box->font());
        // The boxes start hidden or shown to match the bar at build time.
        box->setVisible(bar->isShown());
    }
    // "违例" starts disabled.
    setEnabled(command::foul(), false);
}

bool QuestionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (m_contestant && watched == m_contestant->lineEdit() && event->type() == QEvent::MouseButtonPress) {
        // Focus is taken first so that a typed number goes into the combo while its list is open.
        m_contestant->setFocus(Qt::MouseFocusReason);
        m_contestant->showPopup();
        // The press is swallowed, so the line edit never gets it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

QStringList QuestionBar::captions() const { return m_screen.commandBar()->names(); }

void QuestionBar::setEnabled(const QString &caption, bool enabled)
{
    CommandBar *bar = m_screen.commandBar();
    const QStringList names = bar->names();
    // Every caption with this text is changed, not just the first.
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] != caption)
            continue;
        if (StageLabel *c = bar->caption(i)) {
            c->setEnabled(enabled);
            // Disabled captions are grey; enabling restores the colour stored in the menu button
            // style.
            if (!enabled)
                setCaptionColor(c, Qt::gray);
            else
                setCaptionColor(c, colorFromStored(m_screen.dm().MenuButtonStyle.FontColor));
        }
    }
}

bool QuestionBar::isEnabled(const QString &caption) const
{
    CommandBar *bar = m_screen.commandBar();
    const QStringList names = bar->names();
    // The first caption with this text that has a label decides; an unknown caption gives false.
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == caption && bar->caption(i))
            return bar->caption(i)->isEnabled();
    return false;
}

void QuestionBar::setAlwaysVisible(bool always)
{
    m_always = always;
    if (always)
        m_screen.commandBar()->setShown(true);
    sync();
}

void QuestionBar::sync()
{
    CommandBar *bar = m_screen.commandBar();
    // While always visible, a bar hidden elsewhere is shown again.
    if (m_always && !bar->isShown())
        bar->setShown(true);
    const bool shown = bar->isShown();
    for (QWidget *box : {static_cast<QWidget *>(m_contestant), static_cast<QWidget *>(m_points)}) {
        if (!box)
            continue;
        // An operator typing into a box keeps it.
        const bool keep = box->hasFocus();
        box->setVisible(shown || keep);
        if (shown || keep)
            box->raise();
    }
}

} // namespace qs
