#pragma once
// The detail views of a vote, rebuilt from the stored ballots: per option
// ("明细一": the option, its count and the names of its voters) and per
// audience member ("明细二": number, name, ballot), and their spreadsheet
// tables for "导出到Excel".
#include "votestore.h"

#include "core/sheets/sheettable.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qs {

struct OptionDetail
{
    QString option;
    int count = 0;
    QStringList names; // one per vote counted, in keypad order

    // The names as the memo lists them: two spaces between names.
    QString namesText() const { return names.join(QStringLiteral("  ")); }
};

// The option detail of `item` over `stored` ballots; `names` maps an
// audience number to its name (a number without a member has "").
// - "投票表决" (and "观众打分" with "等级打分"): a keyed option (its key
//   within the key string) lists a voter once per key character the ballot
//   contains; the other options list every ballot that is not a part of the
//   key string, an empty ballot included.
// - "差额投票": a ballot is valid when it is not empty, no longer than the
//   key string, (with XXIS) no longer than XXS and made of option keys only;
//   keyed options list the valid ballots containing their key, once per
//   key character; the option without a key lists each invalid ballot once:
//   the empty ones, then the too long ones, then those with a foreign
//   character.
// - any other type: every option with nobody.
QList<OptionDetail> optionDetail(const VoteItem &item, const QList<StoredBallot> &stored, const QHash<int, QString> &names);
// The same read from the database for (item, round).
QList<OptionDetail> optionDetail(QSqlDatabase db, const VoteItem &item, const QString &round, bool *ok = nullptr);

struct VoterRow
{
    int number = 0;
    QString name;
    QString ballot;
};
// One row per audience member 1 … N (N: the size of the audience): the
// member's name and stored ballot ("" when none).
QList<VoterRow> voterDetail(QSqlDatabase db, const VoteItem &item, const QString &round, bool *ok = nullptr);

// Audience names by number.
QHash<int, QString> audienceNames(QSqlDatabase db);

// The captions of the views.
QStringList optionDetailHeaders(); // "选项", "数量", "观众明细"
QStringList voterDetailHeaders();  // "编号", "姓名", "结果"

// The sheets of "导出到Excel": A1 "编号:" + item, B1 "投票环节:" + round,
// row 2 the headers, then option, count (a number), names.
SheetTable optionDetailSheet(const VoteItem &item, const QString &round, const QList<OptionDetail> &details);
// The voter grid from row 1, header included, columns A to C.
SheetTable voterDetailSheet(const QList<VoterRow> &rows);

} // namespace qs
