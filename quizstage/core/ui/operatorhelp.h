#pragma once
// What only the operator needs, drawn on the stage only when asked for: the
// F1 sheet of a screen's keys and notes (the press order of the last buzz,
// say), and the notice line of the command band that tells a missing file or
// device. The notice shows with the command bar, so the hall does not see it
// while the pointer is away from the band.
#include "stagestyle.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QTimer;

namespace qs {

struct KeyHelp
{
    QString key;  // "Z", "Page Up", "Esc"
    QString what; // the command it runs ("预备")
    bool operator==(const KeyHelp &) const = default;
};

// The F1 sheet: a dark glass panel in the middle of the stage with the key
// table and the notes; refreshed while open.
class OperatorHelp
{
public:
    explicit OperatorHelp(QWidget *stage);
    ~OperatorHelp();

    void setKeys(const QList<KeyHelp> &keys);
    // Read each time the sheet opens and every half second while open.
    void setNotes(std::function<QStringList()> notes) { m_notes = std::move(notes); }

    void toggle();
    void hide();
    bool isShown() const;
    // The sheet as text (tests, the log).
    QString text() const;
    QWidget *panel() const;

private:
    void refresh();

    QPointer<QWidget> m_stage;
    QPointer<StagePanel> m_panel;
    QPointer<QLabel> m_label;
    QTimer *m_timer = nullptr;
    QList<KeyHelp> m_keys;
    std::function<QStringList()> m_notes;
};

// The notice line of the command band. Each text is told once per screen
// (the log gets it too); the line shows the latest ones.
class OperatorNotice
{
public:
    explicit OperatorNotice(QWidget *stage);
    ~OperatorNotice();

    // Returns false when this text was told before (nothing changes).
    bool tell(const QString &text);
    QStringList told() const { return m_told; }
    // Follows the command bar.
    void setShown(bool shown);
    bool isShown() const { return m_shown; }
    QLabel *line() const { return m_label; }

private:
    QPointer<StagePanel> m_panel;
    QPointer<QLabel> m_label;
    QStringList m_told;
    bool m_shown = false;
};

} // namespace qs
