/*
 * Builds the pages' JSON objects on demand. Each publicState call first rereads the groups and
 * score format from the database, then combines them with the bulletin's current state, and
 * hostState adds its fields to that result. A failed read keeps the last good groups and decimals,
 * so callers get old scores rather than an empty list. Rich-text question and answer fields are
 * flattened to plain words before they go out.
 */
#include "venuestate.h"

#include "core/numbers.h"
#include "scoring/scorebook.h"
#include "scoring/standings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextDocumentFragment>

namespace qs {

namespace {

// Question texts may be stored as rich text: the pages get the words only.
QString plainText(const QString &text)
{
    // Plain text is only trimmed. Text that Qt's heuristic takes for markup is parsed and
    // flattened, then trimmed again, because the conversion can leave newlines at either end.
    const QString trimmed = text.trimmed();
    if (!Qt::mightBeRichText(trimmed))
        return trimmed;
    return QTextDocumentFragment::fromHtml(trimmed).toPlainText().trimmed();
}

// An empty object becomes JSON null, so clients test "winner" and "vote" for null; the keys are
// always present.
QJsonValue orNull(const QJsonObject &object) { return object.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(object); }

} // namespace

VenueState::VenueState(QSqlDatabase db, const StageBulletin &bulletin, QString contestName)
    : m_db(db)
    , m_bulletin(bulletin)
    , m_contest(std::move(contestName))
{
}

void VenueState::readDatabase()
{
    // Both reads are tried every time, and either one failing sets m_readFailed. A read that
    // succeeded still replaces its own part, so the decimals and the groups can come from
    // different builds.
    const std::optional<ScoreSettings> settings = ScoreSettings::fromAdminRow(m_db);
    std::optional<QList<StandingGroup>> groups = readStandingGroups(m_db);
    m_readFailed = !settings || !groups;
    if (settings)
        m_decimals = decimalsOfFormat(settings->scoreFormat);
    if (groups)
        m_groups = std::move(*groups);
}

// A linear search over the groups of the last good read; an unknown number gives an empty name.
QString VenueState::groupName(int groupNo) const
{
    for (const StandingGroup &g : m_groups)
        if (g.groupNo == groupNo)
            return g.name;
    return {};
}

QJsonObject VenueState::publicState()
{
    readDatabase();
    const StageBulletinState &s = m_bulletin.state();

    QJsonObject question;
    question.insert(QStringLiteral("number"), s.questionNumber);
    // A question number of 0 or less sends an empty text even when the bulletin holds one, which
    // keeps a loaded question off the public page until it is shown.
    question.insert(QStringLiteral("text"), s.questionNumber > 0 ? plainText(s.questionText) : QString());

    QJsonObject timer;
    timer.insert(QStringLiteral("text"), s.timerText);
    timer.insert(QStringLiteral("running"), s.timerRunning);

    QJsonObject winner;
    if (s.winnerGroup > 0) {
        winner.insert(QStringLiteral("group"), s.winnerGroup);
        // The bulletin's own winner name comes first; otherwise the group's name from the database
        // is used, which is empty when the group is not listed.
        winner.insert(QStringLiteral("name"), s.winnerName.isEmpty() ? groupName(s.winnerGroup) : s.winnerName);
    }

    QJsonArray groups;
    for (const StandingGroup &g : std::as_const(m_groups))
        groups.append(QJsonObject {{QStringLiteral("no"), g.groupNo},
                                   {QStringLiteral("name"), g.name},
                                   {QStringLiteral("score"), formatScore(g.total, m_decimals)}});

    QJsonArray ranking;
    // rankGroups gets the same decimals that format the scores shown.
    for (const RankedGroup &r : rankGroups(m_groups, m_decimals))
        ranking.append(QJsonObject {{QStringLiteral("no"), r.groupNo},
                                    {QStringLiteral("name"), r.name},
                                    {QStringLiteral("score"), formatScore(r.total, m_decimals)},
                                    {QStringLiteral("rank"), r.rank}});

    QJsonObject vote;
    if (s.vote) {
        const BulletinVote &v = *s.vote;
        QJsonObject counts;
        // Each count keeps its bulletin key as its JSON key.
        for (auto it = v.counts.cbegin(); it != v.counts.cend(); ++it)
            counts.insert(it.key(), it.value());
        vote.insert(QStringLiteral("open"), v.open);
        vote.insert(QStringLiteral("item"), v.item);
        vote.insert(QStringLiteral("options"), QJsonArray::fromStringList(v.options));
        vote.insert(QStringLiteral("counts"), counts);
        vote.insert(QStringLiteral("ballots"), v.ballots);
        vote.insert(QStringLiteral("voters"), v.voters);
    }

    QJsonObject state;
    state.insert(QStringLiteral("contest"), m_contest);
    state.insert(QStringLiteral("round"), s.round);
    state.insert(QStringLiteral("question"), question);
    state.insert(QStringLiteral("timer"), timer);
    state.insert(QStringLiteral("winner"), orNull(winner));
    state.insert(QStringLiteral("groups"), groups);
    state.insert(QStringLiteral("ranking"), ranking);
    state.insert(QStringLiteral("vote"), orNull(vote));
    return state;
}

QJsonObject VenueState::hostState()
{
    // Built on a full public object, so the host view also rereads the database.
    QJsonObject state = publicState();
    const StageBulletinState &s = m_bulletin.state();
    QJsonArray presses;
    for (qsizetype i = 0; i < s.pressOrder.size(); ++i) {
        const int group = s.pressOrder.at(i);
        // Gap i-1 is the time from press i-1 to press i, and the first press gets 0; value() also
        // gives 0 for a missing gap. E.g. order [3,1,4] with gaps [120,45] gives 0, 120 and 45.
        const int gap = i == 0 ? 0 : s.pressGapsMs.value(i - 1);
        presses.append(QJsonObject {
            {QStringLiteral("group"), group}, {QStringLiteral("name"), groupName(group)}, {QStringLiteral("gapMs"), gap}});
    }
    // The answer follows the same rule as the question text; the next question is sent whatever
    // the question number is.
    state.insert(QStringLiteral("answer"), s.questionNumber > 0 ? plainText(s.answerText) : QString());
    state.insert(QStringLiteral("nextQuestion"), plainText(s.nextQuestion));
    state.insert(QStringLiteral("pressOrder"), presses);
    return state;
}

// QJsonObject keeps its keys sorted and compact output has no whitespace, so equal objects give
// equal bytes.
QByteArray VenueState::compact(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

} // namespace qs
