/*
 * Implements the digit-only field filter and the two clickable labels that open a file or colour
 * dialog through the shared Dialogs object. The filter is a QObject parented to its line edit, so
 * it lives and dies with that edit. It refuses a typed key before the edit sees it, and it cleans
 * the whole text after any other edit. Both labels act only on a left-button release inside their
 * own rectangle. An empty or absent dialog result leaves their state unchanged.
 */
#include "pagewidgets.h"

#include "backoffice/settingspage.h"
#include "core/dialogs.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace qs {

namespace {

class DigitFilter : public QObject
{
public:
    DigitFilter(QLineEdit *edit, Dialogs &dialogs)
        : QObject(edit)
        , m_dialogs(dialogs)
    {
        // The event filter sees each key press before the edit handles it; returning true from
        // eventFilter swallows the key.
        edit->installEventFilter(this);
        // A paste or drop bypasses the key filter: keep its digits only.
        connect(edit, &QLineEdit::textEdited, this, [edit](const QString &text) {
            const QString kept = digitsOnly(text);
            if (kept != text) {
                // Moves the cursor back by the number of removed characters. For example, pasting
                // "1a2" into an empty field leaves the cursor at 3; kept is "12", one shorter, so
                // the cursor goes to 2. std::max stops the result from going below 0.
                const int cursor = edit->cursorPosition() - int(text.size() - kept.size());
                edit->setText(kept);
                edit->setCursorPosition(std::max(0, cursor));
            }
        });
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Paste shortcuts and Ctrl or Alt chords pass through untouched; a paste is cleaned
        // afterwards by the textEdited handler.
        if (key->matches(QKeySequence::Paste) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false; // backspace, arrows, editing keys
        for (const QChar c : text) {
            if (!isAllowedInDigitField(c)) {
                // The first refused character shows the message and swallows the whole key, so the
                // edit never receives it.
                m_dialogs.information(kDigitsOnlyMessage);
                return true;
            }
        }
        return false;
    }

private:
    Dialogs &m_dialogs;
};

} // namespace

void makeDigitField(QLineEdit *edit, Dialogs &dialogs)
{
    // A null edit is ignored. Otherwise the filter is owned by the edit, so nothing has to delete
    // it.
    if (edit)
        new DigitFilter(edit, dialogs);
}

BrowseLabel::BrowseLabel(QLineEdit *target, Dialogs &dialogs, const QString &filter, QWidget *parent)
    : QLabel(QStringLiteral("浏览..."), parent)
    , m_target(target)
    , m_dialogs(dialogs)
    , m_filter(filter)
{
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("color: #1f4fa8; text-decoration: underline;"));
}

void BrowseLabel::browse()
{
    const QString file = m_dialogs.openFile(QStringLiteral("打开"), m_filter);
    if (!file.isEmpty() && m_target)
        m_target->setText(file);
}

void BrowseLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Only a release inside the label counts as a click, so pressing and then dragging off the
    // label does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        browse();
}

ColorLabel::ColorLabel(const QString &caption, Dialogs &dialogs, QWidget *parent)
    : QLabel(caption, parent)
    , m_dialogs(dialogs)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(28, 22);
    setCursor(Qt::PointingHandCursor);
    // Paints the default black and emits colorChanged while still in the constructor, before any
    // receiver can be connected.
    setColor(m_color);
}

void ColorLabel::setColor(const QColor &color)
{
    m_color = color;
    // Light backgrounds get black text and dark ones white: lightness 200 picks black, 100 picks
    // white.
    const QColor text = color.lightness() > 140 ? QColor(Qt::black) : QColor(Qt::white);
    setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid #888; border-radius: 3px;")
                      .arg(color.name(), text.name()));
    emit colorChanged(color);
}

void ColorLabel::pick()
{
    // A cancelled dialog yields no value, so the colour stays and no signal is emitted.
    if (const std::optional<QColor> chosen = m_dialogs.chooseColor(m_color))
        setColor(*chosen);
}

void ColorLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pick();
}

} // namespace qs
