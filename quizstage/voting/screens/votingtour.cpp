// Tour stops of the voting screens on the demo contest. Each stop works in a
// transaction it rolls back, so the contest database stays as it was.
#include "votingscreens.h"

#include "audiencevotescreen.h"
#include "voteqrcard.h"
#include "voteresultscreens.h"
#include "votingscreen.h"

#include "voting/logic/phonevotedesk.h"

#include "core/clock/monotonicclock.h"
#include "core/ui/stagetour.h"
#include "input/handsetevent.h"

#include <QKeyEvent>
#include <QSqlQuery>
#include <functional>

namespace qs {

namespace {

const QString kModule = QStringLiteral("观众投票");

// Runs `show` on a database that is given back unchanged.
void untouched(StageContext &context, const std::function<void()> &show)
{
    QSqlDatabase db = context.db();
    // transaction() returns false when it cannot open one, for example when a transaction is
    // already open on this connection, so `own` records whether this call opened it; only then is
    // it rolled back, and an outer transaction is left to its owner.
    const bool own = db.transaction();
    show();
    if (own)
        db.rollback();
}

// Builds a keypad answer from handset `keypad`; `keys` may hold several letters or be empty.
HandsetEvent ballot(int keypad, const QString &keys)
{
    HandsetEvent e;
    e.source = HandsetEvent::Source::Keypad;
    e.kind = HandsetEvent::Kind::Answer;
    e.handset = keypad;
    e.text = keys;
    return e;
}

// Fourteen of the twenty members vote: A wins.
void castBallots(TF_TP &screen)
{
    // Keypads 1 to 14 vote in order, because the counter is pre-incremented: A gets 7 ballots, B 4
    // and C 2, and keypad 9 sends an empty answer.
    const char *const keys[] = {"A", "A", "B", "A", "C", "A", "B", "A", "", "A", "B", "C", "A", "B"};
    int keypad = 0;
    for (const char *k : keys)
        screen.takeHandsetEvent(ballot(++keypad, QString::fromLatin1(k)));
    screen.chart()->recount();
}

} // namespace

void addVotingTourStops(StageTour &tour)
{
    tour.add(QStringLiteral("50-vote-item"), [](StageContext &context) {
        untouched(context, [&] {
            TF_TP screen(context);
            screen.inp(kModule);
        });
    });
    tour.add(QStringLiteral("51-vote-live"), [](StageContext &context) {
        untouched(context, [&] {
            // Time on this screen moves only when the test advances the manual clock, so the stop
            // shows the same state every time it runs.
            ManualClock clock;
            TF_TP screen(context, &clock);
            // Returning here ends only the lambda; untouched still rolls back afterwards.
            if (!screen.prepare(kModule))
                return;
            screen.MenuClick(QStringLiteral("开始"));
            castBallots(screen);
            // The clock is moved 12 s on, and the timer is then polled so the screen acts on that
            // time before it is shown.
            clock.advanceMs(12000);
            screen.timer().poll();
            screen.runModal();
        });
    });
    tour.add(QStringLiteral("52-vote-chart"), [](StageContext &context) {
        untouched(context, [&] {
            TF_TP screen(context);
            if (!screen.prepare(kModule))
                return;
            screen.MenuClick(QStringLiteral("开始"));
            castBallots(screen);
            screen.pressKey(Qt::Key_F2);
            screen.runModal();
        });
    });
    // Previews refer to stops by their id strings, so these must match the ids registered above
    // exactly.
    tour.addPreview(QStringLiteral("voting-basic"), QStringLiteral("51-vote-live"));
    tour.addPreview(QStringLiteral("voting-result"), QStringLiteral("52-vote-chart"));
    tour.add(QStringLiteral("53-vote-options"), [](StageContext &context) {
        untouched(context, [&] {
            TF_TP screen(context);
            if (!screen.prepare(kModule))
                return;
            screen.SelectItem(4); // the election: several choices each
            screen.MenuClick(QStringLiteral("开始"));
            // Keypads 1 to 11 answer, some with several letters, one empty and one with X.
            const char *const keys[] = {"AB", "AC", "B", "ABC", "", "BD", "AD", "CD", "A", "BC", "X"};
            int keypad = 0;
            for (const char *k : keys)
                screen.takeHandsetEvent(ballot(++keypad, QString::fromLatin1(k)));
            screen.MenuClick(QStringLiteral("停止"));
            screen.MenuClick(QStringLiteral("明细一"));
            screen.runModal();
        });
    });
    tour.add(QStringLiteral("54-vote-voters"), [](StageContext &context) {
        untouched(context, [&] {
            TF_TP screen(context);
            if (!screen.prepare(kModule))
                return;
            screen.MenuClick(QStringLiteral("开始"));
            castBallots(screen);
            screen.MenuClick(QStringLiteral("停止"));
            screen.MenuClick(QStringLiteral("明细二"));
            screen.runModal();
        });
    });
    tour.add(QStringLiteral("55-vote-results"), [](StageContext &context) {
        untouched(context, [&] {
            {
                TF_TP voting(context);
                if (!voting.prepare(kModule))
                    return;
                voting.MenuClick(QStringLiteral("开始"));
                castBallots(voting);
                voting.MenuClick(QStringLiteral("停止"));
                context.dm.CurrentRound.RoundName = voting.round();
            }
            TF_TPJG screen(context);
            screen.inp(QStringLiteral("1"), QStringLiteral("投票结果"));
        });
    });
    tour.add(QStringLiteral("56-vote-details"), [](StageContext &context) {
        untouched(context, [&] {
            TF_TPMX screen(context);
            screen.inp(QStringLiteral("1"), QStringLiteral("投票明细"));
        });
    });
    tour.add(QStringLiteral("58-vote-phones"), [](StageContext &context) {
        untouched(context, [&] {
            // The web service on: phones vote beside the keypads and the
            // vote page's code waits in the corner.
            ManualClock clock;
            PhoneVoteRules rules;
            rules.writeDelayMs = 3600 * 1000; // nothing written on the tour
            PhoneVoteDesk phones(context.db(), &clock, rules);
            phones.setVoteUrl(QStringLiteral("http://192.168.10.20:8080/vote"));
            TF_TP screen(context, &clock);
            screen.setPhoneDesk(&phones);
            if (!screen.prepare(kModule))
                return;
            screen.MenuClick(QStringLiteral("开始"));
            castBallots(screen);
            // The eleven phone picks come to A 7, B 3 and C 1, on top of the keypad ballots cast
            // just before.
            const char *const picks[] = {"A", "B", "A", "A", "C", "B", "A", "A", "B", "A", "A"};
            const QString phone = QStringLiteral("192.168.10.%1");
            int n = 0;
            for (const char *k : picks) {
                // Each pick comes from its own address, and each address gets its own token before
                // it casts.
                const QString address = phone.arg(100 + ++n);
                // The ballot body names the screen's current item and carries the pick as its only
                // choice.
                phones.cast(phones.issueToken(address), address,
                            QStringLiteral(R"({"item":%1,"choices":["%2"]})")
                                .arg(screen.item().number)
                                .arg(QString::fromLatin1(k))
                                .toUtf8());
            }
            screen.phonesChanged();
            screen.chart()->recount();
            clock.advanceMs(12000);
            screen.timer().poll();
            screen.runModal();
        });
    });
    tour.add(QStringLiteral("57-audience-vote"), [](StageContext &context) {
        untouched(context, [&] {
            // Rows get TP by bh modulo 5, some with spaces around the letter and one with two
            // letters (bh 4 gives ' A  D '); the rollback in untouched discards all of this.
            QSqlQuery q(context.db());
            q.exec(QStringLiteral("UPDATE gz SET TP = CASE bh % 5 WHEN 0 THEN ' A ' WHEN 1 THEN 'A' WHEN 2 THEN ' B ' "
                                  "WHEN 3 THEN 'C' ELSE ' A  D ' END"));
            TF_GZTP screen(context);
            screen.inp(QString(), QStringLiteral("1"), QStringLiteral("观众评分"));
        });
    });
}

} // namespace qs
