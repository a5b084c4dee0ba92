#pragma once
// Who pressed when during one question, for the disputes about who was first:
// every press the buzz-in takes, with the moment the program took it on the
// monotonic clock, shown as "3 +0 ms, 5 +12 ms 犯规, 1 +40 ms" (gaps from the
// first press, fouls marked) and kept a line per question in a log file.
#include <QList>
#include <QString>
#include <QtGlobal>

class QDateTime;

namespace qs {

// What the buzz-in made of a press.
enum class PressVerdict {
    Won,     // the accepted buzz
    Foul,    // an early press (judged at once or queued for "违例")
    Ignored, // too late, or while the buzz window was not open
};

struct PressRecord
{
    int group = 0;
    qint64 atMs = 0; // monotonic clock
    PressVerdict verdict = PressVerdict::Ignored;
    bool operator==(const PressRecord &) const = default;
};

class PressOrder
{
public:
    void clear() { m_presses.clear(); }
    void add(int group, qint64 atMs, PressVerdict verdict) { m_presses.append({group, atMs, verdict}); }
    const QList<PressRecord> &presses() const { return m_presses; }
    bool isEmpty() const { return m_presses.isEmpty(); }

    // "3 +0 ms, 5 +12 ms 犯规, 1 +40 ms" in the order taken; "" when none.
    QString text() const;

private:
    QList<PressRecord> m_presses;
};

// The press-order log of a contest folder.
QString pressLogFile(const QString &contestFolder);

// Appends "when<TAB>question<TAB>order" to `file` (UTF-8, created with its
// folder when missing). Nothing is written for a question without presses.
// False when the file cannot be written: the show goes on, the caller reports.
bool appendPressLog(const QString &file, const QDateTime &when, const QString &question, const PressOrder &order);

} // namespace qs
