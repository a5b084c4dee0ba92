#pragma once
// The operator's dialogs as message boxes and the standard file and colour
// dialogs. Titles default to "提示". Without a display (the offscreen
// platform) nothing can be answered: messages go to the error output, a
// question is declined (No, or Cancel where it is offered) and prompts are
// cancelled, so nothing ever blocks and nothing is done unasked.
#include "core/dialogs.h"

class QWidget;

namespace qs {

class WidgetDialogs : public Dialogs
{
public:
    static QString defaultTitle() { return QStringLiteral("提示"); }

    void information(const QString &text, const QString &title = QString()) override;
    void warning(const QString &text, const QString &title = QString()) override;
    Button question(const QString &text, const QString &title = QString(), Buttons buttons = Buttons::YesNo) override;
    std::optional<QString> textPrompt(const QString &text, const QString &title = QString(), const QString &initial = QString(),
                                      bool password = false) override;
    QString openFile(const QString &title, const QString &filter = QString(), const QString &folder = QString()) override;
    QString saveFile(const QString &title, const QString &filter = QString(), const QString &folder = QString()) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;

    // True when no operator can see a dialog.
    static bool headless();
    // The answer to a question nobody can see.
    static Button headlessAnswer(Buttons buttons);

private:
    static QWidget *owner();
};

} // namespace qs
