#pragma once
// Everything the program asks or tells the operator goes through Dialogs, so
// that tests record messages and answer prompts instead of blocking.
#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

    // Tells the operator what he need not answer: a device, the network or a
    // media file in trouble. Never a box over the stage: the screen on stage
    // shows it on its notice line. Screens listen while they are open; the
    // newest listener hears it. Told while nobody listens, it waits for the
    // next listener.
    using NoticeListener = std::function<void(const QString &text)>;
    void notify(const QString &text)
    {
        if (text.isEmpty())
            return;
        noticed(text);
        if (m_listeners.empty()) {
            if (!m_waiting.contains(text))
                m_waiting << text;
            return;
        }
        // A copy: the listener may stop listening while it runs.
        const NoticeListener listener = m_listeners.back().second;
        listener(text);
    }
    // Returns the id that stops it.
    int listenToNotices(NoticeListener listener)
    {
        const int id = ++m_lastListener;
        m_listeners.emplace_back(id, listener);
        const QStringList waiting = std::exchange(m_waiting, {});
        for (const QString &text : waiting)
            listener(text);
        return id;
    }
    void stopListening(int id)
    {
        std::erase_if(m_listeners, [id](const auto &l) { return l.first == id; });
    }

protected:
    // Every notice as it is told (a recording keeps them).
    virtual void noticed(const QString &) { }

private:
    std::vector<std::pair<int, NoticeListener>> m_listeners;
    QStringList m_waiting;
    int m_lastListener = 0;
};

// Records every message; answers prompts from queues (defaults: Yes/Ok,
// empty text, no file, no colour).
class RecordingDialogs : public Dialogs
{
public:
    struct Message
    {
        QString kind; // "information", "warning", "question", "prompt", "open", "save", "color", "notice"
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
    // The texts of one kind ("notice": what went to the notice line).
    QStringList texts(const QString &kind) const
    {
        QStringList out;
        for (const Message &m : messages)
            if (m.kind == kind)
                out << m.text;
        return out;
    }
    // Message boxes shown (information and warning), which the stage must not
    // show for hardware, network or media trouble.
    QStringList boxes() const { return texts(QStringLiteral("information")) + texts(QStringLiteral("warning")); }
    bool said(const QString &text) const { return texts().contains(text); }

    std::deque<Message> messages;
    std::deque<Button> buttonAnswers;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<QString> fileAnswers;
    std::deque<std::optional<QColor>> colorAnswers;

protected:
    void noticed(const QString &text) override { record(QStringLiteral("notice"), text, QString()); }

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
