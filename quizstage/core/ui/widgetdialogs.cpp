/*
 * Shows the operator's messages, questions, text prompts, file pickers and colour picker as modal
 * Qt dialogs owned by the active window. Each public method first checks headless(). Without a
 * display, messages and questions are printed to stderr, a question gets headlessAnswer(), and
 * prompts return their cancelled value at once, so no call waits for input. Message boxes pass
 * through run(), which keeps them above the stage.
 */
#include "widgetdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <cstdio>

namespace qs {

namespace {
// An empty title falls back to defaultTitle(), so every dialog and every stderr line has a title.
QString titleOr(const QString &title) { return title.isEmpty() ? WidgetDialogs::defaultTitle() : title; }

void toErrorOutput(const QString &title, const QString &text)
{
    // Prints "title: text" in the local 8-bit encoding, so the console shows the text as the
    // system expects.
    std::fprintf(stderr, "%s: %s\n", titleOr(title).toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

int run(QMessageBox &box)
{
    // Message boxes stay above the full-screen stage.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // exec() blocks in a modal loop and returns the StandardButton that closed the box.
    return box.exec();
}
} // namespace

Dialogs::Button WidgetDialogs::headlessAnswer(Buttons buttons)
{
    // Picks the choice that starts nothing: Ok when it is the only button, Cancel where it is
    // offered, otherwise No.
    switch (buttons) {
    case Buttons::Ok:
        return Button::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Button::Cancel;
    case Buttons::YesNo:
        break;
    }
    return Button::No;
}

bool WidgetDialogs::headless()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal");
}

// May be null when no window of the program is active; the dialog then has no parent.
QWidget *WidgetDialogs::owner() { return QApplication::activeWindow(); }

void WidgetDialogs::information(const QString &text, const QString &title)
{
    if (headless())
        return toErrorOutput(title, text);
    QMessageBox box(QMessageBox::Information, titleOr(title), text, QMessageBox::Ok, owner());
    run(box);
}

void WidgetDialogs::warning(const QString &text, const QString &title)
{
    if (headless())
        return toErrorOutput(title, text);
    QMessageBox box(QMessageBox::Warning, titleOr(title), text, QMessageBox::Ok, owner());
    run(box);
}

Dialogs::Button WidgetDialogs::question(const QString &text, const QString &title, Buttons buttons)
{
    if (headless()) {
        // Nobody can answer: nothing the question would start happens.
        toErrorOutput(title, text);
        return headlessAnswer(buttons);
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case Buttons::Ok:
        set = QMessageBox::Ok;
        break;
    case Buttons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case Buttons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        break;
    case Buttons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(QMessageBox::Question, titleOr(title), text, set, owner());
    // Escape or closing the window returns a code other than Ok, Yes or No, which the default case
    // reports as Cancel.
    switch (run(box)) {
    case QMessageBox::Ok:
        return Button::Ok;
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    default:
        return Button::Cancel;
    }
}

std::optional<QString> WidgetDialogs::textPrompt(const QString &text, const QString &title, const QString &initial, bool password)
{
    if (headless())
        return std::nullopt;
    bool ok = false;
    const QString value = QInputDialog::getText(owner(), titleOr(title), text, password ? QLineEdit::Password : QLineEdit::Normal,
                                                initial, &ok, Qt::WindowStaysOnTopHint);
    // ok is false only on cancel; an accepted empty text still comes back as a value.
    if (!ok)
        return std::nullopt;
    return value;
}

QString WidgetDialogs::openFile(const QString &title, const QString &filter, const QString &folder)
{
    // An empty string here means the same as a cancelled dialog, so callers need only one check.
    if (headless())
        return QString();
    return QFileDialog::getOpenFileName(owner(), title, folder, filter);
}

QString WidgetDialogs::saveFile(const QString &title, const QString &filter, const QString &folder)
{
    if (headless())
        return QString();
    return QFileDialog::getSaveFileName(owner(), title, folder, filter);
}

std::optional<QColor> WidgetDialogs::chooseColor(const QColor &initial)
{
    if (headless())
        return std::nullopt;
    const QColor c = QColorDialog::getColor(initial, owner());
    // QColorDialog returns an invalid colour when the operator cancels.
    if (!c.isValid())
        return std::nullopt;
    return c;
}

} // namespace qs
