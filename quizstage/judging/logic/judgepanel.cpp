/*
 * Holds the judges of the PingWei table in memory and turns handset input into scores for the
 * selected group. load() reads the judges, selectGroup() opens a group and zeroes scores left from
 * other groups, and take() dispatches each HandsetEvent to keypad scores, digit strings or
 * messages. Every score passes through store(), which checks the rules' range, applies the weight,
 * writes Fen and DaFenXS and only then updates the judge in memory. The returned Take says taken,
 * refused or failed, or gives a reason the input was ignored. labelText() and countedScores() read
 * the resulting state.
 */
#include "judgepanel.h"

#include "input/handsetevent.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace qs {

namespace {

// The shortest round-trip form is used, so 10.5 shows as "10.5" and 10.0 as "10".
QString plain(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// A decimal number as the keypads type it: digits with at most one point
// and an optional leading minus.
std::optional<double> decimalOf(const QString &text)
{
    static const QString digits = QStringLiteral("0123456789");
    int points = 0;
    int count = 0;
    // A minus at index 0 is skipped; anywhere else it fails the digit check. "-" or "." alone has
    // no digits and is refused.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-') && i == 0)
            continue;
        if (c == QLatin1Char('.')) {
            if (++points > 1)
                return std::nullopt;
            continue;
        }
        if (!digits.contains(c))
            return std::nullopt;
        ++count;
    }
    if (count == 0)
        return std::nullopt;
    bool ok = false;
    // The C locale keeps the point as the decimal separator whatever the system locale is.
    const double v = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

JudgePanel::JudgePanel(QSqlDatabase db, JudgingRules rules)
    : m_db(db)
    , m_rules(std::move(rules))
{
}

bool JudgePanel::load(QString *error)
{
    m_judges.clear();
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT rowid, BH, name, comID, Jfxs, Fen, DaFenXS, ZHAOPIAN, Pic_LX FROM PingWei "
                               "WHERE BH IS NOT NULL ORDER BY BH, rowid"))) {
        m_lastError = q.lastError().text();
        if (error)
            *error = m_lastError;
        return false;
    }
    while (q.next()) {
        Judge j;
        j.rowid = q.value(0).toLongLong();
        j.number = q.value(1).toInt();
        j.name = q.value(2).toString();
        j.keypadId = q.value(3).toString().trimmed();
        // A NULL weight counts as 1.0; a stored 0 stays 0.
        j.weight = q.value(4).isNull() ? 1.0 : q.value(4).toDouble();
        j.score = q.value(5).toDouble();
        j.scoredGroup = q.value(6).toString().trimmed();
        j.photoFile = q.value(7).toString();
        j.photoKind = q.value(8).toInt();
        j.shown = j.score;
        // This uses the group that is current at load time; selectGroup recomputes scored for the
        // group it opens.
        j.scored = j.score > 0 && j.scoredGroup == QString::number(m_group);
        m_judges << j;
    }
    return true;
}

const Judge *JudgePanel::judge(int number) const
{
    for (const Judge &j : m_judges)
        if (j.number == number)
            return &j;
    return nullptr;
}

Judge *JudgePanel::judgeOfKeypad(int keypadId)
{
    for (Judge &j : m_judges) {
        if (j.keypadId.isEmpty())
            continue;
        bool ok = false;
        const int id = j.keypadId.toInt(&ok);
        // IDs match either as numbers or as text, so a stored ID "0101" still matches keypad 101.
        if ((ok && id == keypadId) || j.keypadId == QString::number(keypadId))
            return &j;
    }
    return nullptr;
}

bool JudgePanel::isRevealed() const
{
    // Without blind mode, or after a reveal, scores show at once. In blind mode they appear only
    // when every judge has scored, and never when there are no judges.
    if (!m_blind || m_revealed)
        return true;
    for (const Judge &j : m_judges)
        if (!j.scored)
            return false;
    return !m_judges.isEmpty();
}

bool JudgePanel::save(const Judge &judge, double score, const QString &group)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE PingWei SET Fen = ?, DaFenXS = ? WHERE rowid = ?"));
    q.addBindValue(score);
    q.addBindValue(group);
    q.addBindValue(judge.rowid);
    // Exactly one row must be updated; a deleted judge row updates none and is reported as gone.
    if (!q.exec() || q.numRowsAffected() != 1) {
        m_lastError = q.lastError().isValid() ? q.lastError().text() : QStringLiteral("the judge's row is gone");
        return false;
    }
    return true;
}

bool JudgePanel::selectGroup(int group)
{
    m_group = group;
    m_accepting = true;
    m_revealed = false;
    // A new group must accept the same digits a judge sent for the previous one.
    clearDuplicateFilter();
    const QString groupText = QString::number(group);
    bool ok = true;
    // Scores left from another group are zeroed in the database, keeping their DaFenXS, so only
    // this group's scores count. A failed clear leaves that judge unchanged in memory and makes
    // the result false.
    for (Judge &j : m_judges) {
        if (j.scoredGroup == groupText) {
            j.scored = j.score > 0;
            j.shown = j.score;
            continue;
        }
        if (j.score != 0) {
            if (!save(j, 0, j.scoredGroup)) {
                ok = false;
                continue;
            }
            j.score = 0;
        }
        j.shown = 0;
        j.scored = false;
    }
    return ok;
}

