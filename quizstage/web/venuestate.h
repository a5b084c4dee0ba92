#pragma once
// The stage as the venue's pages see it: one JSON object built from the
// contest database (groups, their totals in the contest's score format,
// ranks by the ranking screen's rule) and the stage bulletin (round,
// question as shown, timer, winner, vote). The public object never holds a
// question before the stage shows it, nor an answer; the host object adds
// the host-only parts (answer, next question, press order with its gaps).
#include "core/stagebulletin.h"
#include "scoring/standings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace qs {

class VenueState
{
public:
    // `db` is read on every build (the score book may write from another
    // connection or process); `contestName` is the event title.
    VenueState(QSqlDatabase db, const StageBulletin &bulletin, QString contestName);

    // What everyone may see.
    QJsonObject publicState();
    // The public object plus "answer", "nextQuestion" and "pressOrder".
    QJsonObject hostState();

    static QByteArray compact(const QJsonObject &object);

    // The groups and score format of the last build: a failed read keeps
    // the last good ones (a busy database never blanks the scoreboard).
    bool lastReadFailed() const { return m_readFailed; }

private:
    void readDatabase();
    QString groupName(int groupNo) const;

    QSqlDatabase m_db;
    const StageBulletin &m_bulletin;
    QString m_contest;
    QList<StandingGroup> m_groups;
    int m_decimals = 2;
    bool m_readFailed = false;
};

} // namespace qs
