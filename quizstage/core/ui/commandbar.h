#pragma once
// The command bar along the bottom of every stage screen, in the shared
// style of the settings section JB_QS (TDM::MenuButtonStyle): buttons laid
// out centred (CommandRowLayout with n gaps; a row too wide for the stage
// shrinks, then wraps upward); a picture button with a centred caption,
// fitted to it, when the button picture exists, a plain caption otherwise;
// captions turn red under the mouse and black when it leaves; shown only
// while the pointer is in the bottom band of the stage, which reaches up to
// the highest row of a wrapped bar.
#include "core/programfolder.h"
#include "core/records.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class QWidget;

namespace qs {

class StageLabel;
struct CommandRowLayout;

class CommandBar : public QObject
{
    Q_OBJECT
public:
    // The bottom band of the stage in which the bar shows: y in [709, 768).
    static constexpr int kBandTop = 709;
    static constexpr int kBandBottom = 768;
    static bool visibleAt(int stageY) { return stageY >= kBandTop && stageY < kBandBottom; }
    // The top of this bar's band: kBandTop, or the top of its highest row
    // when it wraps above it.
    int bandTop() const { return m_bandTop; }
    // The caption that takes no hover highlight.
    static QString placeholderCaption() { return QStringLiteral("........"); }

    explicit CommandBar(QWidget *parent, QObject *owner = nullptr);
    ~CommandBar() override;

    // Builds the buttons for `names` on the parent panel (replacing any built
    // before). `style.ItemCount` is set to the number of names by the caller
    // or here when zero.
    void build(const QStringList &names, const TShuXing &style, const ProgramFolder &folder);
    // Moves the buttons to where `row` puts them (a screen that centres its
    // row its own way or widens it for its captions).
    void place(const CommandRowLayout &row);
    // Moves the buttons to another panel (the title screen's movie panel).
    void setParentPanel(QWidget *parent);
    QWidget *parentPanel() const { return m_parent; }

    QStringList names() const { return m_names; }
    int count() const { return int(m_buttons.size()); }
    // The button widget (picture panel or caption) and its caption.
    QWidget *button(int index) const;
    StageLabel *caption(int index) const;
    bool hasPictures() const { return m_withPictures; }

    // Shows or hides the bar for a pointer at this stage height.
    void setPointerY(int stageY);
    void setShown(bool shown);
    bool isShown() const { return m_shown; }

    // Runs a command as if its caption was clicked.
    void trigger(const QString &name) { emit triggered(name); }

signals:
    void triggered(const QString &name);

private:
    void clear();

    QPointer<QWidget> m_parent;
    QStringList m_names;
    QVector<QPointer<QWidget>> m_buttons;
    QVector<QPointer<StageLabel>> m_captions;
    bool m_withPictures = false;
    bool m_shown = false;
    int m_bandTop = kBandTop;
};

} // namespace qs