void JudgePanel::clearDuplicateFilter() { m_lastDigits.reset(); }

QString JudgePanel::rangeReplyMessage(int keypadId, int status)
{
    return QStringLiteral("终端=%1,设置评分器的最小值与最大值状态=%2").arg(keypadId).arg(status);
}

QString JudgePanel::saveFailedMessage(const QString &name, const QString &cause)
{
    return QStringLiteral("评委%1的评分没有保存：%2").arg(name, cause);
}

JudgePanel::Take JudgePanel::store(Judge &judge, double entered)
{
    Take t;
    if (!m_rules.inRange(entered)) {
        t.status = Take::Status::Refused;
        t.judge = judge.number;
        t.message = m_rules.outOfRangeMessage(plain(entered));
        return t;
    }
    // The weight applies only to the stored score: entering 9 with a weight of 0.8 stores 7.2,
    // while shown stays 9.
    const double score = (!m_unweighted && m_rules.weighted()) ? entered * judge.weight : entered;
    const QString group = QString::number(m_group);
    if (!save(judge, score, group)) {
        t.status = Take::Status::Failed;
        t.judge = judge.number;
        t.message = saveFailedMessage(judge.name, m_lastError);
        return t;
    }
    // Memory is updated only after the row is written, so a failed save leaves the judge
    // unchanged.
    judge.score = score;
    judge.scoredGroup = group;
    judge.shown = entered;
    // An entered 0 is stored but does not count as scored.
    judge.scored = score > 0;
    t.status = Take::Status::Taken;
    t.judge = judge.number;
    t.score = score;
    t.entered = entered;
    return t;
}

JudgePanel::Take JudgePanel::takeKeypadScore(int keypadId, double score)
{
    Take t;
    if (!m_accepting) {
        t.reason = QStringLiteral("not accepting");
        return t;
    }
    Judge *j = judgeOfKeypad(keypadId);
    if (!j) {
        t.reason = QStringLiteral("unknown keypad %1").arg(keypadId);
        return t;
    }
    if (!std::isfinite(score)) {
        t.reason = QStringLiteral("not a number");
        return t;
    }
    return store(*j, score);
}

JudgePanel::Take JudgePanel::takeDigits(int keypadId, const QString &text)
{
    Take t;
    const std::optional<QPair<int, QString>> last = m_lastDigits;
    // The filter is updated before any check, so any text, even one refused or sent from an
    // unknown keypad, becomes the one the next input is compared against.
    m_lastDigits = qMakePair(keypadId, text);
    const std::optional<double> value = decimalOf(text);
    if (!value) {
        t.reason = QStringLiteral("not a number: %1").arg(text);
        return t;
    }
    // Only an immediate repeat of the same text from the same keypad is dropped. 9.5 from keypad
    // 101, then 9.5 from 102, then 9.5 from 101 are all processed.
    if (last && last->first == keypadId && last->second == text) {
        t.reason = QStringLiteral("duplicate %1 from keypad %2").arg(text).arg(keypadId);
        return t;
    }
    Judge *j = judgeOfKeypad(keypadId);
    if (!j) {
        t.reason = QStringLiteral("unknown keypad %1").arg(keypadId);
        return t;
    }
    return store(*j, *value);
}

JudgePanel::Take JudgePanel::take(const HandsetEvent &e)
{
    Take t;
    switch (e.kind) {
    case HandsetEvent::Kind::Score:
        return takeKeypadScore(e.handset, e.value);
    case HandsetEvent::Kind::Digits:
        return takeDigits(e.handset, e.text);
    case HandsetEvent::Kind::Announce:
        announce(e.handset);
        t.reason = QStringLiteral("announce %1").arg(e.handset);
        return t;
    case HandsetEvent::Kind::RangeStatus:
        t.status = Take::Status::Message;
        t.message = rangeReplyMessage(e.handset, int(e.value));
        return t;
    default:
        t.reason = describe(e);
        return t;
    }
}

QList<JudgeScore> JudgePanel::countedScores() const
{
    QList<JudgeScore> out;
    const QString group = QString::number(m_group);
    // Only scores above zero for the current group are counted, converted to float.
    for (const Judge &j : m_judges)
        if (j.scoredGroup == group && j.score > 0)
            out << JudgeScore {j.number, float(j.score)};
    return out;
}

QString JudgePanel::labelText(int number) const
{
    const Judge *j = judge(number);
    if (!j)
        return QString();
    // While blind and unrevealed, scored judges show the blind text and the others stay empty.
    if (m_blind && !isRevealed())
        return j->scored ? blindText() : QString();
    return m_rules.formatJudgeScore(j->shown);
}

void JudgePanel::showStored(const QMap<int, double> &scores)
{
    // Judges missing from scores show 0.
    for (Judge &j : m_judges)
        j.shown = scores.value(j.number, 0.0);
}

void JudgePanel::showLive()
{
    for (Judge &j : m_judges)
        j.shown = j.scoredGroup == QString::number(m_group) ? j.score : 0.0;
}

} // namespace qs
