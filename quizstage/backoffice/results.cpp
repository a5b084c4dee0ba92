/*
 * Builds the back office's results tables, one kind per ResultsMode, as rows of text. Round scores
 * and the ranking come from the scoring module, judge scores come from table XS_BSXM, and audience
 * votes come from TP_BSXM together with the round's voting items. resultsTable picks the builder
 * and, when no round is given, takes the first round of the mode's category. resultsSheet turns
 * numeric texts into number cells for export, and allResultsPages collects every mode and every
 * judge or vote round into workbook pages. The other functions read and write the decimals and
 * aggregation values in the admin row with id 1.
 */
#include "results.h"

#include "settingspage.h"

#include "scoring/standings.h"
#include "voting/logic/voteitem.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>

namespace qs {

namespace {

// Sets error only when the caller passed one, and always returns false, so callers can write
// "return q.exec() || failed(q, error)".
bool failed(const QSqlQuery &q, QString *error)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

SheetTable roundScores(QSqlDatabase db, int decimals, QString *error)
{
    SheetTable table;
    const std::optional<RoundTable> rounds = readRoundTable(db, decimals, error);
    // When readRoundTable yields nothing, the table comes back with no header either.
    if (!rounds)
        return table;
    table.appendTexts(rounds->header);
    for (const QStringList &row : rounds->rows)
        table.appendTexts(row);
    return table;
}

SheetTable ranking(QSqlDatabase db, int decimals, QString *error)
{
    SheetTable table;
    // The header is added before reading, so it is present even when reading fails.
    table.appendTexts({QStringLiteral("名次"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("最后得分")});
    const std::optional<QList<StandingGroup>> groups = readStandingGroups(db, error);
    if (!groups)
        return table;
    QList<StandingGroup> ordered = *groups;
    // Higher totals come first, and equal totals are ordered by ascending group number.
    std::stable_sort(ordered.begin(), ordered.end(), [](const StandingGroup &a, const StandingGroup &b) {
        if (a.total != b.total)
            return a.total > b.total;
        return a.groupNo < b.groupNo;
    });
    // Places are consecutive even for equal totals: totals 90, 90 and 80 get places 1, 2 and 3.
    int place = 0;
    for (const StandingGroup &g : ordered)
        table.appendTexts({QString::number(++place), QString::number(g.groupNo), g.name, shortestTotal(g.total, decimals)});
    return table;
}

SheetTable judgeScores(QSqlDatabase db, const QString &round, QString *error)
{
    SheetTable table;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    struct Judge
    {
        int bh;
        QString name;
    };
    QList<Judge> judges;
    // Judges without a number are left out, because a judge's number names the column holding that
    // judge's scores.
    if (!q.exec(QStringLiteral("SELECT BH, name FROM PingWei WHERE BH IS NOT NULL ORDER BY BH"))) {
        failed(q, error);
        return table;
    }
    while (q.next())
        judges.append({q.value(0).toInt(), q.value(1).toString()});
    QStringList titles {QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("比赛环节")};
    // Titles number the judges by their position in BH order, 1, 2 and so on, rather than by BH
    // itself.
    for (int i = 0; i < judges.size(); ++i)
        titles << QStringLiteral("评委%1(%2)").arg(i + 1).arg(judges.at(i).name);
    titles << QStringLiteral("最高分") << QStringLiteral("最低分") << QStringLiteral("平均分");
    table.appendTexts(titles);
    // With no round there is nothing to read, so only the header row is returned.
    if (round.isEmpty())
        return table;

    // SELECT * is used because which judge columns exist depends on the PingWei rows read above.
    q.prepare(QStringLiteral("SELECT * FROM XS_BSXM WHERE lb = 6 AND bsxm = ? ORDER BY bh1, bh2"));
    q.addBindValue(round);
    if (!q.exec()) {
        failed(q, error);
        return table;
    }
    // Each judge's score is in the column named by the judge's own number.
    const QSqlRecord record = q.record();
    QList<int> judgeColumns;
    for (const Judge &j : judges)
        judgeColumns << record.indexOf(QString::number(j.bh));
    const int bh1 = record.indexOf(QStringLiteral("bh1"));
    const int name = record.indexOf(QStringLiteral("name"));
    const int item = record.indexOf(QStringLiteral("bsxm"));
    const int high = record.indexOf(QStringLiteral("high"));
    const int low = record.indexOf(QStringLiteral("low"));
    // The FS column fills the average column of the header.
    const int fs = record.indexOf(QStringLiteral("FS"));
    while (q.next()) {
        QStringList row {q.value(bh1).toString(), q.value(name).toString(), q.value(item).toString()};
        for (int column : judgeColumns)
            row << (column >= 0 ? plainDecimal(q.value(column).toDouble()) : QStringLiteral("0"));
        row << plainDecimal(q.value(high).toDouble()) << plainDecimal(q.value(low).toDouble())
            << plainDecimal(q.value(fs).toDouble());
        table.appendTexts(row);
    }
    return table;
}

// The option keys of the round's items, in the order they first appear
// ("A".."D" for four-option items).
QStringList optionKeys(const QList<VoteItem> &items)
{
    QStringList keys;
    for (const VoteItem &item : items)
        for (const QString &key : item.keys())
            if (!key.isEmpty() && !keys.contains(key))
                keys << key;
    return keys;
}

SheetTable audienceVotes(QSqlDatabase db, const QString &round, QString *error)
{
    SheetTable table;
    bool ok = true;
    // With no round nothing is loaded and ok stays true, so only the fixed titles are built.
    const QList<VoteItem> items = round.isEmpty() ? QList<VoteItem>() : loadVoteItems(db, round, &ok);
    // The header is still built from whatever items came back, and the rows are skipped below.
    if (!ok && error)
        *error = QStringLiteral("cannot read the voting items of %1").arg(round);
    // One column per option the round's items have.
    const QStringList keys = optionKeys(items);
    QStringList titles {QStringLiteral("编号"), QStringLiteral("名称")};
    for (const QString &key : keys)
        titles << QStringLiteral("选项") + key;
    titles << QStringLiteral("弃权数");
    table.appendTexts(titles);
    if (round.isEmpty() || !ok)
        return table;

    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The audience by their own numbers; N is how many there are.
    QList<QString> members;
    // Only ballots from numbers listed in gz are counted further down.
    if (!q.exec(QStringLiteral("SELECT bh FROM gz"))) {
        failed(q, error);
        return table;
    }
    while (q.next())
        members << q.value(0).toString().trimmed();
    // Every ballot of the round at once: item -> member -> letters.
    QHash<QString, QHash<QString, QString>> ballots;
    // rowid order makes "first row" mean the earliest stored ballot of a member for an item.
    q.prepare(QStringLiteral("SELECT bh1, GZBH, GZDA FROM TP_BSXM WHERE bsxm = ? ORDER BY rowid"));
    q.addBindValue(round);
    if (!q.exec()) {
        failed(q, error);
        return table;
    }
    while (q.next()) {
        QHash<QString, QString> &item = ballots[q.value(0).toString()];
        const QString member = q.value(1).toString().trimmed();
        if (!item.contains(member)) // the first row of a member counts
            item.insert(member, q.value(2).toString());
    }
    for (const VoteItem &vote : items) {
        const QString bh = QString::number(vote.number);
        // An item without ballots gets an empty hash, so all its option counts stay 0.
        const QHash<QString, QString> item = ballots.value(bh);
        QList<int> counts(keys.size(), 0);
        int voted = 0;
        // Ballots from numbers not in gz are never looked up, so they are ignored.
        for (const QString &member : members) {
            const auto ballot = item.constFind(member);
            if (ballot == item.cend())
                continue;
            // An empty ballot is not counted as voted, so it ends up among the abstentions.
            if (!ballot->isEmpty())
                ++voted;
            for (qsizetype k = 0; k < keys.size(); ++k)
                counts[k] += int(ballot->count(keys.at(k)));
        }
        // The item's name: its title as plain text.
        QStringList row {bh, vote.plainText().simplified()};
        for (int count : counts)
            row << QString::number(count);
        // Abstentions include members with no ballot and members with an empty one; for example,
        // 10 members with 7 non-empty ballots give 3.
        row << QString::number(members.size() - voted);
        table.appendTexts(row);
    }
    return table;
}

} // namespace

QStringList resultsModeCaptions()
{
    return {QStringLiteral("选手成绩明细"), QStringLiteral("选手成绩排名"), QStringLiteral("评委评分明细"),
            QStringLiteral("观众投票明细")};
}

std::optional<ResultsMode> resultsModeOf(int mode)
{
    // Only 0 to 3 map to a mode; anything else gives nullopt.
    if (mode < 0 || mode > 3)
        return std::nullopt;
    return ResultsMode(mode);
}

QString resultsRoundLabel(ResultsMode mode)
{
    switch (mode) {
    case ResultsMode::JudgeScores:
        return QStringLiteral("选择评分环节");
    case ResultsMode::AudienceVotes:
        return QStringLiteral("选择投票环节");
    default:
        // RoundScores and Ranking take no round, so they get an empty label.
        return QString();
    }
}

QStringList resultsRounds(QSqlDatabase db, ResultsMode mode, QString *error)
{
    QStringList rounds;
    int category = -1;
    // Judge rounds are category 6 and vote rounds category 7; the other modes have no round list
    // and get an empty one.
    if (mode == ResultsMode::JudgeScores)
        category = 6;
    else if (mode == ResultsMode::AudienceVotes)
        category = 7;
    else
        return rounds;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT sttx FROM sttx WHERE lb = ? ORDER BY txno, rowid"));
    q.addBindValue(category);
    if (!q.exec()) {
        failed(q, error);
        return rounds;
    }
    while (q.next())
        rounds << q.value(0).toString();
    return rounds;
}

SheetTable resultsTable(QSqlDatabase db, ResultsMode mode, const QString &round, int decimals, QString *error)
{
    QString chosen = round;
    if (chosen.isEmpty())
        chosen = resultsRounds(db, mode, error).value(0);
    switch (mode) {
    case ResultsMode::RoundScores:
        return roundScores(db, decimals, error);
    case ResultsMode::Ranking:
        return ranking(db, decimals, error);
    case ResultsMode::JudgeScores:
        return judgeScores(db, chosen, error);
    case ResultsMode::AudienceVotes:
        return audienceVotes(db, chosen, error);
    }
    // Reached only for a value outside the four enum cases, and gives an empty table.
    return {};
}

SheetTable resultsSheet(const SheetTable &table, const QString &sheetName)
{
    // Allows up to fifteen integer digits and up to six decimals, with no leading zero or plus
    // sign: "12.50" matches, while "007", "+3" and "1e3" stay text.
    static const QRegularExpression plainNumber(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,6})?$"));
    SheetTable sheet(sheetName);
    for (int r = 0; r < table.rowCount(); ++r) {
        QList<SheetCell> cells;
        for (const QString &text : table.rowTexts(r)) {
            // Row 0 is the header, so it always stays text even when a title looks like a number.
            if (r > 0 && plainNumber.match(text).hasMatch())
                cells << SheetCell::fromNumber(text.toDouble(), text);
            else
                cells << SheetCell::fromText(text);
        }
        sheet.appendRow(cells);
    }
    return sheet;
}

QList<SheetPage> allResultsPages(QSqlDatabase db, int decimals, QString *error)
{
    QList<SheetPage> pages;
    // Each page takes its sheet name as its layout name and gets a bold header.
    auto add = [&](const SheetTable &table, const QString &name) {
        SheetPage page {resultsSheet(table, name), {}};
        page.layout.name = name;
        page.layout.boldHeader = true;
        pages << page;
    };
    add(resultsTable(db, ResultsMode::RoundScores, QString(), decimals, error), resultsModeCaptions().at(0));
    add(resultsTable(db, ResultsMode::Ranking, QString(), decimals, error), resultsModeCaptions().at(1));
    // Adds one page per judge round and one per vote round, each named after its round; the same
    // error pointer is passed to every step.
    for (ResultsMode mode : {ResultsMode::JudgeScores, ResultsMode::AudienceVotes})
        for (const QString &round : resultsRounds(db, mode, error))
            add(resultsTable(db, mode, round, decimals, error), round);
    return pages;
}

std::optional<ResultsSettings> readResultsSettings(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    // Only the admin row with id 1 holds these values.
    if (!q.exec(QStringLiteral("SELECT XG, JF_FS FROM admin WHERE id = 1"))) {
        failed(q, error);
        return std::nullopt;
    }
    ResultsSettings s;
    // A missing row returns the ResultsSettings defaults rather than nullopt; any aggregation
    // value other than 1 reads as 0.
    if (q.next()) {
        s.decimals = q.value(0).toInt();
        s.aggregation = q.value(1).toInt() == 1 ? 1 : 0;
    }
    return s;
}

bool writeResultsDecimals(QSqlDatabase db, const QString &text, QString *error)
{
    const QString t = text.trimmed();
    // Accepts exactly one character that isAllowedInDigitField allows; "12" and "" fail on length
    // alone.
    if (t.size() != 1 || !isAllowedInDigitField(t.at(0))) {
        if (error)
            *error = kDigitsOnlyMessage;
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE admin SET XG = ? WHERE id = 1"));
    q.addBindValue(t.toInt());
    return q.exec() || failed(q, error);
}

bool writeResultsAggregation(QSqlDatabase db, int aggregation, QString *error)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE admin SET JF_FS = ? WHERE id = 1"));
    // Any value other than 1 is stored as 0, matching how readResultsSettings reads it.
    q.addBindValue(aggregation == 1 ? 1 : 0);
    return q.exec() || failed(q, error);
}

} // namespace qs
