/*
 * Builds a row of clickable command captions, each on a picture panel when the element's picture
 * exists, and shows them only while the pointer is inside a band of the stage. build lays the
 * items out through commandRowLayout, wires hover colouring and a click that emits
 * triggered(name), and place fixes the band's top; setPointerY and setShown then switch every
 * button's visibility, and setParentPanel moves them to another parent. Buttons and captions are
 * held through QPointer, so ones already deleted are skipped.
 */
#include "commandbar.h"

#include "commandrowlayout.h"
#include "stagekit.h"
#include "stagelabel.h"
#include "stagepicture.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

namespace qs {

// With no owner the bar is a child of the parent widget and goes with it.
CommandBar::CommandBar(QWidget *parent, QObject *owner)
    : QObject(owner ? owner : parent)
    , m_parent(parent)
{
}

CommandBar::~CommandBar() { clear(); }

void CommandBar::clear()
{
    // A command may rebuild the bar from inside its own button's click (the
    // main menu after "后台"), and a button is never deleted while it is
    // still delivering that event: the old buttons stop answering and hide
    // now, and go when the event loop next runs.
    for (const QPointer<StageLabel> &c : std::as_const(m_captions))
        if (c)
            c->disconnect(this);
    for (const QPointer<QWidget> &b : std::as_const(m_buttons)) {
        if (!b)
            continue;
        b->hide();
        b->deleteLater();
    }
    // The lists empty at once, so button() and caption() return nullptr for the old indices even
    // while those widgets still wait for deletion.
    m_buttons.clear();
    m_captions.clear();
    m_names.clear();
}

QWidget *CommandBar::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index).data() : nullptr;
}

StageLabel *CommandBar::caption(int index) const
{
    return index >= 0 && index < m_captions.size() ? m_captions.at(index).data() : nullptr;
}

void CommandBar::build(const QStringList &names, const TShuXing &style, const ProgramFolder &folder)
{
    clear();
    // Without a parent nothing is built and the names are not kept.
    if (!m_parent)
        return;
    m_names = names;
    const int n = int(names.size());
    const CommandRowLayout row = commandRowLayout(names, style, n, style.ButtonWidth);
    // Without the picture the caption itself is the button, placed straight on the parent.
    m_withPictures = folder.fileExists(style.Picture);
    const QString picture = m_withPictures ? folder.resolve(style.Picture) : QString();

    for (int i = 0; i < n; ++i) {
        const QString name = names.at(i);
        const QRect r = row.item(i);
        QWidget *button = nullptr;
        StageLabel *caption = nullptr;
        if (m_withPictures) {
            auto *panel = new QFrame(m_parent);
            panel->setFrameShape(QFrame::NoFrame);
            panel->setGeometry(r);
            auto *image = new QLabel(panel);
            image->setGeometry(0, 0, r.width(), r.height());
            image->setAttribute(Qt::WA_TransparentForMouseEvents);
            loadStretchedPicture(image, picture);
            caption = new StageLabel(panel);
            caption->setGeometry(0, 0, r.width(), r.height());
            button = panel;
        } else {
            caption = new StageLabel(m_parent);
            caption->setGeometry(r);
            button = caption;
        }
        caption->setText(name);
        caption->setAlignment(Qt::AlignCenter);
        applyCaptionStyle(caption, style.FontName, style.FontSize, style.FontColor, style.Bold);
        caption->setFittedFont(caption->font());
        caption->setCursor(Qt::PointingHandCursor);
        // The placeholder caption does not turn red on hover, though leaving still resets it to
        // black and the arrow cursor.
        connect(caption, &StageLabel::entered, this, [caption] {
            if (caption->text() == placeholderCaption())
                return;
            caption->setCursor(Qt::PointingHandCursor);
            setCaptionColor(caption, Qt::red);
        });
        connect(caption, &StageLabel::left, this, [caption] {
            caption->setCursor(Qt::ArrowCursor);
            setCaptionColor(caption, Qt::black);
        });
        // The name is captured by value, so each click reports the name its button was built with.
        connect(caption, &StageLabel::clicked, this, [this, name] { emit triggered(name); });
        // New buttons follow the current shown state, so a rebuild while shown stays visible and
        // on top of its siblings.
        button->setVisible(m_shown);
        if (m_shown)
            button->raise();
        m_buttons << button;
        m_captions << caption;
    }
    place(row);
}

void CommandBar::place(const CommandRowLayout &row)
{
    for (int i = 0; i < row.count; ++i)
        placeCommandItem(button(i), row.item(i));
    // With several rows the band starts at the top of the highest row when that lies above
    // kBandTop, so pointing at the upper rows keeps the bar shown.
    m_bandTop = row.rows > 1 ? qMin(int(kBandTop), row.topOfRows()) : int(kBandTop);
}

void CommandBar::setParentPanel(QWidget *parent)
{
    if (parent == m_parent)
        return;
    m_parent = parent;
    for (const QPointer<QWidget> &b : std::as_const(m_buttons)) {
        if (!b)
            continue;
        const QRect g = b->geometry();
        // Geometry is saved before setParent and restored after, and visibility is set again
        // because a widget given a new parent is hidden.
        b->setParent(parent);
        b->setGeometry(g);
        b->setVisible(m_shown);
    }
}

// The band is half-open: a pointer at kBandBottom hides the bar.
void CommandBar::setPointerY(int stageY) { setShown(stageY >= m_bandTop && stageY < kBandBottom); }

void CommandBar::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    for (const QPointer<QWidget> &b : std::as_const(m_buttons)) {
        if (!b)
            continue;
        b->setVisible(shown);
        if (shown)
            b->raise();
    }
}

} // namespace qs
