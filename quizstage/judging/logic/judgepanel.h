#pragma once
// The judges' panel of a scoring round without widgets: the judges (by
// their numbers, BH), the group being scored, and the scores arriving from
// the judges' keypads (records of the keypad library) and network keypads
// (UDP digit input). Every score is saved to the judge's row before the
// panel shows it; a score that was not saved is not shown and the operator
// is told.
//
// Selecting a group starts it afresh: a judge whose score belongs to
// another group is set back to 0, and only the judges' scores for the
// group being scored count in its result. The duplicate filter of the
// network keypads starts afresh with every group and with "复位".
#include "judgeresult.h"
#include "judgingrules.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qs {

struct HandsetEvent;

struct Judge
{
    qint64 rowid = 0;
    int number = 0;      // BH
    QString name;        // name
    QString keypadId;    // comID
    double weight = 1;   // Jfxs
    double score = 0;    // Fen, as stored
    QString scoredGroup; // DaFenXS: the group `score` belongs to
    QString photoFile;   // ZHAOPIAN
    int photoKind = 0;   // Pic_LX: 1 JPEG, 2 bitmap
    double shown = 0;    // the label: the score as entered, or a stored round row's
    bool scored = false; // scored for the current group since it was selected
};

class JudgePanel
{
public:
    // What became of one arrival.
    struct Take
    {
        enum class Status {
            Taken,   // saved and shown
            Ignored, // nothing to take (duplicate, unknown keypad, not accepting ...)
            Refused, // out of range: the operator is told
            Failed,  // not saved: the operator is told
            Message, // a keypad's reply to a range setting, for the operator
        };
        Status status = Status::Ignored;
        int judge = 0;      // BH of the judge (Taken)
        double score = 0;   // Fen as stored (Taken)
        double entered = 0; // the score as entered (Taken)
        QString reason;     // Ignored: why, in a few words
        QString message;    // Refused, Failed, Message: the operator's text
    };

    JudgePanel(QSqlDatabase db, JudgingRules rules);

    // Reads the judges in BH order. False with `error` on a database error.
    bool load(QString *error = nullptr);
    const QList<Judge> &judges() const { return m_judges; }
    const Judge *judge(int number) const;
    const JudgingRules &rules() const { return m_rules; }

    // The panel of the score display takes the digits unchanged, without the
    // judges' factors (and it has no accepting flag).
    void setUnweighted(bool unweighted) { m_unweighted = unweighted; }
    // Blind scoring: labels show "已评" for a judge who scored until every
    // judge scored or reveal() is called.
    void setBlind(bool blind) { m_blind = blind; }
    bool isBlind() const { return m_blind; }
    void reveal() { m_revealed = true; }
    bool isRevealed() const;

    int currentGroup() const { return m_group; }
    bool isAccepting() const { return m_accepting; }
    void setAccepting(bool accepting) { m_accepting = accepting; }

    // Current group := group, accepting on, duplicate filter cleared; judges
    // whose score belongs to another group go back to 0. False (with
    // lastError) when a reset could not be saved.
    bool selectGroup(int group);
    // Looks at `group` without starting it afresh (tools reading a result).
    void setCurrentGroup(int group) { m_group = group; }
    // "复位": the duplicate filter starts afresh.
    void clearDuplicateFilter();

    // A score record ('#' '1') from keypad `keypadId`, only while accepting.
    Take takeKeypadScore(int keypadId, double score);
    // Digit input of a network keypad (type 4).
    Take takeDigits(int keypadId, const QString &text);
    // An announcement (type 1): the keypad's ID is recorded.
    void announce(int keypadId) { m_lastAnnounced = keypadId; }
    std::optional<int> lastAnnounced() const { return m_lastAnnounced; }
    // Anything from the handset hub: scores, digits, announcements, range
    // replies; other events are ignored.
    Take take(const HandsetEvent &event);

    // The scores counted for the current group's result.
    QList<JudgeScore> countedScores() const;
    // The label of judge `number`: its shown score in JudgeScoreFormat, or
    // "已评" while blind.
    QString labelText(int number) const;
    // Shows a stored round row's judge columns (absent judges show 0).
    void showStored(const QMap<int, double> &scores);
    // Shows the live scores of the current group again.
    void showLive();

    QString lastError() const { return m_lastError; }

    static QString rangeReplyMessage(int keypadId, int status);
    static QString blindText() { return QStringLiteral("已评"); }
    static QString saveFailedMessage(const QString &name, const QString &cause);

private:
    Judge *judgeOfKeypad(int keypadId);
    Take store(Judge &judge, double entered);
    bool save(const Judge &judge, double score, const QString &group);

    QSqlDatabase m_db;
    JudgingRules m_rules;
    QList<Judge> m_judges;
    int m_group = 1;
    bool m_accepting = false;
    bool m_unweighted = false;
    bool m_blind = false;
    bool m_revealed = false;
    std::optional<int> m_lastAnnounced;
    std::optional<QPair<int, QString>> m_lastDigits;
    QString m_lastError;
};

} // namespace qs
