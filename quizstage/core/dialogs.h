#pragma once
// Everything the program asks or tells the operator goes through Dialogs, so
// that tests record messages and answer prompts instead of blocking.
#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

namespace qs {

class Dialogs
{
public:
    enum class Button { Ok, Cancel, Yes, No };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

    virtual ~Dialogs() = default;
    virtual void information(const QString &text, const QString &title = QString()) = 0;
    virtual void warning(const QString &text, const QString &title = QString()) = 0;
    virtual Button question(const QString &text, const QString &title = QString(), Buttons buttons = Buttons::YesNo) = 0;
    // A line of text; nullopt when cancelled.
    virtual std::optional<QString> textPrompt(const QString &text, const QString &title = QString(),
                                              const QString &initial = QString(), bool password = false)
        = 0;
    virtual QString openFile(const QString &title, const QString &filter = QString(), const QString &folder = QString()) = 0;
    virtual QString saveFile(const QString &title, const QString &filter = QString(), const QString &folder = QString()) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
};

// Records every message; answers prompts from queues (defaults: Yes/Ok,
// empty text, no file, no colour).
class RecordingDialogs : public Dialogs
{
public:
    struct Message
    {
        QString kind; // "information", "warning", "question", "prompt", "open", "save", "color"
        QString text;
        QString title;
    };

    void information(const QString &text, const QString &title) override { record(QStringLiteral("information"), text, title); }
    void warning(const QString &text, const QString &title) override { record(QStringLiteral("warning"), text, title); }
    Button question(const QString &text, const QString &title, Buttons) override
    {
        record(QStringLiteral("question"), text, title);
        return take(buttonAnswers, Button::Yes);
    }
    std::optional<QString> textPrompt(const QString &text, const QString &title, const QString &, bool) override
    {
        record(QStringLiteral("prompt"), text, title);
        return take(textAnswers, std::optional<QString>());
    }
    QString openFile(const QString &title, const QString &, const QString &) override
    {
        record(QStringLiteral("open"), title, title);
        return take(fileAnswers, QString());
    }
    QString saveFile(const QString &title, const QString &, const QString &) override
    {
        record(QStringLiteral("save"), title, title);
        return take(fileAnswers, QString());
    }
    std::optional<QColor> chooseColor(const QColor &) override
    {
        record(QStringLiteral("color"), QString(), QString());
        return take(colorAnswers, std::optional<QColor>());
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Message &m : messages)
            out << m.text;
        return out;
    }
    bool said(const QString &text) const { return texts().contains(text); }

    std::deque<Message> messages;
    std::deque<Button> buttonAnswers;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<QString> fileAnswers;
    std::deque<std::optional<QColor>> colorAnswers;

private:
    void record(const QString &kind, const QString &text, const QString &title) { messages.push_back({kind, text, title}); }
    template <typename T> static T take(std::deque<T> &queue, T fallback)
    {
        if (!queue.empty()) {
            fallback = std::move(queue.front());
            queue.pop_front();
        }
        return fallback;
    }
};

} // namespace qs
